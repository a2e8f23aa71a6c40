// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one entry harness: picks the driver, runs a program, shows a failure,
// ends or hands over.
//
// Exit statuses: 0 when the program ended itself (or answered --help or
// --version), 1 after the failure path, 2 when the driver could not start or
// an argument was refused, 3 when the script ran out or met `end`.

#include <string>
#include <string_view>

#include "machine/driver.h"
#include "machine/program_arguments.h"

namespace krz {

struct Machine;
using Program = void (*)(Machine&);

inline constexpr int exit_ended = 0;
inline constexpr int exit_failed = 1;
inline constexpr int exit_no_driver = 2;
inline constexpr int exit_script_ended = 3;

struct RunOutcome {
    int status = exit_ended;
    std::string hand_over_path;  // set when the program handed over
    std::string failure_line;    // after the failure path: the line standard error got
};

// Runs the program on the driver in this process and reports how it ended;
// a failure goes through the failure screen (text, place, "Hit any key to
// return to system", a key wait) and to standard error. When final_screen
// is given it receives the screen as the program left it (for tests). A
// program that ended itself then gives the display back to the console: the
// driver is shut down in mode 0. start_room is the game's --room.
RunOutcome run_on_driver(Program program, Driver& driver, struct Screen* final_screen = nullptr, int start_room = 0);

// main() of every program: the arguments answered (--help, --version, a bad
// one ends it here), the driver made, run_on_driver, then exec the program
// handed over to (with the rest of the script) or return the status. A
// failure's line is also handed to the driver's tell_failure. The
// driver comes from the platform's make_driver, named here at each program's
// main, so that its executable links the platform and the machine needs none.
int program_main(const ProgramInfo& info, Program program, int argc, const char* const* argv,
                 DriverMaker make = make_driver);

}  // namespace krz
