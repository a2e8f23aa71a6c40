// SPDX-License-Identifier: GPL-3.0-or-later
#include "machine/sibling_programs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

namespace krz {

// The folder comes from resolving the /proc/self/exe link, and a candidate program is tested
// through stat, which follows links, before execv replaces the process image.
std::filesystem::path own_folder() {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return self.parent_path();
}

bool is_executable_file(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

void exec_program(const std::filesystem::path& path, const std::vector<std::string>& arguments) {
    std::vector<char*> pointers;
    pointers.reserve(arguments.size() + 1);
    // execv does not change the strings, so the cast only fits its signature; the pointers borrow
    // from arguments.
    for (const std::string& argument : arguments) pointers.push_back(const_cast<char*>(argument.c_str()));
    pointers.push_back(nullptr);
    ::execv(path.c_str(), pointers.data());
}

}  // namespace krz
