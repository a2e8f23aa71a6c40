// SPDX-License-Identifier: GPL-3.0-or-later
// Long runs over rooms of random cell codes (also codes outside 0..18) with
// random keys: the game must keep to its data whatever it meets. Meant to run
// under the sanitizers as well.

#include <gtest/gtest.h>

#include <random>

#include "tests/game/game_fixture.h"

namespace krz::test {
namespace {

void write_random_level(int episode, std::mt19937& random) {
    std::uniform_int_distribution<int> code(-3, 24);
    std::uniform_int_distribution<int> sparse(0, 5);
    for (int room = 1; room <= room_count; ++room) {
        RoomCells cells{};
        for (auto& row : cells) {
            for (auto& cell : row) cell = sparse(random) == 0 ? code(random) : 0;
        }
        write_game_room(episode, room, cells);
    }
}

std::string random_keys(std::mt19937& random, int lines) {
    static const char* const keys[] = {"up",    "down", "left", "right", "up", "down", "left", "right",
                                       "space", "s",    "g",    "G",     "p",  "x",    "1"};
    std::uniform_int_distribution<std::size_t> pick(0, std::size(keys) - 1);
    std::uniform_int_distribution<int> polls(1, 40);
    std::string script;
    for (int i = 0; i < lines; ++i) script += key_line(keys[pick(random)]) + wait_polls(polls(random));
    return script;
}

TEST(RandomPlay, StaysInsideItsDataOnAnyRoomsAndKeys) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        ScratchDir scratch;
        std::mt19937 random(seed);
        const int episode = static_cast<int>(seed % 3) + 1;
        write_game_pictures(episode);
        write_random_level(episode, random);
        const bool resume = seed % 2 == 0;
        if (resume) write_saved_game(episode, {.room = 1 + static_cast<int>(seed * 17 % 100), .strength = 40});
        const HeadlessRun run =
            run_game(episode, (resume ? resume_game() : start_new_game()) + random_keys(random, 300));
        EXPECT_TRUE(run.status == exit_script_ended || run.status == exit_ended)
            << "seed " << seed << ": " << run.status;
    }
}

}  // namespace
}  // namespace krz::test
