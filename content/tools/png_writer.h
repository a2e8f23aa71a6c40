// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes a canvas as a PNG in the 16 default colours.

#include <string>

#include "content/tools/canvas.h"

namespace krz::content {

// The file is written whole or not at all; throws std::runtime_error naming it.
void write_png(const Canvas& canvas, const std::string& file);

}  // namespace krz::content
