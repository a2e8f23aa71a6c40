// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/faults/changed_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <filesystem>

#include "machine/program_main.h"

namespace krz::test {

// Names a kind of file change, carries it out on disk and checks how the run after it ended. A
// test applies the change between two runs, then hands the second run's end and the same case to
// the check; the names serve test names and printed cases.
const char* change_name(FileChange change) {
    switch (change) {
    case FileChange::vanished: return "vanished";
    case FileChange::emptied: return "emptied";
    case FileChange::halved: return "halved";
    case FileChange::folder_in_its_place: return "folder";
    case FileChange::pipe_in_its_place: return "pipe";
    case FileChange::grown_huge: return "huge";
    case FileChange::read_only: return "read_only";
    }
    return "";
}

void apply_change(const std::string& file, FileChange change) {
    namespace fs = std::filesystem;
    switch (change) {
    case FileChange::vanished: fs::remove(file); break;
    case FileChange::emptied: fs::resize_file(file, 0); break;
    // Whole division: a file of 7 bytes keeps 3.
    case FileChange::halved: fs::resize_file(file, fs::file_size(file) / 2); break;
    case FileChange::folder_in_its_place:
        fs::remove(file);
        // Makes the outer folder too, which needs the file gone first. The inner one keeps it from
        // being empty, so a plain remove fails on it.
        fs::create_directories(file + "/inside");
        break;
    case FileChange::pipe_in_its_place:
        fs::remove(file);
        ::mkfifo(file.c_str(), 0644);
        break;
    case FileChange::grown_huge:
        // The shift is done in uintmax_t because 2^31 does not fit a 32-bit int.
        fs::resize_file(file, std::uintmax_t{2} << 30);  // sparse
        break;
    case FileChange::read_only:
        // Replaces the whole mode, leaving 0444.
        fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        break;
    }
}

void PrintTo(const ChangedFile& changed, std::ostream* out) {
    *out << changed.file << " " << change_name(changed.change) << " -> "
         << (changed.failure != nullptr ? changed.failure : "goes on");
}

std::string changed_file_name(const ChangedFile& changed) {
    std::string name = std::string(changed.file) + "_" + change_name(changed.change);
    for (char& c : name) {
        // GoogleTest takes only letters, digits and underscores in parameter names: levels.001
        // vanished becomes levels_001_vanished. The cast matters because isalnum is undefined for
        // negative char values.
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

void expect_run_meets(const ProcessEnd& end, const ChangedFile& changed) {
    if (changed.failure != nullptr) {
        expect_failure(end, changed.failure, changed.place());
    } else {
        EXPECT_EQ(end.status, exit_script_ended) << "signal " << end.signal << ": " << end.errors;
    }
}

}  // namespace krz::test
