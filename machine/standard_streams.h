// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Lines for standard output and standard error, written through the C
// library's streams. The programs use no C++ standard streams: <iostream>
// sets up the C++ locale at every start, which costs a headless run to its
// title about a tenth of its time.

#include <string_view>

namespace krz {

// Writes the text whole to standard output (buffered until flushed or the end).
void write_standard_output(std::string_view text);
// Writes the text whole to standard error (unbuffered: at once).
void write_standard_error(std::string_view text);

}  // namespace krz
