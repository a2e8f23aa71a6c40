// SPDX-License-Identifier: GPL-3.0-or-later
// The game on a disk that cannot hold its saved game, and with its files
// gone, shortened or turned into folders between runs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "episode/level_file.h"
#include "machine/files.h"
#include "machine/program_main.h"
#include "tests/faults/changed_files.h"
#include "tests/faults/program_process.h"
#include "tests/game/game_fixture.h"

namespace krz::test {
namespace {

// ---- a full disk ----

// The save at the quit question, failing at every point: before the first
// byte, inside savegame.001, just after it (so robostat.001 fails), and on
// robostat.001's last byte. The failure names the player's file, never the
// name it was staged under.
struct FullDisk {
    rlim_t limit;
    const char* failing_file;
};

void PrintTo(const FullDisk& disk, std::ostream* out) { *out << disk.limit << " bytes -> " << disk.failing_file; }

class GameSaveOnAFullDisk : public ::testing::TestWithParam<FullDisk> {};

TEST_P(GameSaveOnAFullDisk, StopsWithDiskFullAndKeepsThePreviousSlotWhole) {
    ScratchDir dir;
    write_game_pictures(1);
    write_game_room(1, start_room, {});
    write_saved_game(
        1,
        {.room = 12, .tank_y = 100, .tank_x = 200, .keys = {2, 3, 1, 2}, .strength = 97, .destroyed_rooms = {12, 40}});
    const std::vector<std::uint8_t> savegame = read_file("savegame.001");
    const std::vector<std::uint8_t> robostat = read_file("robostat.001");
    const std::vector<std::string> names = folder_names();

    const ProcessEnd end =
        run_program_process(KRZ1_PATH, start_new_game() + quit_and_answer("y") + wait_polls(3), GetParam().limit);
    expect_failure(end, "Disk full", GetParam().failing_file);
    EXPECT_EQ(read_file("savegame.001"), savegame);
    EXPECT_EQ(read_file("robostat.001"), robostat);
    EXPECT_EQ(folder_names(), names) << "a staged file was left behind";
}

// A new game's savegame.001 is 29 bytes, its robostat.001 223.
INSTANTIATE_TEST_SUITE_P(Limits, GameSaveOnAFullDisk,
                         ::testing::Values(FullDisk{0, "savegame.001"}, FullDisk{10, "savegame.001"},
                                           FullDisk{29, "robostat.001"}, FullDisk{222, "robostat.001"}),
                         [](const auto& test_case) { return std::to_string(test_case.param.limit); });

// ---- files changed between runs ----

// A first run plays a little and saves; then one file the game reads changes
// before the next run resumes the game.
class GameFileChangedBetweenRuns : public ::testing::TestWithParam<ChangedFile> {};

TEST_P(GameFileChangedBetweenRuns, EndsInTheFailureOfThatFileOrPlaysOn) {
    ScratchDir dir;
    write_game_pictures(1);
    write_game_room(1, start_room, {{1, 1, 1}, {9, 12, 18}});
    const ProcessEnd saved = run_program_process(
        KRZ1_PATH, start_new_game() + key_line("right") + wait_ticks(3) + quit_and_answer("y") + wait_polls(3));
    ASSERT_EQ(saved.status, exit_ended) << saved.errors;

    const ChangedFile& changed = GetParam();
    apply_change(changed.file, changed.change);
    const ProcessEnd end = run_program_process(KRZ1_PATH, resume_game() + key_line("left") + wait_ticks(5),
                                               std::nullopt, changed.change == FileChange::read_only);
    expect_run_meets(end, changed);
}

using enum FileChange;
INSTANTIATE_TEST_SUITE_P(
    Files, GameFileChangedBetweenRuns,
    ::testing::Values(
        ChangedFile{"savegame.001", vanished, "File not found"},
        ChangedFile{"savegame.001", emptied, "Input past end of file"},
        ChangedFile{"savegame.001", halved, "Input past end of file"},
        ChangedFile{"savegame.001", folder_in_its_place, "Bad file mode"},
        ChangedFile{"savegame.001", pipe_in_its_place, "Bad file mode"},
        ChangedFile{"savegame.001", grown_huge, "Bad file mode"}, ChangedFile{"savegame.001", read_only, nullptr},
        ChangedFile{"robostat.001", vanished, "File not found"}, ChangedFile{"robostat.001", emptied, "Bad file mode"},
        ChangedFile{"robostat.001", halved, "Bad file mode"},
        ChangedFile{"robostat.001", folder_in_its_place, "Bad file mode"},
        ChangedFile{"robostat.001", pipe_in_its_place, "Bad file mode"},
        ChangedFile{"robostat.001", grown_huge, "Bad file mode"}, ChangedFile{"tankn.001", vanished, "File not found"},
        ChangedFile{"tankn.001", emptied, "Bad file mode"}, ChangedFile{"tankn.001", halved, "Bad file mode"},
        ChangedFile{"tankn.001", folder_in_its_place, "Bad file mode"},
        ChangedFile{"tankn.001", pipe_in_its_place, "Bad file mode"},
        ChangedFile{"tankn.001", grown_huge, "Bad file mode"}, ChangedFile{"menu01.123", halved, "Bad file mode"},
        // The level file is only read: a missing or short one reads as empty rooms.
        ChangedFile{"levels.001", vanished, nullptr}, ChangedFile{"levels.001", halved, nullptr},
        ChangedFile{"levels.001", folder_in_its_place, "Bad file mode"},
        ChangedFile{"levels.001", pipe_in_its_place, "Bad file mode"}, ChangedFile{"levels.001", read_only, nullptr}),
    [](const auto& test_case) { return changed_file_name(test_case.param); });

}  // namespace
}  // namespace krz::test
