// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Picture sources: a small drawing language, one command a line, that paints
// a canvas in the 16 colour indices. Any value may be a $name looked up in
// the episode's theme (colours, brick sizes...), so one source serves every
// episode in its own look.
//
//   size W H                          canvas of W x H, all colour 0
//   fill X Y W H C                    filled rectangle
//   box X Y W H C                     rectangle outline
//   line X1 Y1 X2 Y2 C                line, both ends included
//   disc CX CY R C / circle CX CY R C filled circle / its outline
//   bevel X Y W H LIGHT DARK          top and left edges LIGHT, bottom and right DARK
//   bricks X Y W H BW BH MORTAR FACE LIGHT DARK
//                                     courses of bricks, every other course shifted by half
//   speckle X Y W H C EVERY SEED      about one pixel in EVERY set to C
//   text X Y FONT SX SY C TEXT        code page 437 text (FONT 8, 14 or 16), pixels scaled SX x SY
//   outline X Y W H C                 black pixels touching a coloured one (not C) become C
//   gradient X Y W H FROM C1 C2 ...   pixels of FROM recoloured in horizontal bands, top to bottom
//   legend CH C                       pixel-art character CH means colour C ("-": leave the pixel)
//   art X Y                           pixel-art rows follow, up to a line "end"
//   recolour A B                      every pixel of A becomes B
//   rotate 90|180|270 / flip h|v      turns or mirrors the whole canvas (90: clockwise)
//   include FILE                      runs another source (path relative to this one)
// Blank lines and lines starting with # are skipped.

#include <map>
#include <string>

#include "content/tools/canvas.h"

namespace krz::content {

using Theme = std::map<std::string, int>;

// "name value" lines (whole numbers); # comments.
Theme read_theme(const std::string& file);

// Throws std::runtime_error with the file and line of the first bad line.
Canvas draw_picture(const std::string& source_file, const Theme& theme);

}  // namespace krz::content
