// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The game's side of the four key-door pairs (the episode's key_doors): each
// pair has one key state, 1 not found, 2 carried, 3 its door opened.

#include <array>
#include <string_view>

#include "episode/catalogue.h"

namespace krz::game {

// The status row's icon of each pair, k1..k4 as the episode's key_doors,
// a drawing-command string.
inline constexpr std::array<std::string_view, 4> key_icon_paths = {{
    "bm 507,468 c10 s4 r5 d2 l2 d5 l2 r2 u2 l2 r2 u3 l3 u2",
    "bm 527,468 c11 s4 r5 d2 l2 d5 l2 r2 u2 l2 r2 u3 l3 u2",
    "bm 547,468 c13 s4 r5 d2 l2 d5 l2 r2 u2 l2 r2 u3 l3 u2",
    "bm 567,468 c14 s4 r5 d2 l2 d5 l2 r2 u2 l2 r2 u3 l3 u2",
}};

}  // namespace krz::game
