#pragma once
// The four colour pairs of a key and its door. Each pair has one key state:
// 1 not found, 2 carried, 3 its door opened.

#include <array>
#include <optional>
#include <string_view>

#include "game/pictures.h"

namespace krz::game {

namespace key_state {
inline constexpr int not_found = 1;
inline constexpr int carried = 2;
inline constexpr int door_opened = 3;
}  // namespace key_state

struct KeyPair {
    int key_code;
    int door_code;
    Picture key_picture;
    Picture door_picture;
    std::string_view icon_path;  // the status row's icon, a drawing-command string
};

// k1, k2, k3, k4.
inline constexpr std::array<KeyPair, 4> key_pairs = {{
    {7, 2, Picture::key02, Picture::door_g, "bm 507,468 c10 s4 r5 d2 l2 d5 l2 r2 u2 l2 r2 u3 l3 u2"},
    {8, 3, Picture::key03, Picture::door_m, "bm 527,468 c11 s4 r5 d2 l2 d5 l2 r2 u2 l2 r2 u3 l3 u2"},
    {6, 4, Picture::key01, Picture::door_p, "bm 547,468 c13 s4 r5 d2 l2 d5 l2 r2 u2 l2 r2 u3 l3 u2"},
    {9, 5, Picture::key04, Picture::door_y, "bm 567,468 c14 s4 r5 d2 l2 d5 l2 r2 u2 l2 r2 u3 l3 u2"},
}};

// The pair (0..3) whose key has this cell code, if any.
constexpr std::optional<std::size_t> pair_of_key(int code) {
    for (std::size_t k = 0; k < key_pairs.size(); ++k) {
        if (key_pairs[k].key_code == code) return k;
    }
    return std::nullopt;
}

// The pair (0..3) whose door has this cell code, if any.
constexpr std::optional<std::size_t> pair_of_door(int code) {
    for (std::size_t k = 0; k < key_pairs.size(); ++k) {
        if (key_pairs[k].door_code == code) return k;
    }
    return std::nullopt;
}

}  // namespace krz::game
