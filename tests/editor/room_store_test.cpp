// SPDX-License-Identifier: GPL-3.0-or-later
// The room store on its own: loads with the edge carry, saves, and the two
// drawings of the room editor's screen.

#include "editor/room_store.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "editor/pictures.h"
#include "episode/picture.h"
#include "machine/files.h"
#include "tests/editor/editor_fixture.h"
#include "tests/support/stopped_writes.h"

namespace krz::test {
namespace {

using namespace editor;

// Calls the load, save and drawing functions directly on an EditorState and a Screen, with no key
// script in between. Loads read the stored room, the carry direction and the edge buffer into the
// state's grid; saves write that grid to the current room; the drawings are judged by counting
// coloured pixels. Each test gets a new scratch folder, state and screen, so a test sets only the
// fields it depends on.
class RoomStore : public testing::Test {
protected:
    void SetUp() override {
        write_editor_pictures(1);
        // The picture files have to be written before they can be loaded, and the drawing tests
        // need both the loaded pictures and the 640 x 480 screen mode.
        load_editor_pictures(state.pictures, 1);
        set_screen_mode(screen, 12);
    }
    ScratchDir dir;
    EditorState state;
    Screen screen;
};

TEST_F(RoomStore, CarriesOnlyTheNonZeroBufferEntries) {
    // The test does not set current_room, so it relies on a new EditorState standing on room 55.
    write_room("levels.001", 55, filled_room(11));
    state.carry = Carry::from_left;
    // A column takes nine entries: the 1 goes to row 1 and the 14 to row 9. The three 9s behind
    // them are beyond the column and must not appear anywhere.
    state.edge_buffer = {1, 0, 0, 0, 0, 0, 0, 0, 14, 9, 9, 9};
    editor_load_room(state);
    RoomGrid expected = filled_room(11);
    expected.at(1, 1) = 1;
    expected.at(9, 1) = 14;
    EXPECT_EQ(state.room_grid, expected);
    EXPECT_EQ(state.carry, Carry::from_left) << "a load leaves the carry direction";
    editor_load_room(state);
    EXPECT_EQ(state.room_grid, expected) << "and loads the same grid again";
}

// A room save stopped at each step that changes the disk, in turn: killed
// on the spot, or with that step failing. The room is all old or all new,
// every other byte of the file as it was, and nothing of ours is left after
// the next start.
TEST_F(RoomStore, ASaveStoppedAtAnyStepLeavesTheRoomAllOldOrAllNew) {
    std::vector<std::uint8_t> level(static_cast<std::size_t>(level_records) * record_length);
    // The values repeat only after 251 bytes and neighbours differ, so data written to a wrong
    // place shows up.
    for (std::size_t i = 0; i < level.size(); ++i) level[i] = static_cast<std::uint8_t>(i * 7 % 251);
    for (const Stop stop : {Stop::kill, Stop::failure}) {
        int olds = 0;
        int news = 0;
        int step = 1;
        // Moves the stop one step further each round until a save gets through without being
        // stopped.
        for (;; ++step) {
            SCOPED_TRACE((stop == Stop::kill ? "killed at step " : "failing at step ") + std::to_string(step));
            // Each round starts again from the old file and the same new grid, whatever the round
            // before left.
            write_file("levels.001", level);
            state.current_room = 55;
            state.room_grid = filled_room(3);
            const bool stopped = run_stopped_at_step(stop, step, [this] { editor_save_room(state); });
            finish_interrupted_writes();  // the next start
            std::vector<std::uint8_t> after = read_file("levels.001");
            ASSERT_EQ(after.size(), level.size());
            const RoomGrid room = read_room("levels.001", 55);
            // A room of mixed old and new codes is not equal to the new one, so it goes to the
            // other branch and fails the comparison with the old file.
            if (room == filled_room(3)) {
                ++news;
                for (int row = 1; row <= room_rows; ++row) {
                    for (int column = 1; column <= room_columns; ++column) {
                        // Record numbers start at 1, and a code is the first two bytes of its
                        // record. Putting the old codes back lets one comparison check all the
                        // other bytes.
                        const auto at = static_cast<std::size_t>(record_number(55, row, column) - 1) * record_length;
                        after[at] = level[at];
                        after[at + 1] = level[at + 1];
                    }
                }
            } else {
                ++olds;
            }
            EXPECT_EQ(after, level) << "only the room's codes may change, and only all together";
            EXPECT_EQ(leftover_names(), std::vector<std::string>{});
            if (!stopped) break;
        }
        // The loop ends on the first step that does not exist, so a value above 108 means that the
        // save had at least 108 steps.
        EXPECT_GT(step, records_per_room) << "each record is a step of its own";
        EXPECT_GT(olds, 0);
        EXPECT_GT(news, 0);
    }
}

TEST_F(RoomStore, ReceivesEachDirectionOnItsOwnEdge) {
    struct Case {
        Carry carry;
        Edge edge;
    };
    for (const Case& c : {Case{Carry::from_left, Edge::west}, Case{Carry::from_right, Edge::east},
                          Case{Carry::from_below, Edge::south}, Case{Carry::from_above, Edge::north}}) {
        state.carry = c.carry;
        // Numbering the entries shows an edge that is shifted or reversed as well as one on the
        // wrong side.
        for (int k = 1; k <= room_columns; ++k)
            state.edge_buffer[static_cast<std::size_t>(k - 1)] = static_cast<std::int16_t>(k);
        editor_load_room(state);
        // The test writes no level file, so everything but the edge must be 0, including the edge
        // received in the round before.
        RoomGrid expected;
        for (int k = 1; k <= edge_length(c.edge); ++k) {
            const CellPlace place = edge_cell(c.edge, k);
            expected.at(place.row, place.column) = static_cast<std::int16_t>(k);
        }
        EXPECT_EQ(state.room_grid, expected) << static_cast<int>(c.carry);
    }
}

TEST_F(RoomStore, SavesEveryCodeUnchanged) {
    for (std::size_t cell = 0; cell < state.room_grid.cells.size(); ++cell) {
        // Spreads the codes over the 16-bit range: cell 0 gets -32768, cell 1 gets -32155, and
        // cell 107 wraps round to -32713.
        state.room_grid.cells[cell] = static_cast<std::int16_t>(cell * 613 % 65536 - 32768);
    }
    state.current_room = 100;
    editor_save_room(state);
    // Room 100 ends the file: 10,799 records of 128 bytes and the two bytes of the last code.
    EXPECT_EQ(std::filesystem::file_size("levels.001"), 1'382'274u);
    const RoomGrid saved = state.room_grid;
    state.carry = Carry::none;
    editor_load_room(state);
    EXPECT_EQ(state.room_grid, saved);
    // Room 99 was never saved and lies in the part the file grew over, so it must read as zeros.
    EXPECT_EQ(read_room("levels.001", 99), RoomGrid{});
}

TEST_F(RoomStore, DrawsPicturesOnlyForCodesOneToEighteen) {
    // Colour 5 under the room tells a cell left alone from one painted black.
    fill_box(screen, at(0, 0), at(639, 479), 5);
    state.room_grid.at(1, 1) = 0;
    state.room_grid.at(1, 2) = 19;
    state.room_grid.at(1, 3) = -4;
    state.room_grid.at(1, 4) = 18;
    state.room_grid.at(9, 12) = 13;
    editor_draw_room(screen, state);
    // Columns 1 to 3 hold 0, 19 and -4 and cover x from 20 to 169, three cells of 50 pixels.
    EXPECT_EQ(count_colour(screen, 20, 15, 169, 64, 5), 150 * 50) << "other codes leave their cells as they were";
    const FixturePicture exit = cell_fixture(18), wall = cell_fixture(13);
    EXPECT_EQ(count_colour(screen, cell_x(4), cell_y(1), cell_x(4) + exit.width - 1, cell_y(1) + exit.height - 1,
                           exit.colour),
              exit.width * exit.height);
    EXPECT_EQ(count_colour(screen, cell_x(12), cell_y(9), cell_x(12) + wall.width - 1, cell_y(9) + wall.height - 1,
                           wall.colour),
              wall.width * wall.height);
}

// The 20 x 15 tile along every edge: its last column and row lie on the
// room area's first column and row, and where two puts overlap they cancel.
TEST_F(RoomStore, FramesTheRoomWithTheBorderTile) {
    editor_draw_frame(screen, state);
    // An odd number of puts leaves the tile visible; a second put alone would have cancelled it.
    EXPECT_EQ(count_colour(screen, 1, 1, 20, 15, border_fixture.colour), 20 * 15) << "put three times at (1, 1)";
    EXPECT_EQ(count_colour(screen, 20, 15, 619, 15, border_fixture.colour), 600);
    EXPECT_EQ(count_colour(screen, 20, 16, 20, 464, border_fixture.colour), 449);
    // Leaves out the first column and row, which the frame covers, so 599 by 449 pixels must be
    // black.
    EXPECT_EQ(count_colour(screen, 21, 16, 619, 464, 0), 599 * 449) << "nothing else of the room area";
    EXPECT_EQ(screen.pixel(630, 449), border_fixture.colour);
    // The upper tile is 15 rows high and ends on y = 450, where the lower one begins, so that row
    // cancels while 449 keeps its colour.
    EXPECT_EQ(screen.pixel(630, 450), 0) << "the tiles at (620, 436) and (620, 450) overlap";
    EXPECT_EQ(screen.pixel(639, 479), border_fixture.colour) << "the tile at (620, 465)";
    EXPECT_EQ(screen.pixel(0, 0), 0);
}

}  // namespace
}  // namespace krz::test
