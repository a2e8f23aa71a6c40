// SPDX-License-Identifier: GPL-3.0-or-later
#include "machine/machine.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>

#include "machine/driver.h"
#include "machine/failure.h"
#include "machine/files.h"
#include "machine/sibling_programs.h"

namespace krz {

namespace {

// std::round, halves away from zero, from operations the compiler inlines:
// std::round is a call into libm, and loading libm costs every start of a
// program more than all the rest of its dynamic linking.
double round_half_away(double value) {
    const double whole = std::trunc(value);
    return std::fabs(value - whole) >= 0.5 ? whole + std::copysign(1.0, value) : whole;
}

}  // namespace

float timer_seconds(Machine& machine) {
    const double hundredths = round_half_away(machine.driver.clock_seconds() * 100.0);
    return static_cast<float>(hundredths / 100.0);
}

void beep(Machine& machine) { machine.driver.beep(); }

void asks(Machine& machine, Waiting waiting, std::span<const Choice> choices) {
    machine.driver.asks({waiting, choices});
}

void name_window(Machine& machine, std::string_view title) { machine.driver.name_window(title); }

void pace_tick(Machine& machine, double period_seconds) { machine.driver.pace(machine, period_seconds); }

void run_program(Machine&, std::string_view program) {
    // A bare name only: nothing may lead out of the folder.
    const auto folder = own_folder();
    if (!is_bare_name(program) || folder.empty()) fail(failure_text::file_not_found, program);
    // Programs here carry no extension of their own, so the name is the file name.
    const auto path = folder / std::string(program);
    if (!is_executable_file(path)) fail(failure_text::file_not_found, program);
    throw ProgramHandOver{std::string(program), path.string()};
}

void end_program(Machine& machine) {
    machine.driver.keep_files();
    throw ProgramEnd{};
}

void stop_program(Machine&, std::string_view reason) { throw Failure(failure_text::stop, "stop_program", reason); }

}  // namespace krz
