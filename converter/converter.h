// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// grfconv: turns a GIF87a picture into an image file and its size file.

namespace krz {
struct Machine;
}  // namespace krz

namespace krz::converter {

// The whole run: names, reading and drawing, crop, capture and save, view.
[[noreturn]] void run_converter(Machine& machine);

}  // namespace krz::converter
