// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What an episode holds, written once for the game, the editor, the content
// tools and the build: its 28 pictures (file names, the game's storage
// capacities, the three shared by every episode), the picture of each cell
// code, the editor's cell keys, and the four key-door pairs.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "episode/level_file.h"

namespace krz {

// In the game's loading order. The first 25 carry the episode's suffix
// (".001" ...), the last three ".123" in every episode.
// clang-format off
enum class Picture {
    key01, key02, key03, key04,
    door_y, door_m, door_g, door_p,
    tankn, tanke, tanks, tankw,
    tbot02,
    hwall01, vwall01, hwall02, vwall02,
    sqwall01, sqwall02, sqwall03, sqwall04,
    border01, krzkeys1, energy01, exit01,
    title1, title2, menu01,
};
// clang-format on
inline constexpr std::size_t picture_count = 28;

struct PictureEntry {
    std::string_view name;  // the file's base name
    std::size_t capacity;   // 16-bit elements of the game's storage
    bool shared;            // ".123" in every episode instead of the episode's suffix
};

// clang-format off
inline constexpr std::array<PictureEntry, picture_count> picture_catalogue = {{
    {"key01", 1521, false},    {"key02", 1521, false},    {"key03", 1521, false},
    {"key04", 1521, false},    {"door_y", 1521, false},   {"door_m", 1521, false},
    {"door_g", 1521, false},   {"door_p", 1521, false},   {"tankn", 1400, false},
    {"tanke", 1400, false},    {"tanks", 1400, false},    {"tankw", 1400, false},
    {"tbot02", 1400, false},   {"hwall01", 1521, false},  {"vwall01", 1521, false},
    {"hwall02", 1521, false},  {"vwall02", 1521, false},  {"sqwall01", 1521, false},
    {"sqwall02", 1521, false}, {"sqwall03", 1521, false}, {"sqwall04", 1521, false},
    {"border01", 1056, false}, {"krzkeys1", 4982, false}, {"energy01", 1739, false},
    {"exit01", 1521, false},   {"title1", 11606, true},   {"title2", 12443, true},
    {"menu01", 10657, true},
}};
// clang-format on

constexpr const PictureEntry& catalogue_entry(Picture picture) {
    return picture_catalogue[static_cast<std::size_t>(picture)];
}

// "tankn.001", "title1.123".
std::string picture_file_name(Picture picture, int episode);

// The picture of that base name ("door_g"), if the episode has one.
constexpr std::optional<Picture> picture_named(std::string_view name) {
    for (std::size_t i = 0; i < picture_count; ++i) {
        if (picture_catalogue[i].name == name) return static_cast<Picture>(i);
    }
    return std::nullopt;
}

// The picture drawn for a cell code, index = code: nothing for an empty
// cell; the orb's start cell shows the orb.
// clang-format off
inline constexpr std::array<std::optional<Picture>, cell::highest + 1> cell_pictures = {{
    std::nullopt,      Picture::sqwall01, Picture::door_g,   Picture::door_m,   Picture::door_p,
    Picture::door_y,   Picture::key01,    Picture::key02,    Picture::key03,    Picture::key04,
    Picture::tbot02,   Picture::sqwall02, Picture::sqwall03, Picture::sqwall04, Picture::hwall01,
    Picture::vwall01,  Picture::hwall02,  Picture::vwall02,  Picture::exit01,
}};
// clang-format on

// The picture of a cell code; nothing for 0 and every code outside 1..18.
constexpr std::optional<Picture> cell_picture(int code) {
    if (code < 0 || code > cell::highest) return std::nullopt;
    return cell_pictures[static_cast<std::size_t>(code)];
}

// The editor's cell keys, index = code: the digits place codes 0..9, the
// letters (either case) the rest. "D" is no cell key: it moves a room down.
inline constexpr std::string_view cell_keys = "0123456789ABCJEFHIK";

// The key that places a cell code, in upper case.
constexpr std::optional<char> cell_key(int code) {
    if (code < 0 || code > cell::highest) return std::nullopt;
    return cell_keys[static_cast<std::size_t>(code)];
}

// The cell code a key places, in either case.
constexpr std::optional<int> cell_of_key(char key) {
    const char upper = key >= 'a' && key <= 'z' ? static_cast<char>(key - 'a' + 'A') : key;
    const std::size_t at = cell_keys.find(upper);
    if (at == std::string_view::npos) return std::nullopt;
    return static_cast<int>(at);
}

// A key and the door it opens, as cell codes.
struct KeyDoor {
    int key;
    int door;
};

// k1, k2, k3, k4: the order of the key states, the status row's icons and
// the saved game.
inline constexpr std::array<KeyDoor, 4> key_doors = {{
    {cell::key02, cell::door_g},
    {cell::key03, cell::door_m},
    {cell::key01, cell::door_p},
    {cell::key04, cell::door_y},
}};

// The pair (0..3) whose key has this cell code, if any.
constexpr std::optional<std::size_t> pair_of_key(int code) {
    for (std::size_t k = 0; k < key_doors.size(); ++k) {
        if (key_doors[k].key == code) return k;
    }
    return std::nullopt;
}

// The pair (0..3) whose door has this cell code, if any.
constexpr std::optional<std::size_t> pair_of_door(int code) {
    for (std::size_t k = 0; k < key_doors.size(); ++k) {
        if (key_doors[k].door == code) return k;
    }
    return std::nullopt;
}

}  // namespace krz
