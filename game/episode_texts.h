// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Everything that differs between the three episode programs, in one table;
// every other text of the game stands where it is used.

#include <array>
#include <string_view>

#include "episode/catalogue.h"

namespace krz::game {

inline constexpr int first_episode = 1;
inline constexpr int last_episode = 3;

struct EpisodeTexts {
    std::string_view title_line;                   // the title screen's line at row 26
    std::array<std::string_view, 4> story;         // story screen lines S1..S4
    std::string_view direction_3;                  // the third line of the directions
    std::string_view won_line_2;                   // won screen, row 15
    std::string_view won_line_3;                   // won screen, row 16 (blanks when there is none)
    Picture won_picture;                           // won screen, at (130, 55)
    std::string_view closing_heading;              // closing screen, row 6
    std::array<std::string_view, 3> closing_list;  // rows 16, 18, 20
    int closing_list_length;
};

// The texts of episode 1, 2 or 3.
const EpisodeTexts& episode_texts(int episode);

}  // namespace krz::game
