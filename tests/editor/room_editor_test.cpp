// SPDX-License-Identifier: GPL-3.0-or-later
// The room editor: cell keys, the cursor, "S", the save question and the
// room moves with their edge carry.

#include "editor/room_editor.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "machine/numbers.h"
#include "tests/editor/editor_fixture.h"

namespace krz::test {
namespace {

using namespace editor;

// Drives the room editor through scripts of key presses, then judges it by the final screen and by
// the codes left in the level file. Most tests write pictures and rooms into a scratch folder,
// build a script that starts with open_room_editor(), run it, and compare the result with a grid
// worked out here. Where a test runs the editor twice, the level file is all that passes between
// the runs, so the first run has to leave it unsaved for the second to start from the same room.
// The last test skips the script and asks room_move directly.
const std::string level_file = "levels.001";

// Text row 1 from column 10: the room and the cursor's pixel position,
// without the blanks after them.
std::string status_numbers(const Screen& screen) {
    // Offset 9 is column 10, and 33 characters reach column 42, just in front of the command texts
    // that StatusLineShowsTheCommands checks from offset 42.
    std::string text = full_row(screen, 1).substr(9, 33);
    // On an all-blank text find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is
    // an empty string and no exception is thrown.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// The status line's start in the room.
std::string grid_status(int room) { return " Grid:" + number_text(room) + "  Row:"; }

// The text goes to typed() whole, so one entry may stand for several presses on the same cell;
// code is what the cell must hold after the last of them.
struct CellKey {
    const char* typed;
    int code;
};
// Every cell key in both cases where it has two, and "5" twice: the second
// press blackens the cell again before the picture, so it shows once.
const std::vector<CellKey> cell_keys = {
    {"0", 0},  {"1", 1},  {"2", 2},  {"3", 3},  {"4", 4},  {"5", 5},  {"6", 6},  {"7", 7},  {"8", 8},  {"9", 9},
    {"A", 10}, {"a", 10}, {"B", 11}, {"b", 11}, {"C", 12}, {"c", 12}, {"J", 13}, {"j", 13}, {"E", 14}, {"e", 14},
    {"F", 15}, {"f", 15}, {"H", 16}, {"h", 16}, {"I", 17}, {"i", 17}, {"K", 18}, {"k", 18}, {"55", 5},
};

// Key i goes to row 1 + i / 12, column 1 + i % 12 of a room full of code 1.
std::string place_every_cell_key() {
    std::string script = open_room_editor();
    // The script cannot ask the editor where the cursor is, so these two follow it. They start at
    // row 1, column 1, where the cursor stands when the room opens.
    int row = 1, column = 1;
    for (std::size_t i = 0; i < cell_keys.size(); ++i) {
        // Twelve keys fill a row of the room. The last entry, i = 28, gives 28 / 12 = 2 and 28 %
        // 12 = 4, so it lands in row 3, column 5.
        const int to_row = 1 + static_cast<int>(i) / 12, to_column = 1 + static_cast<int>(i) % 12;
        const std::string path = arrows_between(row, column, to_row, to_column);
        // The first key belongs to the cell the cursor is already on, so its path is empty and no
        // key line is added for it.
        if (!path.empty()) script += keys(path);
        script += typed(cell_keys[i].typed);
        row = to_row;
        column = to_column;
    }
    // Parks the cursor in the far corner. The keys used rows 1 to 3, so the yellow outline then
    // lies on none of the pictures to be checked.
    return script + keys(arrows_between(row, column, 9, 12));
}

// The room starts full of code 1, so each key works on a cell that already shows a picture. For
// the key "0" that is what proves the blackening: the old picture has to be gone.
TEST(CellKeys, PutTheirPictureOverABlackenedCell) {
    ScratchDir dir;
    write_editor_pictures(1);
    write_room(level_file, 55, filled_room(1));
    const HeadlessRun run = run_editor_script(place_every_cell_key());
    ASSERT_EQ(run.status, exit_script_ended);
    for (std::size_t i = 0; i < cell_keys.size(); ++i) {
        const int row = 1 + static_cast<int>(i) / 12, column = 1 + static_cast<int>(i) % 12;
        EXPECT_TRUE(cell_shows_code(run.screen, row, column, cell_keys[i].code))
            << "key " << cell_keys[i].typed << " in row " << row << ", column " << column;
    }
    // Row 5 lies below the three rows of keys, so this cell must still show the code 1 it was
    // loaded with.
    EXPECT_TRUE(cell_shows_code(run.screen, 5, 5, 1)) << "an untouched cell keeps its picture";
}

// Runs the same keys twice, first without and then with "S". The first check also guards the
// second run: it shows that the file still holds the room full of code 1 that the expected grid
// starts from.
TEST(CellKeys, PlaceTheirCodesOnlyInTheRoomGridUntilSaved) {
    ScratchDir dir;
    write_editor_pictures(1);
    write_room(level_file, 55, filled_room(1));
    run_editor_script(place_every_cell_key());
    EXPECT_EQ(read_room(level_file, 55), filled_room(1));

    const HeadlessRun run = run_editor_script(place_every_cell_key() + typed("S"));
    ASSERT_EQ(run.status, exit_script_ended);
    // Cells without a key keep code 1, so the comparison of whole grids also catches a key that
    // wrote into a wrong cell.
    RoomGrid expected = filled_room(1);
    for (std::size_t i = 0; i < cell_keys.size(); ++i) {
        expected.at(1 + static_cast<int>(i) / 12, 1 + static_cast<int>(i) % 12) =
            static_cast<std::int16_t>(cell_keys[i].code);
    }
    EXPECT_EQ(read_room(level_file, 55), expected);
}

struct CursorCase {
    const char* arrows;
    const char* status;
};
// GoogleTest finds PrintTo by its argument type and uses it to show the parameter in its messages;
// without it the struct would appear as raw bytes.
void PrintTo(const CursorCase& c, std::ostream* out) { *out << '"' << c.arrows << '"'; }

class Cursor : public testing::TestWithParam<CursorCase> {};

// The expected text is the whole status after trimming, so it checks both coordinates and also
// that no digits of a longer earlier number remain behind.
TEST_P(Cursor, MovesByCellsAndStopsAtTheRoomsEdges) {
    ScratchDir dir;
    write_editor_pictures(1);
    const HeadlessRun run = run_editor_script(open_room_editor() + keys(GetParam().arrows));
    ASSERT_EQ(run.status, exit_script_ended);
    EXPECT_EQ(status_numbers(run.screen), GetParam().status);
}

// Cells are 50 pixels apart and the first lies at (20, 15), so column 12 is at 20 + 11 * 50 = 570
// and row 9 at 15 + 8 * 50 = 415. "Row" shows y and "Column" shows x. The longer runs of arrows
// press once more than the room has cells to go, and the position must stay at the edge.
INSTANTIATE_TEST_SUITE_P(
    RoomEditor, Cursor,
    testing::Values(CursorCase{"up left", " Grid: 55  Row: 15 Column 20"},
                    CursorCase{"right right", " Grid: 55  Row: 15 Column 120"},
                    CursorCase{"right right right right right right right right right right right",
                               " Grid: 55  Row: 15 Column 570"},
                    CursorCase{"right right right right right right right right right right right right",
                               " Grid: 55  Row: 15 Column 570"},
                    CursorCase{"down down down down down down down down down", " Grid: 55  Row: 415 Column 20"},
                    CursorCase{"down up", " Grid: 55  Row: 15 Column 20"}));

// The cursor is a yellow outline from (x, y) to (x + 50, y + 50): its right
// and bottom edges lie on the first pixels of the neighbouring cells. Where
// it was before, it is erased in black.
TEST(RoomEditor, CursorOutlineCoversItsCellAndTheNeighboursFirstPixels) {
    ScratchDir dir;
    write_editor_pictures(1);
    const HeadlessRun run = run_editor_script(open_room_editor() + keys("right down"));
    ASSERT_EQ(run.status, exit_script_ended);
    const Screen& screen = run.screen;
    const int x = cell_x(2), y = cell_y(2);
    // Both ends count, so a side from x to x + 50 has 51 pixels.
    EXPECT_EQ(count_colour(screen, x, y, x + 50, y, 14), 51);
    EXPECT_EQ(count_colour(screen, x, y + 50, x + 50, y + 50, 14), 51);
    EXPECT_EQ(count_colour(screen, x, y, x, y + 50, 14), 51);
    EXPECT_EQ(count_colour(screen, x + 50, y, x + 50, y + 50, 14), 51);
    // Each corner belongs to two sides, so the whole outline has 4 * 51 - 4 = 200 pixels. Counting
    // over the full screen also proves that the outlines of the two cells passed on the way are
    // gone.
    EXPECT_EQ(count_colour(screen, 0, 0, 639, 479, 14), 4 * 50) << "one outline only";
}

TEST(RoomEditor, StatusLineShowsTheCommands) {
    ScratchDir dir;
    write_editor_pictures(1);
    const HeadlessRun run = run_editor_script(open_room_editor());
    ASSERT_EQ(run.status, exit_script_ended);
    const std::string row = full_row(run.screen, 1);
    // The escape \xFE takes in as many hexadecimal digits as follow it, so the blank after it is
    // needed to end it as well as being part of the text.
    EXPECT_EQ(row.substr(42, 19), " S \xFE Save  Q \xFE Quit");
    EXPECT_EQ(row.substr(62, 15), " M, U, D, L, R ");
    EXPECT_EQ(run.screen.cell(1, 11).colour, 15);
}

// The cursor leaves black lines where its outline was erased; "S" saves,
// draws the room again from the file and puts the cursor back on row 1,
// column 1.
TEST(SaveKey, ReloadsTheRoomCleanlyAndReturnsTheCursor) {
    ScratchDir dir;
    write_editor_pictures(1);
    write_room(level_file, 55, filled_room(1));
    // Places code 12 in row 2, column 2, then leaves through row 3, column 2 to row 3, column 3.
    // The cursor ends away from the two pixels checked below, so they show erased outlines and not
    // the present one.
    const std::string edit = open_room_editor() + keys("right down") + typed("C") + keys("down right");

    const HeadlessRun before = run_editor_script(edit);
    ASSERT_EQ(before.status, exit_script_ended);
    // This pixel lies on the bottom side of the outline around row 2 and on the top side of the
    // one around row 3, both drawn and erased on the way.
    EXPECT_EQ(before.screen.pixel(cell_x(2) + 10, cell_y(3)), 0) << "an erased outline's trace";
    EXPECT_EQ(before.screen.pixel(cell_x(2) + 10, cell_y(2)), 0) << "the trace over the placed picture";

    // The first run saved nothing, so this one opens the same room and repeats the same edit
    // before "S".
    const HeadlessRun after = run_editor_script(edit + typed("S"));
    ASSERT_EQ(after.status, exit_script_ended);
    EXPECT_EQ(status_numbers(after.screen), " Grid: 55  Row: 15 Column 20");
    // The same two pixels as before, now in the colours of code 1 and code 12: the black traces
    // were only on the screen and never part of the room.
    EXPECT_EQ(after.screen.pixel(cell_x(2) + 10, cell_y(3)), cell_fixture(1).colour);
    EXPECT_EQ(after.screen.pixel(cell_x(2) + 10, cell_y(2)), cell_fixture(12).colour);
    EXPECT_EQ(after.screen.pixel(cell_x(1), cell_y(1) + 20), 14) << "the cursor is back on row 1, column 1";
    RoomGrid expected = filled_room(1);
    expected.at(2, 2) = 12;
    EXPECT_EQ(read_room(level_file, 55), expected);
}

// An empty answer means that enter is pressed with nothing typed.
struct SaveAnswer {
    const char* answer;
    bool saves;
};
void PrintTo(const SaveAnswer& a, std::ostream* out) { *out << '"' << a.answer << '"'; }

class SaveQuestion : public testing::TestWithParam<SaveAnswer> {};

// "K" puts code 18 in row 1, column 1 and "Q" brings the question. No level file is written
// beforehand, so the cell reads 18 after a save and 0 without one. "yes" must not save, although
// it begins with the right letter.
TEST_P(SaveQuestion, SavesOnlyOnTheSingleLetterY) {
    ScratchDir dir;
    write_editor_pictures(1);
    std::string script = open_room_editor() + typed("K") + typed("Q");
    // The empty answer adds no typing to the script, which leaves enter alone to reply to the
    // question.
    if (*GetParam().answer != '\0') script += typed(GetParam().answer);
    const HeadlessRun run = run_editor_script(script + keys("enter"));
    ASSERT_EQ(run.status, exit_script_ended);
    EXPECT_TRUE(screen_shows(run.screen, "Do you wish to save the last screen ? "));
    EXPECT_EQ(read_room(level_file, 55).at(1, 1), GetParam().saves ? 18 : 0);
}

INSTANTIATE_TEST_SUITE_P(RoomEditor, SaveQuestion,
                         testing::Values(SaveAnswer{"y", true}, SaveAnswer{"Y", true}, SaveAnswer{"yes", false},
                                         SaveAnswer{"n", false}, SaveAnswer{"", false}));

// Room 55 holds code 1 + (r * 12 + c) % 18 in every cell whose r + c is not
// a multiple of 3, and 0 in the others; every other room holds 11.
RoomGrid patterned_room() {
    RoomGrid grid;
    for (int r = 1; r <= room_rows; ++r) {
        for (int c = 1; c <= room_columns; ++c) {
            // Row 1, column 12 gives 13 % 3 = 1, so it holds 1 + 24 % 18 = 7, while row 6, column
            // 12 gives 18 % 3 = 0 and holds 0. The zeros put gaps in every edge, which a carry has
            // to leave alone.
            grid.at(r, c) = static_cast<std::int16_t>((r + c) % 3 == 0 ? 0 : 1 + (r * 12 + c) % 18);
        }
    }
    return grid;
}

struct CellAt {
    int row, column;
};

struct MoveCase {
    const char* key;
    int opened_room;
    CellAt changed;  // a cell of the edge left, changed to 18 just before the move
    // True when the edge is a column, 9 cells long, as for "R" and "l"; false when it is a row of
    // 12, as for "U" and "d".
    bool column_edge;
    int leaving_line;    // the column or row left
    int receiving_line;  // the column or row of the opened room that receives it
};
void PrintTo(const MoveCase& m, std::ostream* out) { *out << m.key << " from room 55"; }

// Works out both sides of a move from the same MoveCase: the keys to press, the room that must be
// saved on leaving, and the room that must be held after the carry.
class RoomMoveKeys : public testing::TestWithParam<MoveCase> {
protected:
    void SetUp() override {
        write_editor_pictures(1);
        // Code 11 everywhere makes a carried code stand out in the opened room. Room 55 is written
        // last because the loop has filled it too.
        for (int room = 1; room <= room_count; ++room) write_room(level_file, room, filled_room(11));
        write_room(level_file, 55, patterned_room());
    }
    // The change is made on the edge and the move key follows at once, with no "S" between, so the
    // saved change and the carried code can come only from the move itself.
    std::string move_script() const {
        const MoveCase& move = GetParam();
        std::string script = open_room_editor();
        const std::string path = arrows_between(1, 1, move.changed.row, move.changed.column);
        if (!path.empty()) script += keys(path);
        return script + typed("K") + typed(move.key);
    }
    // The room left, with its unsaved change.
    RoomGrid left_room() const {
        RoomGrid grid = patterned_room();
        grid.at(GetParam().changed.row, GetParam().changed.column) = 18;
        return grid;
    }
    // The opened room as the editor holds it: every non-zero code of the
    // edge left over the stored 11.
    RoomGrid carried_room() const {
        // For "R", the 7 in row 1, column 12 goes to row 1, column 1 of room 56, while the 0 in
        // row 6 leaves the 11 there. Row 3 would be 0 as well, but "K" made it 18, so it is
        // carried only if the editor takes the edge from the changed grid and not from the old
        // file.
        const MoveCase& move = GetParam();
        const RoomGrid left = left_room();
        RoomGrid grid = filled_room(11);
        const int length = move.column_edge ? room_rows : room_columns;
        for (int k = 1; k <= length; ++k) {
            const std::int16_t code = move.column_edge ? left.at(k, move.leaving_line) : left.at(move.leaving_line, k);
            if (code == 0) continue;
            (move.column_edge ? grid.at(k, move.receiving_line) : grid.at(move.receiving_line, k)) = code;
        }
        return grid;
    }
    // As a member it is made before SetUp runs, so the pictures and rooms written there land in
    // the scratch folder.
    ScratchDir dir;
};

// Compares three states after one move: the room left as saved, the opened room still unchanged on
// disk, and the opened room on the screen with the carried edge already drawn.
TEST_P(RoomMoveKeys, SaveTheRoomLeftAndCarryTheNonZeroEdge) {
    const HeadlessRun run = run_editor_script(move_script());
    ASSERT_EQ(run.status, exit_script_ended);
    EXPECT_EQ(read_room(level_file, 55), left_room()) << "the room left is saved with its change";
    EXPECT_EQ(read_room(level_file, GetParam().opened_room), filled_room(11)) << "written only when saved";
    EXPECT_EQ(status_numbers(run.screen).substr(0, grid_status(GetParam().opened_room).size()),
              grid_status(GetParam().opened_room));
    const RoomGrid shown = carried_room();
    for (int r = 1; r <= room_rows; ++r) {
        for (int c = 1; c <= room_columns; ++c) {
            EXPECT_TRUE(cell_shows_code(run.screen, r, c, shown.at(r, c))) << "row " << r << ", column " << c;
        }
    }
}

// Since "S" loads the room again after writing it, this also shows that the move's carry is stored
// once and does not shift the room shown.
TEST_P(RoomMoveKeys, TheCarriedRoomReachesTheFileWhenSaved) {
    const HeadlessRun run = run_editor_script(move_script() + typed("S"));
    ASSERT_EQ(run.status, exit_script_ended);
    EXPECT_EQ(read_room(level_file, GetParam().opened_room), carried_room());
    EXPECT_EQ(status_numbers(run.screen).substr(0, grid_status(GetParam().opened_room).size()),
              grid_status(GetParam().opened_room))
        << "\"S\" stays in the room and carries nothing more";
}

// The rooms lie ten to a row of the map, so sideways moves from 55 open 56 and 54, and moves up
// and down open 45 and 65. Two of the keys are in lower case to cover both forms.
INSTANTIATE_TEST_SUITE_P(RoomEditor, RoomMoveKeys,
                         testing::Values(MoveCase{"R", 56, {3, 12}, true, 12, 1},
                                         MoveCase{"l", 54, {3, 1}, true, 1, 12}, MoveCase{"U", 45, {1, 3}, false, 1, 9},
                                         MoveCase{"d", 65, {9, 3}, false, 9, 1}));

// Every room holds its edges: column 1 code 1, column 12 code 2, row 1 code
// 3 and row 9 code 4 (rows over columns at the corners), 0 inside. A carry
// would change the receiving edge of the opened room.
RoomGrid edged_room() {
    RoomGrid grid;
    for (int r = 1; r <= room_rows; ++r) {
        grid.at(r, 1) = 1;
        grid.at(r, room_columns) = 2;
    }
    // Has to follow the column loop, since it overwrites the four corners.
    for (int c = 1; c <= room_columns; ++c) {
        grid.at(1, c) = 3;
        grid.at(room_rows, c) = 4;
    }
    return grid;
}

struct MapEdgeCase {
    const char* path;  // in the room selection mode, from room 1
    // Used only to name the case in messages. The path alone chooses the room, so the two must
    // agree: "right down" goes from 1 to 2 and then to 12.
    int from_room;
    const char* key;
    int opened_room;
    bool carried;
};
void PrintTo(const MapEdgeCase& m, std::ostream* out) { *out << m.key << " from room " << m.from_room; }

class RoomMovesAtTheMapsEdges : public testing::TestWithParam<MapEdgeCase> {};

// Each case picks its room through "M", moves with one key and saves with "S", so that the opened
// room in the file shows whether an edge was carried into it.
TEST_P(RoomMovesAtTheMapsEdges, CarryOnlyIntoTheNeighbourOnThatSide) {
    ScratchDir dir;
    write_editor_pictures(1);
    for (int room = 1; room <= room_count; ++room) write_room(level_file, room, edged_room());
    const MapEdgeCase& move = GetParam();
    const std::string script =
        open_room_editor() + typed("M") + keys(std::string(move.path) + " space") + typed(move.key) + typed("S");
    const HeadlessRun run = run_editor_script(script);
    ASSERT_EQ(run.status, exit_script_ended);
    EXPECT_EQ(status_numbers(run.screen).substr(0, grid_status(move.opened_room).size()),
              grid_status(move.opened_room));

    RoomGrid expected = edged_room();
    if (move.carried) {
        const std::string key = move.key;
        const RoomGrid left = edged_room();
        // One loop serves both kinds of edge: k runs to 12 for rows, and the checks against
        // room_rows stop the column edges at 9. For "R" the 2s of column 12 replace the 1s of
        // column 1, while the corners keep 3 and 4.
        for (int k = 1; k <= room_columns; ++k) {
            if (k <= room_rows && key == "R") expected.at(k, 1) = left.at(k, room_columns);
            if (k <= room_rows && key == "L") expected.at(k, room_columns) = left.at(k, 1);
            if (key == "U") expected.at(room_rows, k) = left.at(1, k);
            if (key == "D") expected.at(1, k) = left.at(room_rows, k);
        }
    }
    EXPECT_EQ(read_room(level_file, move.opened_room), expected);
}

// Room 11 follows 10 by number but starts the next row of the map, so "R" opens it without a
// carry. "U" from 5 and "D" from 95 would leave the map and end in rooms 1 and 100, also without
// one. The last four cases are true neighbours and do carry.
INSTANTIATE_TEST_SUITE_P(
    RoomEditor, RoomMovesAtTheMapsEdges,
    testing::Values(MapEdgeCase{"right right right right right right right right right", 10, "R", 11, false},
                    MapEdgeCase{"down", 11, "L", 10, false}, MapEdgeCase{"", 1, "L", 1, false},
                    MapEdgeCase{"right right right right", 5, "U", 1, false},
                    MapEdgeCase{"right right right right down down down down down down down down down", 95, "D", 100,
                                false},
                    MapEdgeCase{"right right right right right right right right right down down down down down down "
                                "down down down",
                                100, "R", 100, false},
                    MapEdgeCase{"right right right right right right right right", 9, "R", 10, true},
                    MapEdgeCase{"right down", 12, "L", 11, true}, MapEdgeCase{"right down", 12, "U", 2, true},
                    MapEdgeCase{"right right right right down down down down down down down down", 85, "D", 95, true}));

// The direction names the side of the opened room that receives the edge, so moving right is
// from_left and moving up is from_below.
struct PlannedMove {
    int room;
    Carry direction;
    int opened;
    Carry carry;
};

TEST(RoomMove, StopsAtRoomsOneAndAHundred) {
    // Sideways moves add or take 1 and the others 10, held within 1 to 100: 7 - 10 gives room 1
    // and 96 + 10 gives room 100. A carry remains only where the opened room really adjoins, which
    // is why 90 to 91 and 31 to 30 have none.
    const PlannedMove cases[] = {
        {55, Carry::from_left, 56, Carry::from_left},   {100, Carry::from_left, 100, Carry::none},
        {90, Carry::from_left, 91, Carry::none},        {1, Carry::from_right, 1, Carry::none},
        {31, Carry::from_right, 30, Carry::none},       {7, Carry::from_below, 1, Carry::none},
        {17, Carry::from_below, 7, Carry::from_below},  {96, Carry::from_above, 100, Carry::none},
        {86, Carry::from_above, 96, Carry::from_above},
    };
    for (const PlannedMove& move : cases) {
        const RoomMove planned = room_move(move.room, move.direction);
        EXPECT_EQ(planned.room, move.opened) << "from room " << move.room;
        EXPECT_EQ(planned.carry, move.carry) << "from room " << move.room;
    }
}

}  // namespace
}  // namespace krz::test
