// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Files that change between two runs of a program: what can become of them,
// and what the next run must meet.

#include <ostream>
#include <string>

#include "tests/faults/program_process.h"

namespace krz::test {

// What can become of a file between two runs. A pipe has no writer; a
// read-only file is run on by a user who may not write it (root runs as
// nobody, in a folder nobody may write).
enum class FileChange { vanished, emptied, halved, folder_in_its_place, pipe_in_its_place, grown_huge, read_only };
const char* change_name(FileChange change);
void apply_change(const std::string& file, FileChange change);

// A case of a file changed between runs and what the next run must meet:
// the failure text naming the file (or the place given), or nullptr when the
// program goes on.
struct ChangedFile {
    const char* file;
    FileChange change;
    const char* failure;
    const char* where = nullptr;
    const char* place() const { return where != nullptr ? where : file; }
};
void PrintTo(const ChangedFile& changed, std::ostream* out);
// For test names: the file and the change, in letters and digits.
std::string changed_file_name(const ChangedFile& changed);

// The failure of the case, or a run that goes on until its script ends.
void expect_run_meets(const ProcessEnd& end, const ChangedFile& changed);

}  // namespace krz::test
