#include "common/machine.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>

#include "common/driver/driver.h"
#include "common/failure.h"
#include "common/files.h"

namespace krz {

float timer_seconds(Machine& machine) {
    const double hundredths = std::round(machine.driver.clock_seconds() * 100.0);
    return static_cast<float>(hundredths / 100.0);
}

void beep(Machine& machine) { machine.driver.beep(); }

void pace_tick(Machine& machine, double period_seconds) { machine.driver.pace(machine, period_seconds); }

namespace {

// The folder of the running executable, from the kernel's own record of it:
// neither the current directory nor PATH has a say.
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

}  // namespace

void run_program(Machine&, std::string_view program) {
    // A bare name only: nothing may lead out of the folder.
    const auto folder = own_folder();
    if (!is_bare_name(program) || folder.empty()) fail(failure_text::file_not_found, program);
    // Programs here carry no extension of their own, so the name is the file name.
    const auto path = folder / std::string(program);
    if (!is_executable_file(path)) fail(failure_text::file_not_found, program);
    throw ProgramHandOver{std::string(program), path.string()};
}

void end_program(Machine&) { throw ProgramEnd{}; }

void stop_program(Machine&, std::string_view reason) { throw Failure(failure_text::stop, "stop_program", reason); }

}  // namespace krz
