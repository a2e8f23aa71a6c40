// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editor's picture set: loading it and finding the picture of a cell code.

#include "editor/editor_state.h"

namespace krz::editor {

// The 25 episode pictures (block name + ".001", ".002" or ".003"), then
// "title1.123" and "title2.123". A missing file stops the program with
// "File not found"; a picture too large for its storage with "Bad file mode".
void load_editor_pictures(PictureSet& pictures, int episode);

// The picture drawn for a cell code, or null for 0 and for every code
// outside 1..18.
const ImageStorage* cell_picture(const PictureSet& pictures, int code);

}  // namespace krz::editor
