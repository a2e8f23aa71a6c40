// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What `korvanth` is asked to do:
//
//   korvanth [--fullscreen | --window] [EPISODE]   the game of the episode
//   korvanth edit [EPISODE]                        the editor in its folder
//   korvanth convert [EPISODE]                     the converter in its folder
//   korvanth --help | --version
//
// EPISODE is 1, 2 or 3 (1 when left out).

#include <iosfwd>
#include <string>
#include <vector>

namespace krz::launcher {

inline constexpr int first_episode = 1;
inline constexpr int last_episode = 3;

struct Launch {
    bool run = true;  // false: answered here (help, version, a bad argument), status says how
    int status = 0;
    int episode = first_episode;
    std::string program;                 // "krz2", "krzedit", "grfconv"
    std::vector<std::string> arguments;  // handed on after the program's name
};

// Reads the arguments after the launcher's name; the help and the version go
// to out, a bad argument one line to errors and status 2.
Launch read_command_line(int argc, const char* const* argv, std::ostream& out, std::ostream& errors);

}  // namespace krz::launcher
