// SPDX-License-Identifier: GPL-3.0-or-later
// The converter on a disk that cannot hold its image file, and with its
// files gone, shortened or turned into folders between runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "machine/files.h"
#include "machine/program_main.h"
#include "tests/converter/converter_run.h"
#include "tests/faults/changed_files.h"
#include "tests/faults/fixture_files.h"
#include "tests/faults/program_process.h"

namespace krz::test {
namespace {

// ---- a full disk ----

// The converter's image file failing at its first byte, inside its block and
// on its last byte: the previous image and size files stay as they were.
class ConverterSaveOnAFullDisk : public ::testing::TestWithParam<rlim_t> {};

TEST_P(ConverterSaveOnAFullDisk, StopsWithDiskFullAndKeepsThePreviousFiles) {
    ScratchDir dir;
    write_file("tank.gif", small_gif());
    write_file("tankn.grf", "the previous image file");
    write_file("tankn.siz", "1234\r\n");
    const std::vector<std::string> names = folder_names();

    const ProcessEnd end = run_program_process(GRFCONV_PATH, converter_script({}), GetParam());
    expect_failure(end, "Disk full", "tankn.grf");
    EXPECT_EQ(read_text("tankn.grf"), "the previous image file");
    EXPECT_EQ(read_text("tankn.siz"), "1234\r\n");
    EXPECT_EQ(folder_names(), names) << "a temporary file was left behind";
}

// A 50 x 50 crop saves 2 x 1580 data bytes: a file of 3167.
INSTANTIATE_TEST_SUITE_P(Limits, ConverterSaveOnAFullDisk, ::testing::Values(0, 100, 3166));

// ---- names with a path ----

// Every file is a bare name in the current folder: a typed name that reaches
// out of it is refused, and nothing is read, created or written outside.
TEST(TypedNames, WithAPathAreRefusedAndNothingIsWrittenOutsideTheFolder) {
    ScratchDir outer;
    write_file("tank.gif", small_gif());
    std::filesystem::create_directory("inside");
    std::filesystem::current_path("inside");
    write_file("tank.gif", small_gif());
    for (const char* input : {"../tank", "tank"}) {
        ConverterScript script;
        script.input_name = input;
        script.output_name = "../stolen";
        const ProcessEnd end = run_program_process(GRFCONV_PATH, converter_script(script));
        expect_failure(end, "Bad file name", std::string(input) == "tank" ? "../stolen.grf" : "../tank.gif");
    }
    std::filesystem::current_path(outer.path());
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"inside", "tank.gif"}));
}

// ---- files changed between runs ----

// A first run converts the picture; then the picture, or a file the
// converter writes, changes before the next run converts again.
class ConverterFileChangedBetweenRuns : public ::testing::TestWithParam<ChangedFile> {};

TEST_P(ConverterFileChangedBetweenRuns, EndsInTheFailureOfThatFile) {
    ScratchDir dir;
    write_file("tank.gif", small_gif());
    const ProcessEnd converted = run_program_process(GRFCONV_PATH, converter_script({}));
    ASSERT_EQ(converted.status, exit_ended) << converted.errors;

    const ChangedFile& changed = GetParam();
    apply_change(changed.file, changed.change);
    const ProcessEnd end =
        run_program_process(GRFCONV_PATH, converter_script({}), std::nullopt, changed.change == FileChange::read_only);
    expect_run_meets(end, changed);
}

using enum FileChange;
INSTANTIATE_TEST_SUITE_P(Files, ConverterFileChangedBetweenRuns,
                         // A missing or empty picture reads as no GIF: the converter says so and stops.
                         ::testing::Values(ChangedFile{"tank.gif", vanished, "Not a GIF: STOP", "stop_program"},
                                           ChangedFile{"tank.gif", emptied, "Not a GIF: STOP", "stop_program"},
                                           // Cut short, the raster reads as zeros until the code table overflows.
                                           ChangedFile{"tank.gif", halved, "Subscript out of range", "decode"},
                                           ChangedFile{"tank.gif", folder_in_its_place, "Bad file mode"},
                                           ChangedFile{"tank.gif", pipe_in_its_place, "Bad file mode"},
                                           // Where a file goes: a folder or a pipe is no file to replace.
                                           ChangedFile{"tankn.grf", folder_in_its_place, "Bad file mode"},
                                           ChangedFile{"tankn.siz", folder_in_its_place, "Bad file mode"},
                                           ChangedFile{"tankn.grf", pipe_in_its_place, "Bad file mode"},
                                           ChangedFile{"tankn.grf", read_only, "Permission denied"}),
                         [](const auto& test_case) { return changed_file_name(test_case.param); });

}  // namespace
}  // namespace krz::test
