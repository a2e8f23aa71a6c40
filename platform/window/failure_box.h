// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A failure that ends a program started without a terminal (from a desktop
// menu) goes to a standard error that nobody reads, so it is also shown in a
// message box. Only the window platform shows one: a run under a script
// never does, and never needs SDL for it.

#include <string>
#include <string_view>

namespace krz {

// Shows the box; SDL's simple message box, unless a test gives its own.
using FailureBoxShow = void (*)(const std::string& title, const std::string& text);

// Neither standard input nor standard error is a terminal.
bool started_without_terminal();

// The failure line of the program, in a box, when it was started without a
// terminal.
void show_failure_box(std::string_view program_name, std::string_view line);

// The same with the decision and the showing given: what the box gets is
// the title "Korvanth" and the text "PROGRAM: LINE".
void show_failure_box(std::string_view program_name, std::string_view line, bool without_terminal, FailureBoxShow show);

}  // namespace krz
