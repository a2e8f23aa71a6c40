// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's two whole-file screens, headless: the level map view (100
// room loads, 10,800 records read, 10,800 marks) and the episode level
// initialisation (100 opens, 10,800 writes).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "editor/editor_state.h"
#include "editor/level_init.h"
#include "editor/level_map.h"
#include "episode/level_file.h"
#include "machine/machine.h"
#include "platform/headless/headless_driver.h"
#include "tests/support/headless.h"

namespace {

// Times two editor screens that are driven by scripted keys. A script is used up as it plays, so
// each pass builds a new driver and machine while the clock is paused, and only the editor call
// follows with the clock running. The map view needs a level file, which is written once before
// its loop; the initialisation starts from an empty editor state.
std::unique_ptr<krz::HeadlessDriver> driver_for(std::string_view script) {
    std::string error;
    auto lines = krz::parse_script(script, error);
    if (!lines) throw std::runtime_error(error);
    return std::make_unique<krz::HeadlessDriver>(std::move(*lines));
}

// Every code 0..19 in turn over the 100 rooms.
void write_mixed_level_file() {
    for (int room = 1; room <= krz::room_count; ++room) {
        krz::RoomGrid grid;
        for (std::size_t cell = 0; cell < grid.cells.size(); ++cell) {
            // Room 1 starts at code 1, and cell 7 of room 55 gets 62 % 20 = 2. The shift by room
            // number makes neighbouring rooms differ.
            grid.cells[cell] = static_cast<std::int16_t>((static_cast<std::size_t>(room) + cell) % 20);
        }
        krz::write_room(krz::level_file_name(1), room, grid);
    }
}

void level_map_view(benchmark::State& bench) {
    krz::test::ScratchDir dir;
    write_mixed_level_file();
    krz::editor::EditorState state;
    for (auto _ : bench) {
        bench.PauseTiming();
        // The driver is declared before the machine that uses it, so it is destroyed after it.
        auto driver = driver_for("key x\nwait 1000\n");
        krz::Machine machine(*driver);
        krz::set_screen_mode(machine.screen, 12);
        bench.ResumeTiming();
        krz::editor::view_level_map(machine, state);
        benchmark::DoNotOptimize(machine.screen.pixels.data());
    }
}
BENCHMARK(level_map_view)->Unit(benchmark::kMillisecond);

void level_initialisation(benchmark::State& bench) {
    // One scratch folder serves all passes, so later passes meet the files that the first one
    // left.
    krz::test::ScratchDir dir;
    krz::editor::EditorState state;
    for (auto _ : bench) {
        bench.PauseTiming();
        auto driver = driver_for("type y\nkey enter\nwait 1000\n");
        krz::Machine machine(*driver);
        krz::set_screen_mode(machine.screen, 12);
        bench.ResumeTiming();
        krz::editor::initialise_episode_levels(machine, state);
    }
}
BENCHMARK(level_initialisation)->Unit(benchmark::kMillisecond);

}  // namespace
