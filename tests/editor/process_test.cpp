// SPDX-License-Identifier: GPL-3.0-or-later
// Scenarios that need krzedit as a process of its own: starting the
// converter beside it, and a save that the disk cannot hold (more full-disk
// cases of every program are in tests/faults).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "machine/files.h"
#include "tests/editor/editor_fixture.h"
#include "tests/faults/program_process.h"

namespace krz::test {
namespace {

namespace fs = std::filesystem;

// krzedit copied alone into a folder of its own.
fs::path lone_editor() {
    fs::create_directory("bin");
    const fs::path editor = fs::absolute("bin/krzedit");
    fs::copy_file(KRZEDIT_PATH, editor);
    return editor;
}

TEST(ConverterCommand, WithNoConverterBesideTheEditorFails) {
    ScratchDir dir;
    write_editor_pictures(1);
    const ProcessEnd end = run_program_process(lone_editor(), start_editor() + menu_choice("G"));
    EXPECT_EQ(end.status, exit_failed);
    EXPECT_NE(end.errors.find("File not found"), std::string::npos) << end.errors;
}

TEST(ConverterCommand, StartsTheProgramBesideTheEditor) {
    ScratchDir dir;
    write_editor_pictures(1);
    const fs::path editor = lone_editor();
    write_file("bin/grfconv", "#!/bin/sh\necho started > converter_ran.txt\n");
    fs::permissions("bin/grfconv", fs::perms::owner_all);
    // A grfconv in the current folder is never the one started.
    write_file("grfconv", "#!/bin/sh\necho wrong > wrong_converter_ran.txt\n");
    fs::permissions("grfconv", fs::perms::owner_all);
    const ProcessEnd end = run_program_process(editor, start_editor() + menu_choice("g"));
    EXPECT_EQ(end.status, 0) << end.errors;
    EXPECT_EQ(read_text("converter_ran.txt"), "started\n");
    EXPECT_FALSE(fs::exists("wrong_converter_ran.txt"));
}

// The file ends inside room 55, in front of row 5, and may not grow: the save
// fails on row 5 with "Disk full" and stops, and the file is as it was.
TEST(FailedSave, StopsWithDiskFullLeavingTheFileAsItWas) {
    ScratchDir dir;
    write_editor_pictures(1);
    const std::size_t length = static_cast<std::size_t>(record_number(55, 5, 1) - 1) * record_length;
    std::vector<std::uint8_t> stored(length, 0);
    for (int room = 1; room <= 54; ++room) {
        for (int cell = 0; cell < records_per_room; ++cell) {
            stored[static_cast<std::size_t>((room - 1) * records_per_room + cell) * record_length] = 1;
        }
    }
    std::fill(stored.begin() + static_cast<std::ptrdiff_t>((record_number(55, 1, 1) - 1) * record_length), stored.end(),
              0xAB);
    write_file("levels.001", stored);

    const ProcessEnd end =
        run_program_process(lone_editor(), open_room_editor() + keys("right") + typed("K") + typed("S"), length);
    EXPECT_EQ(end.status, exit_failed);
    EXPECT_NE(end.errors.find("Disk full"), std::string::npos) << end.errors;
    // A room lands whole or not at all: nothing of it was written.
    EXPECT_EQ(read_file("levels.001"), stored);
}

}  // namespace
}  // namespace krz::test
