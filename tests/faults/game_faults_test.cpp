// SPDX-License-Identifier: GPL-3.0-or-later
// The game on a disk that cannot hold its saved game, and with its files
// gone, shortened or turned into folders between runs.

#include <gtest/gtest.h>

#include <filesystem>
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

// ---- where the save goes ----

// A first run saves; then a file of the slot, or the intent record's name,
// changes before the next run saves again. A folder or a named pipe where a
// file of the slot goes is "Bad file mode", a read-only file "Permission
// denied", each naming the player's file and leaving the slot as it was;
// what stands at the record's name is set aside at the start, and the save
// goes on.
class GameSaveWhereAFileChanged : public ::testing::TestWithParam<ChangedFile> {};

TEST_P(GameSaveWhereAFileChanged, FailsNamingThePlayersFileOrSaves) {
    ScratchDir dir;
    write_game_pictures(1);
    write_game_room(1, start_room, {});
    const std::string save = start_new_game() + quit_and_answer("y") + wait_polls(3);
    ASSERT_EQ(run_program_process(KRZ1_PATH, key_line("1") + wait_polls(1) + key_line("space") + wait_polls(2) +
                                                 key_line("right") + wait_ticks(3) + quit_and_answer("y"))
                  .status,
              exit_ended);
    const ChangedFile& changed = GetParam();
    std::vector<std::uint8_t> slot[2] = {read_file("savegame.001"), read_file("robostat.001")};
    apply_change(changed.file, changed.change);
    const std::filesystem::file_type changed_type = std::filesystem::symlink_status(changed.file).type();
    const ProcessEnd end = run_program_process(KRZ1_PATH, save, std::nullopt, changed.change == FileChange::read_only);
    if (changed.failure == nullptr) {
        EXPECT_EQ(end.status, exit_ended) << end.errors;
        EXPECT_EQ(read_text("savegame.001"), "55\r\n70\r\n75\r\n1\r\n1\r\n1\r\n1\r\n123\r\n");
        EXPECT_TRUE(std::filesystem::exists(".krz-bad-pair-savegame.001")) << "set aside, not removed";
        return;
    }
    expect_failure(end, changed.failure, changed.place());
    EXPECT_EQ(end.errors.find(".krz-"), std::string::npos) << end.errors;
    // The slot as it was: the changed file still what it was made, the other one's bytes.
    const char* files[2] = {"savegame.001", "robostat.001"};
    for (int i = 0; i < 2; ++i) {
        if (std::string_view(files[i]) == changed.file) {
            EXPECT_EQ(std::filesystem::symlink_status(files[i]).type(), changed_type);
        } else {
            EXPECT_EQ(read_file(files[i]), slot[i]);
        }
    }
    for (const std::string& name : folder_names()) EXPECT_FALSE(name.starts_with(".krz-")) << name << " left";
}

using enum FileChange;
INSTANTIATE_TEST_SUITE_P(Files, GameSaveWhereAFileChanged,
                         ::testing::Values(ChangedFile{"savegame.001", folder_in_its_place, "Bad file mode"},
                                           ChangedFile{"savegame.001", pipe_in_its_place, "Bad file mode"},
                                           ChangedFile{"savegame.001", read_only, "Permission denied"},
                                           ChangedFile{"robostat.001", folder_in_its_place, "Bad file mode"},
                                           ChangedFile{"robostat.001", pipe_in_its_place, "Bad file mode"},
                                           ChangedFile{".krz-pair-savegame.001", folder_in_its_place, nullptr},
                                           ChangedFile{".krz-pair-savegame.001", pipe_in_its_place, nullptr}),
                         [](const auto& test_case) { return changed_file_name(test_case.param); });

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
        ChangedFile{"levels.001", pipe_in_its_place, "Bad file mode"}, ChangedFile{"levels.001", read_only, nullptr},
        // Far longer than the 10800 records and a tail: no level file.
        ChangedFile{"levels.001", grown_huge, "Bad file mode"}),
    [](const auto& test_case) { return changed_file_name(test_case.param); });

}  // namespace
}  // namespace krz::test
