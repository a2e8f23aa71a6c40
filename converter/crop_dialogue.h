// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The converter's dialogue: the two file names before the picture, the crop
// rectangle over it, the image and size files, and the view of the result.

#include <cstdint>

#include "converter/converter_items.h"

namespace krz {
struct Machine;
}  // namespace krz

namespace krz::converter {

// "Input  GIF File Name: " and "Output GRF File Name: ", each taken exactly as
// typed, on rows 1 and 2 of the console.
void ask_file_names(Machine& machine, ConverterItems& items);

// The four crop prompts at row 23 of the picture screen; an answer of more
// than one value is asked again there, so the picture never moves.
void ask_crop_rectangle(Machine& machine, ConverterItems& items);

// N = INT(((L - R + 1) * 2 + 7) / 8) * (T - B + 1) + 1004, from the values as
// typed: enough 16-bit elements for the block of any rectangle at least six
// pixels wide and two high, with room to spare.
std::int64_t storage_count_for(int left, int right, int top, int bottom);

// Captures the rectangle and writes the image file of the whole storage.
void capture_and_save(Machine& machine, ConverterItems& items);

// Shows the saved file alone, writes the size file, waits and ends.
[[noreturn]] void view_and_finish(Machine& machine, ConverterItems& items);

}  // namespace krz::converter
