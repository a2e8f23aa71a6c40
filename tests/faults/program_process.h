// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs one of the real programs as a process of its own in the current
// folder, under a script, optionally with a file size limit that makes every
// write beyond it fail as a full disk would.

#include <sys/resource.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace krz::test {

struct ProcessEnd {
    int status = -1;     // the exit status; -1 when a signal ended the process
    int signal = 0;      // that signal
    std::string errors;  // what it wrote to standard error
};

// The script goes to "script.txt" in the current folder. A process still
// running after a minute is ended. With as_other_user, root runs the program
// as nobody, for whom the files and the folder are read-only.
ProcessEnd run_program_process(const std::string& program, const std::string& script,
                               std::optional<rlim_t> file_size_limit = std::nullopt, bool as_other_user = false);

// Expects the failure path: exit status 1 and a line of standard error that is
// the failure text naming the file.
void expect_failure(const ProcessEnd& end, std::string_view text, std::string_view file);

// The names in the current folder, sorted, without the script.
std::vector<std::string> folder_names();

}  // namespace krz::test
