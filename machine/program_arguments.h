// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The conventional arguments every program answers before it runs: --help,
// --version, for the programs that open a window --fullscreen and --window,
// and for the game an author's --room N. Anything else is refused in one
// line naming it.

#include <iosfwd>
#include <string_view>

#include "machine/driver.h"

namespace krz {

// What a program tells the entry harness about itself.
struct ProgramInfo {
    std::string_view name;          // "krz1": messages, screenshot names
    std::string_view window_title;  // "Korvanth: episode 1"
    std::string_view help;          // usage and the keys in brief, ending in a newline
    bool window_choice = false;     // takes --fullscreen and --window
    bool room_choice = false;       // takes --room N (the game)
};

// The rooms --room may name.
inline constexpr int first_room = 1;
inline constexpr int last_room = 100;

// An argument the program does not take.
inline constexpr int exit_bad_argument = 2;

// The project's one version number, "1.1.0".
std::string_view version_text();

// The one line that refuses an argument: it names the argument (control
// characters shown as "?") and where the help is.
void refuse_argument(std::ostream& errors, std::string_view program_name, std::string_view argument);

struct ArgumentAnswer {
    bool run = true;  // false: the program is not to run, status says how it ended
    int status = 0;
    WindowChoices window;
    int start_room = 0;  // --room N: a new game starts there at once; 0 when not given
};

// The answer to a start with no arguments: run, in a window with the
// program's title.
ArgumentAnswer no_arguments(const ProgramInfo& info);

// Reads the arguments after the program's name. --help writes the program's
// help and the options to out; --version its name and the version; an
// unknown argument one line to errors and exit_bad_argument. Of --fullscreen
// and --window (where the program takes them) the last one given holds, and
// so does the last --room N; a --room without a room from 1 to 100 is refused.
ArgumentAnswer read_arguments(const ProgramInfo& info, int argc, const char* const* argv, std::ostream& out,
                              std::ostream& errors);

}  // namespace krz
