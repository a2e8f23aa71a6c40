// SPDX-License-Identifier: GPL-3.0-or-later
// Writers that meet (two saves of the game, two editors, a save while
// another program starts, three launchers) and power lost at any point of
// a save: every change a program finished is there whole, and nothing is
// mixed, lost or torn. The counts of each case are printed; the cases are
// crash_cases.h's, which scripts/crash_saves.sh runs for many more rounds.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>

#include "episode/level_file.h"
#include "tests/editor/editor_fixture.h"
#include "tests/faults/crash_cases.h"
#include "tests/faults/fixture_files.h"
#include "tests/game/game_fixture.h"

namespace krz::test {
namespace {

namespace fs = std::filesystem;

// The programs as built, and the fixtures' files of episode 1 for them.
class CrashCase : public ::testing::Test {
protected:
    void SetUp() override {
        programs_.krz1 = KRZ1_PATH;
        programs_.krzedit = KRZEDIT_PATH;
        programs_.korvanth = KORVANTH_PATH;
        programs_.trace_library = KRZ_TRACE_LIBRARY;
        programs_.data_from_bin = KRZ_DATA_FROM_BIN;
        programs_.game_files = dir_.path() / "game";
        programs_.editor_files = dir_.path() / "editor";
        for (const fs::path& folder : {programs_.game_files, programs_.editor_files}) fs::create_directories(folder);
        fs::current_path(programs_.game_files);
        write_game_pictures(1);
        write_game_room(1, start_room, {});
        fs::current_path(programs_.editor_files);
        write_editor_pictures(1);
        write_file("levels.001", patterned_level_file());
        fs::current_path(dir_.path());
    }

    static void expect_all_whole(const CaseCounts& counts, int rounds) {
        std::cout << counts_line(counts) << "\n";
        std::string notes;
        for (const std::string& line : counts.notes) notes += "\n  " + line;
        EXPECT_EQ(counts.rounds, rounds) << notes;
        EXPECT_EQ(counts.whole, counts.rounds) << counts_line(counts) << notes;
        EXPECT_EQ(counts.mixed, 0) << notes;
        EXPECT_EQ(counts.lost, 0) << notes;
        EXPECT_EQ(counts.torn, 0) << notes;
        EXPECT_EQ(counts.failed, 0) << notes;
        EXPECT_EQ(counts.leftovers, 0) << notes;
    }

    ScratchDir dir_;
    CrashPrograms programs_;
};

// ---- concurrent writers ----

struct Writers {
    const char* name;
    CaseCounts (*run)(const CrashPrograms&, int rounds);
    int rounds;
};

void PrintTo(const Writers& writers, std::ostream* out) { *out << writers.name << ", " << writers.rounds << " rounds"; }

class ConcurrentWriters : public CrashCase, public ::testing::WithParamInterface<Writers> {};

TEST_P(ConcurrentWriters, TakeTurnsAndLeaveEveryChangeWhole) {
    expect_all_whole(GetParam().run(programs_, GetParam().rounds), GetParam().rounds);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConcurrentWriters,
                         ::testing::Values(Writers{"two_game_saves", two_game_saves, 24},
                                           Writers{"two_editors", two_editors_on_different_rooms, 12},
                                           // The save waits 300 ms between making its staged file and locking it.
                                           Writers{"save_and_start",
                                                   [](const CrashPrograms& programs, int rounds) {
                                                       return save_while_another_program_starts(programs, rounds, 300);
                                                   },
                                                   3},
                                           Writers{"three_launchers", three_launchers, 12}),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

// ---- power loss ----

struct PowerLoss {
    const char* name;
    CaseCounts (*run)(const CrashPrograms&, int states, std::uint64_t seed);
    int states;
};

void PrintTo(const PowerLoss& loss, std::ostream* out) { *out << loss.name << ", " << loss.states << " states"; }

class PowerLost : public CrashCase, public ::testing::WithParamInterface<PowerLoss> {};

TEST_P(PowerLost, AtAnyPointLeavesTheOldStateOrTheNewOneWhole) {
    const CaseCounts counts = GetParam().run(programs_, GetParam().states, 26);
    std::cout << counts_line(counts) << "\n";
    std::string notes;
    for (const std::string& line : counts.notes) notes += "\n  " + line;
    // A save of a few steps gives a few dozen states; a room save hundreds.
    EXPECT_GE(counts.rounds, std::min(20, GetParam().states)) << notes;
    EXPECT_EQ(counts.whole, counts.rounds) << counts_line(counts) << notes;
    EXPECT_EQ(counts.failed, 0) << notes;
    EXPECT_EQ(counts.leftovers, 0) << notes;
}

INSTANTIATE_TEST_SUITE_P(Cases, PowerLost,
                         ::testing::Values(PowerLoss{"game_save", power_loss_game_save, 120},
                                           PowerLoss{"room_save", power_loss_room_save, 120},
                                           PowerLoss{"launcher", power_loss_launcher, 120}),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

}  // namespace
}  // namespace krz::test
