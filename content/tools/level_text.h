// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An episode's 100 rooms as text: the room map drawn as it lies, ten rooms
// side by side per map row, one character per cell with the editor's cell
// keys ("0" empty, "1" wall, "2".."9" doors and keys, "A" orb start, "B",
// "C", "J" wall blocks, "E", "F", "H", "I" wall pieces, "K" exit).
//
//   # comment
//   map row 1
//   <9 lines: the rows of rooms 1..10, 12 characters each, one blank between rooms>
//   map row 2
//   ...
//   cell ROOM ROW COLUMN CODE
//
// A code that no cell key places (outside 0..18) shows as "?" in the map and
// is given by a `cell` line after the map, so every level file has a text.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "episode/catalogue.h"
#include "episode/level_file.h"

namespace krz::content {

struct Level {
    std::array<RoomGrid, room_count> rooms{};  // rooms[n - 1] is room n
    RoomGrid& room(int n) { return rooms[static_cast<std::size_t>(n - 1)]; }
    const RoomGrid& room(int n) const { return rooms[static_cast<std::size_t>(n - 1)]; }
    bool operator==(const Level&) const = default;
};

// The editor's cell keys are the episode's: cell_key and cell_of_key.

// The heading goes first, each of its lines as a comment.
std::string level_to_text(const Level& level, std::string_view heading);
// Throws std::runtime_error naming the source and line of the first fault.
Level level_from_text(std::string_view text, const std::string& source);

// Through the level-file services: read_room of every room, and a fresh file
// initialised as the editor does it, then write_room of every room. The file
// is written beside the target and renamed over it when complete.
Level read_level_file(const std::string& file);
void write_level_file(const std::string& file, const Level& level);

}  // namespace krz::content
