// SPDX-License-Identifier: GPL-3.0-or-later
// Key storms through krz1: the title menu, play, the pause, the save
// question and the story, with new and resumed games one after another.

#include <gtest/gtest.h>

#include <random>

#include "episode/level_file.h"
#include "tests/game/game_fixture.h"
#include "tests/storm/key_storm.h"

namespace krz::test {
namespace {

// Rooms around the start with walls, keys, doors, orbs, an exit and codes
// the editor never writes, so that storms meet every cell effect.
void write_storm_rooms(std::uint32_t seed) {
    std::mt19937 random(seed);
    std::discrete_distribution<int> code({60, 6, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1});
    constexpr int unknown_codes[] = {-7, 300};  // drawn for 19 and 20
    for (const int room : {44, 45, 46, 54, 55, 56, 64, 65, 66}) {
        RoomCells cells{};
        for (auto& row : cells) {
            for (int& cell : row) {
                cell = code(random);
                if (cell > cell::highest) cell = unknown_codes[cell - cell::highest - 1];
            }
        }
        write_game_room(1, room, cells);
    }
}

StormAlphabet game_keys() {
    StormAlphabet keys = storm_keys({"up", "down", "left", "right"}, 30);
    for (StormKey key : storm_keys({"1", "2", "space", "enter", "p", "s", "S", "g", "G", "y", "n"}, 3)) {
        keys.push_back(key);
    }
    for (StormKey key :
         storm_keys({"3", "4", "q", "Q", "P", "Y", "esc", "backspace", "tab", "home", "f1", "x", "0"}, 1)) {
        keys.push_back(key);
    }
    keys.push_back({"key y enter", 3});  // answers the save question
    return keys;
}

class GameStorm : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(GameStorm, EndsOnlyInTheGamesOwnWaysAndWritesOnlyHere) {
    NestedFolder folder;
    write_game_pictures(1);
    write_storm_rooms(GetParam());
    Storm storm;
    storm.alphabet = game_keys();
    const StormTotals totals = run_storm(game_program(1), GetParam(), storm);
    expect_calm_storm("krz1", GetParam(), storm, totals, folder);
}

INSTANTIATE_TEST_SUITE_P(Seeds, GameStorm, ::testing::Values(1, 2, 3, 4));

}  // namespace
}  // namespace krz::test
