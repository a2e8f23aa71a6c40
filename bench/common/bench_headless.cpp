// The headless driver: peak memory of whole program runs as their own
// processes (goal: under 16 MB), the cost of a poll, and of a `shot`.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>

#include "common/driver/headless_driver.h"
#include "common/keyboard.h"
#include "common/machine.h"
#include "common/screen.h"
#include "tests/support/headless.h"

// Measures the headless driver from outside and from inside. For memory, static initialisation
// registers one benchmark per program found on disk, and each pass of it starts that program as a
// child with the busy script and takes the child's peak from the kernel when it is reaped. The
// other two benchmarks stay in this process: one polls the keyboard of a machine whose script only
// waits, the other writes a mode 12 screen as a PNG.
extern char** environ;

namespace {

const std::filesystem::path probe_folder = KRZ_PROBE_DIR;
// Two levels up, then into bin: a probe folder /b/x/y gives /b/bin. Both paths must stay above
// `registered`, since objects in one source file are initialised from top to bottom.
const std::filesystem::path program_folder = probe_folder.parent_path().parent_path() / "bin";

// Runs the program with KRZ_SCRIPT set in a scratch folder; the peak resident
// memory of that child in kB, or -1 when it could not be run.
long peak_kilobytes(const std::filesystem::path& program, const std::string& script) {
    krz::test::ScratchDir scratch;
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the child starts. The relative name here and the full path below mean the same file
    // only while the scratch folder is the current one.
    std::ofstream("script.txt") << script;
    const std::string setting = "KRZ_SCRIPT=" + (scratch.path() / "script.txt").string();
    std::vector<char*> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) environment.push_back(*entry);
    // The vector holds pointers, not copies, so `setting` has to live until the spawn has
    // returned. The null pointer after it ends the list.
    environment.push_back(const_cast<char*>(setting.c_str()));
    environment.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char* const arguments[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t child = 0;
    // The result is the error number itself, not -1 with errno.
    const int error = posix_spawn(&child, program.c_str(), &actions, nullptr, arguments, environment.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return -1;
    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this one child, where getrusage would give the largest of all
    // children so far.
    wait4(child, &status, 0, &usage);
    return usage.ru_maxrss;
}

// A run that draws, types and takes a shot of every mode.
const std::string busy_script =
    "wait 100\ntype 1\nwait 200\nshot a.png\nkey enter\nwait 500\nkey up up left\nwait 500\nshot b.png\nkey esc\nwait 100\n";

void register_peak_memory() {
    const std::filesystem::path programs[] = {probe_folder / "probe_first", program_folder / "krz1",
                                              program_folder / "krzedit", program_folder / "grfconv"};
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

// The comma expression runs the registration before main, in time for the library to see the
// benchmarks.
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
    // Sixteen bars of 40 columns fill the width: the last runs from 600 to 639, and all 16 colours
    // reach the encoder.
    for (int i = 0; i < 16; ++i) krz::fill_box(screen, krz::at(i * 40, 0), krz::at(i * 40 + 39, 479), i);
    for (auto _ : state) krz::write_screen_png(screen, "shot.png");
}
BENCHMARK(BM_ShotOfMode12)->Unit(benchmark::kMillisecond);

}  // namespace
