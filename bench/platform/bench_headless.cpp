// SPDX-License-Identifier: GPL-3.0-or-later
// The headless driver: peak memory of whole program runs as their own
// processes (goal: under 16 MB), the cost of a poll, and of a `shot`.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "episode/catalogue.h"
#include "machine/keyboard.h"
#include "machine/machine.h"
#include "machine/screen.h"
#include "platform/base/screen_files.h"
#include "platform/headless/headless_driver.h"
#include "tests/support/headless.h"

namespace {

// Small plain pictures under every asset name of episode 1, so that the
// game and the editor get past their start-up.
void write_episode_pictures() {
    int colour = 1;
    for (std::size_t i = 0; i < krz::picture_count; ++i) {
        const auto picture = static_cast<krz::Picture>(i);
        const int shade = krz::catalogue_entry(picture).shared ? 9 : colour++ % 15 + 1;
        krz::test::write_block_file(krz::picture_file_name(picture, 1), 14, 14, shade, 100);
    }
}

// The peak resident memory of one run of the program in a scratch folder, in kB.
long peak_kilobytes(const std::filesystem::path& program, const std::string& script) {
    krz::test::ScratchDir scratch;
    write_episode_pictures();
    const auto run = krz::test::run_process(program, script);
    return run.status < 0 ? -1 : run.peak_kilobytes;
}

// A run that types, presses arrows and takes two shots.
const std::string busy_script =
    "wait 100\ntype 1\nwait 200\nshot a.png\nkey enter\nwait 500\nkey up up left\nwait 500\nshot b.png\nkey esc\nwait "
    "100\n";

void register_peak_memory() {
    const auto folder = krz::test::program_folder();
    const std::filesystem::path programs[] = {krz::test::probe_folder() / "probe_first", folder / "krz1",
                                              folder / "krzedit", folder / "grfconv"};
    for (const auto& program : programs) {
        if (!std::filesystem::exists(program)) continue;
        benchmark::RegisterBenchmark(("PeakMemory/" + program.filename().string()).c_str(),
                                     [program](benchmark::State& state) {
                                         long kilobytes = 0;
                                         for (auto _ : state) kilobytes = peak_kilobytes(program, busy_script);
                                         state.counters["peak_MB"] = static_cast<double>(kilobytes) / 1024.0;
                                         if (kilobytes < 0) state.SkipWithError("could not run the program");
                                     })
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
    }
}

const bool registered = (register_peak_memory(), true);

void BM_EmptyPoll(benchmark::State& state) {
    std::string error;
    auto script = krz::parse_script("wait 1000000000000", error);
    krz::HeadlessDriver driver(std::move(*script));
    krz::Machine machine(driver);
    for (auto _ : state) benchmark::DoNotOptimize(krz::read_key(machine));
}
BENCHMARK(BM_EmptyPoll);

void BM_ShotOfMode12(benchmark::State& state) {
    krz::test::ScratchDir scratch;
    krz::Screen screen;
    krz::set_screen_mode(screen, 12);
    for (int i = 0; i < 16; ++i) krz::fill_box(screen, krz::at(i * 40, 0), krz::at(i * 40 + 39, 479), i);
    for (auto _ : state) krz::write_screen_png(screen, "shot.png");
}
BENCHMARK(BM_ShotOfMode12)->Unit(benchmark::kMillisecond);

}  // namespace
