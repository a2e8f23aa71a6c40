// SPDX-License-Identifier: GPL-3.0-or-later
// Loading a script file into the headless driver, for every driver picker.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "machine/file_steps.h"
#include "machine/standard_streams.h"
#include "platform/headless/headless_driver.h"

namespace krz {

namespace {

// The whole file (a folder is no script); read with the system's own calls,
// as no C++ file stream is made in a program's start.
bool read_script(const char* file, std::string& text) {
    const FileDescriptor fd(::open(file, O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (!fd.is_open() || ::fstat(fd.get(), &info) != 0 || S_ISDIR(info.st_mode)) return false;
    char chunk[8192];
    for (;;) {
        const ssize_t got = ::read(fd.get(), chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        text.append(chunk, static_cast<std::size_t>(got));
    }
}

}  // namespace

std::unique_ptr<HeadlessDriver> load_script_driver(std::string_view program_name, const char* script_file) {
    std::string text;
    if (!read_script(script_file, text)) {
        write_standard_error(std::string(program_name) + ": cannot read the script " + script_file + "\n");
        return nullptr;
    }
    std::string error;
    auto script = parse_script(text, error);
    if (!script) {
        write_standard_error(std::string(program_name) + ": script " + script_file + ", " + error + "\n");
        return nullptr;
    }
    return std::make_unique<HeadlessDriver>(std::move(*script));
}

}  // namespace krz
