// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures of an episode for its authors, drawn from a small fixture
// episode: every room in its place, the marked cells ringed where they lie,
// the ways between rooms open, the route over it, and the editor's overview.

#include "content/tools/episode_map.h"

#include <gtest/gtest.h>

namespace {

using namespace krz;
using namespace krz::content;

const std::string pictures = std::string(KRZ_CONTENT_DIR) + "/pictures";

// Every room walled round; room 55 and room 56 joined in row 2, a key, a
// door, an orb and the exit in rooms of their own, one code without a picture.
Level fixture() {
    Level level;
    for (int room = 1; room <= room_count; ++room)
        for (int row = 1; row <= room_rows; ++row)
            for (int column = 1; column <= room_columns; ++column)
                if (row == 1 || row == room_rows || column == 1 || column == room_columns)
                    level.room(room).at(row, column) = cell::wall_block_1;
    level.room(55).at(2, room_columns) = cell::empty;
    level.room(56).at(2, 1) = cell::empty;
    level.room(23).at(4, 5) = cell::key02;
    level.room(34).at(2, 7) = cell::door_y;
    level.room(91).at(6, 6) = cell::orb_start;
    level.room(56).at(2, 6) = cell::exit_cell;
    level.room(100).at(5, 5) = 77;
    return level;
}

int pixel(const Canvas& canvas, MapPixel p) { return canvas.at(p.x, p.y); }
MapPixel offset(MapPixel p, int dx, int dy) { return {p.x + dx, p.y + dy}; }

class EpisodeMap : public testing::Test {
protected:
    const Level level = fixture();
    const CellPictures cells = map_cell_pictures(pictures, read_theme(pictures + "/themes/episode1.theme"));
    const Canvas map = draw_episode_map(level, cells);
};

TEST_F(EpisodeMap, EveryRoomLiesInItsPlaceOnTheMap) {
    ASSERT_EQ(map.width, map_width);
    ASSERT_EQ(map.height, map_height);
    const Canvas& wall = cells[cell::wall_block_1];
    for (int room : {1, 10, 55, 91, 100}) {
        SCOPED_TRACE(room);
        const MapPixel corner = map_cell_corner(room, 1, 1);
        EXPECT_EQ(corner.x, map_room_gap + (map_column(room) - 1) * (map_room_width + map_room_gap));
        EXPECT_EQ(corner.y, map_room_gap + (map_row(room) - 1) * (map_room_height + map_room_gap));
        // The wall's scaled picture in the corner cell, floor in the middle, the gap around.
        for (int j = 0; j < map_cell_pixels; ++j)
            for (int i = 0; i < map_cell_pixels; ++i) ASSERT_EQ(pixel(map, offset(corner, i, j)), wall.at(i, j));
        EXPECT_EQ(pixel(map, map_cell_corner(room, 5, 7)), 0);
        EXPECT_EQ(pixel(map, offset(corner, -1, -1)), map_colour::between_rooms);
        const MapPixel far = map_cell_corner(room, room_rows, room_columns);
        EXPECT_EQ(pixel(map, offset(far, map_cell_pixels, map_cell_pixels)), map_colour::between_rooms);
    }
    EXPECT_EQ(pixel(map, offset(map_cell_corner(100, 5, 5), 4, 4)), map_colour::unknown_code);
}

TEST_F(EpisodeMap, KeysDoorsOrbsAndTheExitAreRingedWhereTheyLie) {
    struct Case {
        int room, row, column, colour;
    };
    const Case cases[] = {
        {23, 4, 5, 10},  // the key that opens the green doors, in their colour
        {34, 2, 7, 14},  // a yellow door
        {91, 6, 6, map_colour::orb},
        {56, 2, 6, map_colour::exit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        const MapPixel corner = map_cell_corner(c.room, c.row, c.column);
        for (int k = -1; k <= map_cell_pixels; ++k) {
            EXPECT_EQ(pixel(map, offset(corner, k, -1)), c.colour);
            EXPECT_EQ(pixel(map, offset(corner, -1, k)), c.colour);
            EXPECT_EQ(pixel(map, offset(corner, k, map_cell_pixels)), c.colour);
            EXPECT_EQ(pixel(map, offset(corner, map_cell_pixels, k)), c.colour);
        }
        // Inside the ring, the cell's own picture.
        const Canvas& picture = cells[static_cast<std::size_t>(level.room(c.room).at(c.row, c.column))];
        EXPECT_EQ(pixel(map, offset(corner, 5, 5)), picture.at(5, 5));
    }
    // A plain floor cell has no ring.
    EXPECT_EQ(pixel(map, offset(map_cell_corner(23, 6, 5), -1, -1)), 0);
}

TEST_F(EpisodeMap, TheWayBetweenTwoRoomsIsFloorAndAWallBetweenThemIsNot) {
    const MapPixel open = map_cell_corner(55, 2, room_columns);
    for (int k = 0; k < map_room_gap; ++k) EXPECT_EQ(pixel(map, offset(open, map_cell_pixels + k, 5)), 0);
    const MapPixel closed = map_cell_corner(55, 4, room_columns);
    EXPECT_EQ(pixel(map, offset(closed, map_cell_pixels + 2, 5)), map_colour::between_rooms);
}

TEST_F(EpisodeMap, TheRouteRunsFromTheStartToTheExit) {
    const Route route = solve(level);
    ASSERT_TRUE(route.found);
    Canvas with_route = map;
    draw_route(with_route, route);
    // One leg east along row 2, from column 2 of the start room into room 56 to the exit.
    ASSERT_EQ(route.legs.size(), 1u);
    EXPECT_EQ(pixel(with_route, offset(map_cell_corner(start_room, 2, 2), 5, 5)), map_colour::start);
    EXPECT_EQ(pixel(with_route, offset(map_cell_corner(start_room, 2, 8), 5, 5)), map_colour::route);
    EXPECT_EQ(pixel(with_route, offset(map_cell_corner(start_room, 2, room_columns), 13, 5)), map_colour::route)
        << "across the gap between the rooms";
    EXPECT_EQ(pixel(with_route, offset(map_cell_corner(56, 2, 6), 5, 5)), map_colour::route) << "into the exit";
    EXPECT_NE(pixel(with_route, offset(map_cell_corner(56, 2, 7), 5, 5)), map_colour::route) << "and no farther";
    EXPECT_NE(pixel(with_route, offset(map_cell_corner(start_room, 3, 2), 5, 5)), map_colour::route) << "nor elsewhere";
}

TEST(MapOverview, EveryCellIsTheEditorsMarkInItsPlace) {
    const Canvas overview = draw_map_overview(fixture());
    ASSERT_EQ(overview.width, 640);
    ASSERT_EQ(overview.height, 480);
    auto mark_corner = [](int room, int row, int column) {
        return MapPixel{1 + 63 * (map_column(room) - 1) + 5 * (column - 1),
                        1 + 48 * (map_row(room) - 1) + 5 * (row - 1)};
    };
    EXPECT_EQ(pixel(overview, mark_corner(1, 1, 1)), 7) << "a wall block";
    EXPECT_EQ(pixel(overview, mark_corner(1, 5, 5)), 0) << "floor";
    EXPECT_EQ(pixel(overview, {0, 0}), 0) << "outside every room";
    const MapPixel key = mark_corner(23, 4, 5);
    EXPECT_EQ(pixel(overview, offset(key, 3, 3)), 10) << "a key's mark is 4 pixels across";
    EXPECT_EQ(pixel(overview, offset(key, 4, 4)), 0);
    EXPECT_EQ(pixel(overview, offset(mark_corner(91, 6, 6), 1, 1)), 15) << "an orb";
    EXPECT_EQ(pixel(overview, mark_corner(56, 2, 6)), 6) << "the exit";
    EXPECT_EQ(pixel(overview, mark_corner(100, 5, 5)), 12) << "a code without a picture";
    EXPECT_EQ(pixel(overview, offset(mark_corner(100, 9, 12), 5, 5)), 7) << "the last mark of the last room";
}

}  // namespace
