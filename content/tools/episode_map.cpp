// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/tools/episode_map.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "episode/catalogue.h"
#include "episode/level_map_marks.h"

namespace krz::content {

namespace {

// Draws two kinds of picture of a level, both as canvases of colour indexes. The detailed map
// takes cell pictures shrunk beforehand, paints room by room at positions worked out from room,
// row and column, and rings the notable cells at the end. A solver's route can then be drawn onto
// that finished canvas, using the same positions. The plain overview needs no pictures and paints
// one small mark per cell. Nothing is kept between calls, so one set of cell pictures can serve
// several levels of the same theme.
constexpr int overview_width = 640, overview_height = 480;

constexpr int full_cell = 50;
// 50 / 10 = 5, so each pixel of a shrunk cell stands for a block of 5 x 5 source pixels.
constexpr int scale = full_cell / map_cell_pixels;

void fill(Canvas& canvas, int x, int y, int w, int h, int colour) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) canvas.set(i, j, colour);
}

void ring(Canvas& canvas, int x, int y, int w, int h, int colour) {
    fill(canvas, x, y, w, 1, colour);
    fill(canvas, x, y + h - 1, w, 1, colour);
    fill(canvas, x, y, 1, h, colour);
    fill(canvas, x + w - 1, y, 1, h, colour);
}

// Each block votes on its colour instead of averaging, since the values are palette indexes and a
// mean of two indexes would be an unrelated colour.
Canvas scaled_down(const Canvas& picture) {
    Canvas out(map_cell_pixels, map_cell_pixels);
    for (int j = 0; j < map_cell_pixels; ++j)
        for (int i = 0; i < map_cell_pixels; ++i) {
            // One counter per colour index, so the picture's pixels must stay within 0..15. Source
            // pixels beyond a smaller picture's edge count as colour 0.
            std::array<int, 16> votes{};
            for (int y = j * scale; y < (j + 1) * scale; ++y)
                for (int x = i * scale; x < (i + 1) * scale; ++x) ++votes[picture.inside(x, y) ? picture.at(x, y) : 0];
            // max_element returns the first maximum, so a tie goes to the lower index: 12 votes
            // each for colours 3 and 7 give 3.
            out.set(i, j, static_cast<int>(std::max_element(votes.begin(), votes.end()) - votes.begin()));
        }
    return out;
}

// Any code other than wall_block_1 and the range wall_block_2..vwall02 counts as passable, so a
// door in a room's edge still opens the gap beside it.
bool passable(int code) { return code != cell::wall_block_1 && (code < cell::wall_block_2 || code > cell::vwall02); }

// The ring a cell gets, or -1: keys and doors in their pair's colour, as the editor marks them.
int ring_colour(int code) {
    if (code >= cell::door_g && code <= cell::key04) return cell_mark(code).colour;
    if (code == cell::orb_start) return map_colour::orb;
    if (code == cell::exit_cell) return map_colour::exit;
    return -1;
}

// The middle is 5 pixels right of and below the corner; a cell with its corner at (6, 6) has its
// middle at (11, 11).
MapPixel cell_middle(const Position& p) {
    const MapPixel corner = map_cell_corner(p.room, p.row, p.column);
    return {corner.x + map_cell_pixels / 2, corner.y + map_cell_pixels / 2};
}

void line(Canvas& canvas, MapPixel from, MapPixel to, int colour) {
    // Legs run along a row or a column of the map: straight across or down.
    const int steps = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
    const int sx = to.x > from.x ? 1 : to.x < from.x ? -1 : 0, sy = to.y > from.y ? 1 : to.y < from.y ? -1 : 0;
    // Both ends are included, so a leg of one cell sets 11 pixels and a leg without length still
    // sets one.
    for (int k = 0; k <= steps; ++k) canvas.set(from.x + sx * k, from.y + sy * k, colour);
}

}  // namespace

// Room, row and column all count from 1. Rooms repeat every 120 + 6 = 126 pixels across and 90 + 6
// = 96 down: column 3 of a room in map column 2 starts at x = 6 + 126 + 20 = 152.
MapPixel map_cell_corner(int room, int row, int column) {
    return {map_room_gap + (map_column(room) - 1) * (map_room_width + map_room_gap) + (column - 1) * map_cell_pixels,
            map_room_gap + (map_row(room) - 1) * (map_room_height + map_room_gap) + (row - 1) * map_cell_pixels};
}

// Entry 0 keeps its empty canvas of 0 x 0, which makes the copying loops in draw_episode_map do
// nothing for floor. Every code from 1 to highest must have a catalogue picture, as the result of
// cell_picture is used unchecked.
CellPictures map_cell_pictures(const std::string& picture_folder, const Theme& theme) {
    CellPictures pictures;
    for (int code = 1; code <= cell::highest; ++code) {
        const std::string name(catalogue_entry(*cell_picture(code)).name);
        pictures[static_cast<std::size_t>(code)] =
            scaled_down(draw_picture(picture_folder + "/" + name + ".pic", theme));
    }
    return pictures;
}

Canvas draw_episode_map(const Level& level, const CellPictures& pictures) {
    Canvas map(map_width, map_height);
    fill(map, 0, 0, map_width, map_height, map_colour::between_rooms);
    for (int room = 1; room <= room_count; ++room) {
        const RoomGrid& grid = level.room(room);
        for (int row = 1; row <= room_rows; ++row)
            for (int column = 1; column <= room_columns; ++column) {
                const int code = grid.at(row, column);
                const MapPixel corner = map_cell_corner(room, row, column);
                // The code indexes the pictures array below, so codes outside it are painted as a
                // plain square and skipped.
                if (code < 0 || code > cell::highest) {
                    fill(map, corner.x, corner.y, map_cell_pixels, map_cell_pixels, map_colour::unknown_code);
                    continue;
                }
                // Floor goes down first: code 0 has no pixels of its own to cover the grey laid
                // over the whole map.
                fill(map, corner.x, corner.y, map_cell_pixels, map_cell_pixels, 0);
                const Canvas& picture = pictures[static_cast<std::size_t>(code)];
                for (int j = 0; j < picture.height; ++j)
                    for (int i = 0; i < picture.width; ++i) map.set(corner.x + i, corner.y + j, picture.at(i, j));
            }
        // Where the tank can drive into the neighbour, the gap between the rooms is floor.
        for (int row = 1; row <= room_rows && east_of(room); ++row)
            if (passable(grid.at(row, room_columns)) && passable(level.room(east_of(room)).at(row, 1))) {
                // Only the east and south gaps are handled, as the west and north ones belong to
                // the neighbour's own turn. The strip begins just past the last column and is as
                // wide as the gap.
                const MapPixel corner = map_cell_corner(room, row, room_columns);
                fill(map, corner.x + map_cell_pixels, corner.y, map_room_gap, map_cell_pixels, 0);
            }
        for (int column = 1; column <= room_columns && south_of(room); ++column)
            if (passable(grid.at(room_rows, column)) && passable(level.room(south_of(room)).at(1, column))) {
                const MapPixel corner = map_cell_corner(room, room_rows, column);
                fill(map, corner.x, corner.y + map_cell_pixels, map_cell_pixels, map_room_gap, 0);
            }
    }
    // The rings last, so that no later cell covers them.
    for (int room = 1; room <= room_count; ++room)
        for (int row = 1; row <= room_rows; ++row)
            for (int column = 1; column <= room_columns; ++column) {
                const int colour = ring_colour(level.room(room).at(row, column));
                if (colour < 0) continue;
                const MapPixel corner = map_cell_corner(room, row, column);
                // The ring is 12 x 12 and lies one pixel outside the cell, leaving its picture
                // whole but covering the edges of adjoining cells.
                ring(map, corner.x - 1, corner.y - 1, map_cell_pixels + 2, map_cell_pixels + 2, colour);
            }
    return map;
}

void draw_route(Canvas& map, const Route& route) {
    for (const Leg& leg : route.legs) {
        MapPixel to = cell_middle(leg.to);
        if (leg.won) {
            // The last leg ends in the exit cell, one beyond where the tank stands.
            const int dx = leg.direction == right ? 1 : leg.direction == left ? -1 : 0;
            const int dy = leg.direction == down ? 1 : leg.direction == up ? -1 : 0;
            // Moves the end one cell, 10 pixels, on in the driving direction, so the line reaches
            // the ringed exit.
            to = {to.x + dx * map_cell_pixels, to.y + dy * map_cell_pixels};
        }
        line(map, cell_middle(leg.from), to, map_colour::route);
    }
    // A route without legs still gets its mark, at the level's fixed start position.
    const MapPixel start = cell_middle(route.legs.empty() ? start_position : route.legs.front().from);
    // Drawn after the lines so they can't hide it: a 5 x 5 square reaching 2 pixels to each side
    // of the middle.
    fill(map, start.x - 2, start.y - 2, 5, 5, map_colour::start);
}

Canvas draw_map_overview(const Level& level) {
    Canvas overview(overview_width, overview_height);
    for (int room = 1; room <= room_count; ++room) {
        const int x0 = 1 + map_pitch_x * (map_column(room) - 1), y0 = 1 + map_pitch_y * (map_row(room) - 1);
        for (int row = 1; row <= room_rows; ++row)
            for (int column = 1; column <= room_columns; ++column) {
                const int code = level.room(room).at(row, column);
                const CellMark mark = cell_mark(code);
                // A mark's dx and dy are the distance to its last pixel, hence the + 1: a dx of 0
                // is one pixel wide.
                fill(overview, x0 + mark_pitch * (column - 1), y0 + mark_pitch * (row - 1), mark.dx + 1, mark.dy + 1,
                     mark.colour);
            }
    }
    return overview;
}

}  // namespace krz::content
