// SPDX-License-Identifier: GPL-3.0-or-later
// The cost of one tick of play, and of start-up up to the title picture.

#include <benchmark/benchmark.h>

#include "game/play_loop.h"
#include "machine/keyboard.h"
#include "platform/headless/headless_driver.h"
#include "tests/game/game_fixture.h"

namespace {

using namespace krz;
using namespace krz::test;

// Pictures of the title's own storages' full size, so that start-up reads and
// draws as much as with real ones.
void write_full_size_pictures() {
    write_game_pictures(1);
    write_game_picture(1, "title1", 368, 126, fixture::title1_colour);
    write_game_picture(1, "title2", 368, 135, fixture::title2_colour);
    write_game_picture(1, "menu01", 200, 213, fixture::menu_colour);
    write_game_picture(1, "krzkeys1", 200, 99, fixture::overlay_colour);
}

// Room 55: the tank runs left and right along row 2 between two walls, the
// orb roams rows 5 to 9 below a row of walls that it cannot pass, so neither
// the room nor the orb ever changes and every tick does the full work.
void write_tick_room() {
    RoomCells cells{};
    for (auto& code : cells[3]) code = 1;
    cells[1][0] = 1;
    cells[1][11] = 1;
    cells[6][5] = 10;
    write_game_room(1, 55, cells);
}

void BM_PlayTick(benchmark::State& state) {
    ScratchDir scratch;
    write_full_size_pictures();
    write_tick_room();
    DirectGame direct("key space\nwait 1000000000000\n");
    direct.driver.set_pacing(false);
    game::Game* game = direct.game.get();
    game->command_key = key::right;

    int ticks = 0;
    for (auto _ : state) {
        // Turn the tank round every 100 ticks: it moves on most ticks.
        if (++ticks % 100 == 0) game->command_key = game->command_key == key::right ? key::left : key::right;
        if (game::play_tick(*game) != game::TickEnd::next_tick || game->orb_y == 0) {
            state.SkipWithError("the scene changed: the tank left the room or met the orb");
            break;
        }
    }
    state.counters["tank_x"] = game->tank_x;
}
BENCHMARK(BM_PlayTick);

// From the start of the program to its first poll, the title wait.
void BM_StartUpToTitle(benchmark::State& state) {
    ScratchDir scratch;
    write_full_size_pictures();
    for (auto _ : state) {
        std::string error;
        HeadlessDriver driver(*parse_script("", error));
        run_on_driver(game_program(1), driver);
    }
}
BENCHMARK(BM_StartUpToTitle)->Unit(benchmark::kMillisecond);

}  // namespace
