// The converter on a disk that cannot hold its image file, and with its
// files gone, shortened or turned into folders between runs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/files.h"
#include "common/program_main.h"
#include "tests/converter/converter_run.h"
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

}  // namespace
}  // namespace krz::test
