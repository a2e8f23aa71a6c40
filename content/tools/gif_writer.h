// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes a canvas as a GIF87a file: one image, the 16 default colours as its
// global colour table, background colour 0, no extension blocks.

#include <string>

#include "content/tools/canvas.h"

namespace krz::content {

// Throws std::runtime_error naming the file when giflib fails.
void write_gif87a(const Canvas& canvas, const std::string& file);

}  // namespace krz::content
