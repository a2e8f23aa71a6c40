// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The programs of the system stand side by side in one folder. Finding that
// folder and starting a program from it (by exec, with no shell) is shared
// by run_program's hand-over and the launcher.

#include <filesystem>
#include <string>
#include <vector>

namespace krz {

// The folder of the running executable, from the kernel's own record of it:
// neither the current directory nor PATH has a say. Empty when unknown.
std::filesystem::path own_folder();

// A regular file that may be executed.
bool is_executable_file(const std::filesystem::path& path);

// Replaces this process by the program at path, handed the arguments (the
// first is the program's own name); no shell. Returns only when the exec
// failed, with errno telling why.
void exec_program(const std::filesystem::path& path, const std::vector<std::string>& arguments);

}  // namespace krz
