// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pictures of an episode for its authors: the 100 rooms in their places on
// the 10 x 10 map, every cell in its own picture scaled down, with the keys,
// doors, orbs and the exit ringed, and optionally the solver's route drawn
// over it; and the overview that the editor's level map view shows.

#include <array>
#include <string>

#include "content/tools/canvas.h"
#include "content/tools/picture_source.h"
#include "content/tools/solver.h"

namespace krz::content {

// The episode map's geometry: cells of 10 x 10 pixels, rooms 6 pixels apart
// and 6 from the picture's edges.
inline constexpr int map_cell_pixels = 10;
inline constexpr int map_room_gap = 6;
inline constexpr int map_room_width = room_columns * map_cell_pixels;
inline constexpr int map_room_height = room_rows * map_cell_pixels;
inline constexpr int map_width = map_room_gap + map_size * (map_room_width + map_room_gap);
inline constexpr int map_height = map_room_gap + map_size * (map_room_height + map_room_gap);

// Colours of the episode map besides the pictures.
namespace map_colour {
inline constexpr int between_rooms = 8;  // dark grey; a way between two rooms is floor black
inline constexpr int orb = 12;           // the ring round an orb's start
inline constexpr int exit = 15;          // the ring round the exit
inline constexpr int route = 14;         // the solver's route
inline constexpr int start = 10;         // where the route begins
inline constexpr int unknown_code = 12;  // a cell of a code without a picture
}  // namespace map_colour

// The top-left pixel of a cell in the episode map.
struct MapPixel {
    int x = 0;
    int y = 0;
};
MapPixel map_cell_corner(int room, int row, int column);

// Index = cell code; code 0 (floor) has no picture.
using CellPictures = std::array<Canvas, cell::highest + 1>;
// The cell pictures drawn from their sources in picture_folder in the
// episode's theme, each 50-pixel cell scaled down to 10 pixels by taking the
// colour that most of each 5 x 5 block shows.
CellPictures map_cell_pictures(const std::string& picture_folder, const Theme& theme);

Canvas draw_episode_map(const Level& level, const CellPictures& pictures);
// Every leg of the route as a line from cell middle to cell middle, the start marked.
void draw_route(Canvas& map, const Route& route);

// The editor's level map view: 640 x 480, every cell one small mark in the
// colour of its code, the rooms 63 pixels apart across and 48 down.
Canvas draw_map_overview(const Level& level);

}  // namespace krz::content
