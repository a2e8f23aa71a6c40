// SPDX-License-Identifier: GPL-3.0-or-later
#include "machine/standard_streams.h"

#include <cstdio>

namespace krz {

// Both functions pass fwrite the view's length, so no terminator is needed and embedded NULs are
// written.
void write_standard_output(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void write_standard_error(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); }

}  // namespace krz
