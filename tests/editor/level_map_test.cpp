// SPDX-License-Identifier: GPL-3.0-or-later
// The level map view's marks, the room selection mode and the nesting of
// room editors and selection modes.

#include "editor/level_map.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "machine/numbers.h"
#include "tests/editor/editor_fixture.h"

namespace krz::test {
namespace {

const std::string level_file = "levels.001";

int room_x0(int room) { return 1 + 63 * ((room - 1) % 10); }
int room_y0(int room) { return 1 + 48 * ((room - 1) / 10); }
int mark_x(int room, int column) { return room_x0(room) + 5 * (column - 1); }
int mark_y(int room, int row) { return room_y0(room) + 5 * (row - 1); }

std::string view_map() { return start_editor() + menu_choice("V"); }

struct MarkCase {
    int code;
    int colour;
    int visible;  // pixels of the mark left uncovered by the marks after it
};

// Room i + 1 holds the code of case i in row 5, column 6, and 0 elsewhere.
// The marks after a mark cover its last column and row, and the parts of a
// wall mark that reach into the next cell.
const MarkCase mark_cases[] = {
    {0, 0, 0},   {1, 7, 25},  {2, 10, 25},  {3, 11, 25},  {4, 13, 25},  {5, 14, 25},   {6, 13, 16}, {7, 10, 16},
    {8, 11, 16}, {9, 14, 16}, {10, 15, 16}, {11, 1, 25},  {12, 4, 25},  {13, 8, 25},   {14, 6, 10}, {15, 6, 10},
    {16, 9, 10}, {17, 9, 10}, {18, 6, 25},  {19, 12, 25}, {-1, 12, 25}, {300, 12, 25},
};

TEST(LevelMapView, DrawsEveryCodeInItsColourAndSize) {
    ScratchDir dir;
    write_editor_pictures(1);
    int room = 1;
    for (const MarkCase& mark : mark_cases) {
        RoomGrid grid;
        grid.at(5, 6) = static_cast<std::int16_t>(mark.code);
        write_room(level_file, room++, grid);
    }
    const HeadlessRun run = run_editor_script(view_map());
    ASSERT_EQ(run.status, exit_script_ended);
    room = 1;
    for (const MarkCase& mark : mark_cases) {
        const int x0 = room_x0(room), y0 = room_y0(room);
        const int lit = 60 * 45 - count_colour(run.screen, x0, y0, x0 + 59, y0 + 44, 0);
        EXPECT_EQ(lit, mark.visible) << "code " << mark.code;
        if (mark.colour != 0) {
            EXPECT_EQ(count_colour(run.screen, mark_x(room, 6), mark_y(room, 5), mark_x(room, 6) + 4,
                                   mark_y(room, 5) + 4, mark.colour),
                      mark.visible)
                << "code " << mark.code;
        }
        ++room;
    }
}

// Wall marks in the last column or row reach into the gap between rooms,
// where no later mark covers them.
TEST(LevelMapView, WallMarksOfTheLastColumnAndRowReachIntoTheGap) {
    ScratchDir dir;
    write_editor_pictures(1);
    RoomGrid grid;
    grid.at(5, 12) = 14;
    grid.at(9, 3) = 17;
    write_room(level_file, 34, grid);
    const HeadlessRun run = run_editor_script(view_map());
    ASSERT_EQ(run.status, exit_script_ended);
    const int x0 = room_x0(34), y = mark_y(34, 5);
    EXPECT_EQ(count_colour(run.screen, x0 + 55, y, x0 + 62, y + 1, 6), 16);
    EXPECT_EQ(count_colour(run.screen, x0 + 55, y - 1, x0 + 63, y + 2, 6), 16);
    const int x = mark_x(34, 3), y0 = room_y0(34);
    EXPECT_EQ(count_colour(run.screen, x, y0 + 40, x + 1, y0 + 47, 9), 16);
}

// Initialising and then viewing the map: every mark in colour 0. The key
// that ends the view stays queued and becomes the menu's input.
TEST(LevelMapView, OfAFreshlyInitialisedFileIsBlack) {
    ScratchDir dir;
    write_editor_pictures(1);
    write_room(level_file, 7, filled_room(1));
    const std::string script = start_editor() + menu_choice("I") + typed("y") + keys("enter") + "wait 100\n" +
                               typed("V") + keys("enter") + "wait 20\n";
    const HeadlessRun view = run_editor_script(script);
    ASSERT_EQ(view.status, exit_script_ended);
    EXPECT_EQ(count_colour(view.screen, 0, 0, 639, 479, 0), 640 * 480);

    const HeadlessRun quit = run_editor_script(script + typed("Q") + keys("enter"));
    EXPECT_EQ(quit.status, exit_ended);
}

std::string select_rooms(std::string_view arrows) {
    return open_room_editor() + typed("M") + (arrows.empty() ? std::string() : keys(arrows));
}

bool editing_room(const Screen& screen, int room) {
    return full_row(screen, 1).substr(9).starts_with(" Grid:" + number_text(room) + "  Row:");
}

TEST(RoomSelection, DrawsItsBoxOverTheRoomCounted) {
    ScratchDir dir;
    write_editor_pictures(1);
    const HeadlessRun run = run_editor_script(select_rooms("right right right down"));
    ASSERT_EQ(run.status, exit_script_ended);
    const Screen& screen = run.screen;
    EXPECT_EQ(count_colour(screen, 189, 48, 251, 48, 14), 63);
    EXPECT_EQ(count_colour(screen, 189, 95, 251, 95, 14), 63);
    EXPECT_EQ(count_colour(screen, 189, 48, 189, 95, 14), 48);
    EXPECT_EQ(count_colour(screen, 251, 48, 251, 95, 14), 48);
    EXPECT_EQ(count_colour(screen, 0, 0, 639, 479, 14), 2 * 63 + 2 * 46) << "one box only";
    EXPECT_EQ(screen.text_colour, 11);
}

struct SelectionCase {
    const char* arrows;
    int room;
};
void PrintTo(const SelectionCase& c, std::ostream* out) { *out << "room " << c.room << " after \"" << c.arrows << '"'; }

class RoomSelectionOpens : public testing::TestWithParam<SelectionCase> {};

TEST_P(RoomSelectionOpens, TheRoomUnderTheBox) {
    ScratchDir dir;
    write_editor_pictures(1);
    const HeadlessRun run = run_editor_script(select_rooms(GetParam().arrows) + keys("space"));
    ASSERT_EQ(run.status, exit_script_ended);
    EXPECT_TRUE(editing_room(run.screen, GetParam().room)) << full_row(run.screen, 1);
}

// Moves that would leave the 10 x 10 layout are ignored.
INSTANTIATE_TEST_SUITE_P(
    LevelMap, RoomSelectionOpens,
    testing::Values(SelectionCase{"right right right down", 14}, SelectionCase{"", 1}, SelectionCase{"left up", 1},
                    SelectionCase{"up right left left", 1},
                    SelectionCase{"right right right right right right right right right right right", 10},
                    SelectionCase{"down down down down down down down down down down down", 91},
                    SelectionCase{"right right right right right right right right right right down down down "
                                  "down down down down down down down up",
                                  90},
                    SelectionCase{"right right right right right right right right right right right down "
                                  "down down down down down down down down down down",
                                  100}));

TEST(RoomSelection, StartsOverAtRoomOneAfterTheEditorItOpened) {
    ScratchDir dir;
    write_editor_pictures(1);
    const std::string script =
        select_rooms("right right down") + keys("space") + typed("Q") + typed("n") + keys("enter");
    const HeadlessRun back = run_editor_script(script);
    ASSERT_EQ(back.status, exit_script_ended);
    EXPECT_EQ(count_colour(back.screen, 0, 0, 62, 0, 14), 63) << "the box is back at the top left";
    EXPECT_TRUE(screen_shows(back.screen, "Do you wish to save the last screen ? n")) << "left under the box";

    const HeadlessRun again = run_editor_script(script + keys("space"));
    EXPECT_TRUE(editing_room(again.screen, 1));
}

// Room 1 holds code 18 in column 12. "R" carries it into room 2; room 2
// opened from the selection mode afterwards is loaded as stored.
TEST(RoomSelection, OpensRoomsWithoutCarry) {
    ScratchDir dir;
    write_editor_pictures(1);
    RoomGrid first;
    for (int r = 1; r <= room_rows; ++r) first.at(r, room_columns) = 18;
    write_room(level_file, 1, first);
    const std::string script = select_rooms("") + keys("space") + typed("R");

    const HeadlessRun carried = run_editor_script(script);
    EXPECT_TRUE(editing_room(carried.screen, 2));
    EXPECT_TRUE(cell_shows_code(carried.screen, 4, 1, 18));

    const HeadlessRun stored =
        run_editor_script(script + typed("Q") + typed("n") + keys("enter") + keys("right space"));
    EXPECT_TRUE(editing_room(stored.screen, 2));
    EXPECT_TRUE(cell_shows_code(stored.screen, 4, 1, 0));
}

// "E", "M", space, "Q" answered "n", then "q" reach the main menu, whose
// title then shows in the selection mode's colour 11.
TEST(Nesting, ReturnsToTheMainMenu) {
    ScratchDir dir;
    write_editor_pictures(1);
    const std::string script =
        select_rooms("") + keys("space") + typed("Q") + typed("n") + keys("enter") + typed("q") + "wait 150\n";
    const HeadlessRun menu = run_editor_script(script);
    ASSERT_EQ(menu.status, exit_script_ended);
    EXPECT_EQ(full_row(menu.screen, 12).substr(24, 34), padded("    E \xFE Edit Screens", 34));
    EXPECT_EQ(full_row(menu.screen, 26).substr(24, 17), " KORVANTH EDITOR ");
    EXPECT_EQ(menu.screen.cell(26, 26).colour, 11);

    const HeadlessRun quit = run_editor_script(script + typed("Q") + keys("enter"));
    EXPECT_EQ(quit.status, exit_ended);
}

// Deeper: a selection mode's "q" closes it and the editor below, back to
// the selection mode under them, which starts over.
TEST(Nesting, QuitsOneEditorAndSelectionAtATime) {
    ScratchDir dir;
    write_editor_pictures(1);
    const std::string two_deep =
        select_rooms("right") + keys("space") + typed("M") + keys("right right") + keys("space") + typed("M");
    const HeadlessRun one_back = run_editor_script(two_deep + typed("q") + keys("space"));
    EXPECT_TRUE(editing_room(one_back.screen, 1));

    const HeadlessRun menu =
        run_editor_script(two_deep + typed("q") + typed("q") + typed("q") + "wait 150\n" + typed("Q") + keys("enter"));
    EXPECT_EQ(menu.status, exit_ended);
}

}  // namespace
}  // namespace krz::test
