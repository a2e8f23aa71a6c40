// SPDX-License-Identifier: GPL-3.0-or-later
// The editor on a disk that cannot hold its level file, and with its files
// gone, shortened or turned into folders between runs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "episode/level_file.h"
#include "machine/files.h"
#include "machine/program_main.h"
#include "tests/editor/editor_fixture.h"
#include "tests/faults/changed_files.h"
#include "tests/faults/fixture_files.h"
#include "tests/faults/program_process.h"

namespace krz::test {
namespace {

std::size_t offset_of(int room, int row, int column) {
    return static_cast<std::size_t>(record_number(room, row, column) - 1) * record_length;
}

// ---- a full disk ----

// Saving room 55 in the editor when the disk is full at its first record,
// in its fifth row, or at the start of the file: every record of the other
// rooms keeps all its bytes, and the room's own records keep everything but
// the code the save was writing.
class EditorSaveOnAFullDisk : public ::testing::TestWithParam<std::size_t> {};

TEST_P(EditorSaveOnAFullDisk, StopsWithDiskFullAndKeepsEveryRecordNotBeingWritten) {
    ScratchDir dir;
    write_editor_pictures(1);
    const std::vector<std::uint8_t> level = patterned_level_file();
    write_file("levels.001", level);

    const ProcessEnd end = run_program_process(KRZEDIT_PATH, open_room_editor() + typed("K") + typed("S"), GetParam());
    expect_failure(end, "Disk full", "levels.001");

    const std::vector<std::uint8_t> after = read_file("levels.001");
    ASSERT_EQ(after.size(), level.size());
    const std::size_t room_start = offset_of(55, 1, 1);
    const std::size_t room_end = offset_of(56, 1, 1);
    for (std::size_t i = 0; i < level.size(); ++i) {
        const bool code_byte = i >= room_start && i < room_end && i % record_length < 2;
        if (!code_byte && after[i] != level[i]) {
            ADD_FAILURE() << "byte " << i << " of record " << i / record_length + 1 << " changed";
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Limits, EditorSaveOnAFullDisk, ::testing::Values(offset_of(55, 1, 1), offset_of(55, 5, 1), 0));

// Initialising the episode with the disk full: each room lands whole or not
// at all. A file that cannot be copied once more is left as it was; a new
// file that may grow only so far holds every room before the one that did
// not fit, cleared, and nothing of that one.
class LevelInitialisationOnAFullDisk : public ::testing::TestWithParam<std::size_t> {};

TEST_P(LevelInitialisationOnAFullDisk, StopsWithDiskFullAndKeepsEveryRoomWholeOrUntouched) {
    ScratchDir dir;
    write_editor_pictures(1);
    const std::vector<std::uint8_t> level = patterned_level_file();
    write_file("levels.001", level);
    const std::size_t limit = GetParam();

    const ProcessEnd end =
        run_program_process(KRZEDIT_PATH, start_editor() + menu_choice("I") + typed("y") + keys("enter"), limit);
    expect_failure(end, "Disk full", "levels.001");
    EXPECT_EQ(read_file("levels.001"), level);
}

INSTANTIATE_TEST_SUITE_P(Limits, LevelInitialisationOnAFullDisk,
                         ::testing::Values(0, offset_of(50, 1, 1), offset_of(50, 3, 7) + 2));

TEST(LevelInitialisationOfANewFileOnAFullDisk, KeepsTheRoomsBeforeTheOneThatDidNotFit) {
    ScratchDir dir;
    write_editor_pictures(1);
    const ProcessEnd end = run_program_process(
        KRZEDIT_PATH, start_editor() + menu_choice("I") + typed("y") + keys("enter"), offset_of(50, 3, 7) + 2);
    expect_failure(end, "Disk full", "levels.001");
    EXPECT_EQ(read_file("levels.001"), std::vector<std::uint8_t>(offset_of(50, 1, 1) - record_length + 4, 0));
}

// ---- files changed between runs ----

// A first run saves room 55 with a code placed; then one file the editor
// reads changes before the next run opens the room again, changes it and
// saves it.
class EditorFileChangedBetweenRuns : public ::testing::TestWithParam<ChangedFile> {};

TEST_P(EditorFileChangedBetweenRuns, EndsInTheFailureOfThatFileOrEditsOn) {
    ScratchDir dir;
    write_editor_pictures(1);
    const ProcessEnd saved = run_program_process(KRZEDIT_PATH, open_room_editor() + typed("1") + typed("S"));
    ASSERT_EQ(saved.status, exit_script_ended) << saved.errors;

    const ChangedFile& changed = GetParam();
    apply_change(changed.file, changed.change);
    const ProcessEnd end =
        run_program_process(KRZEDIT_PATH, open_room_editor() + keys("right") + typed("2") + typed("S"), std::nullopt,
                            changed.change == FileChange::read_only);
    expect_run_meets(end, changed);
}

using enum FileChange;
INSTANTIATE_TEST_SUITE_P(Files, EditorFileChangedBetweenRuns,
                         ::testing::Values(ChangedFile{"levels.001", vanished, nullptr},
                                           ChangedFile{"levels.001", halved, nullptr},
                                           ChangedFile{"levels.001", folder_in_its_place, "Bad file mode"},
                                           ChangedFile{"levels.001", pipe_in_its_place, "Bad file mode"},
                                           // A sparse 2 GiB file: refused at once, never copied.
                                           ChangedFile{"levels.001", grown_huge, "Bad file mode"},
                                           // Read, edited, and refused where it would be written.
                                           ChangedFile{"levels.001", read_only, "Permission denied"},
                                           ChangedFile{"sqwall01.001", vanished, "File not found"},
                                           ChangedFile{"sqwall01.001", emptied, "Bad file mode"},
                                           ChangedFile{"sqwall01.001", halved, "Bad file mode"},
                                           ChangedFile{"sqwall01.001", folder_in_its_place, "Bad file mode"},
                                           ChangedFile{"sqwall01.001", pipe_in_its_place, "Bad file mode"},
                                           ChangedFile{"sqwall01.001", grown_huge, "Bad file mode"},
                                           ChangedFile{"title2.123", halved, "Bad file mode"}),
                         [](const auto& test_case) { return changed_file_name(test_case.param); });

}  // namespace
}  // namespace krz::test
