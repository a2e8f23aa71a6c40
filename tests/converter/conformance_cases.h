// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The ImageMagick pictures that both the core and the whole program are
// checked on: 2, 4, 16 and 256 colours, interlaced or not, odd widths,
// larger than the screen, and files under and over 32,000 bytes.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/converter/gif_bytes.h"

namespace krz::test {

struct ConformanceCase {
    std::string name;
    std::string arguments;  // for convert, before the output file
    int colours;
    // When set, a second picture's image follows the first in the same file,
    // making the file longer than 32,000 bytes.
    std::string second_image_arguments;
    bool past_file_limit = false;  // the raster reaches file position 32000
};

// Test names show the case by its name.
inline void PrintTo(const ConformanceCase& c, std::ostream* out) { *out << c.name; }

const std::vector<ConformanceCase>& conformance_cases();
// The cases whose picture is drawn (and can be cropped).
std::vector<ConformanceCase> cases_within_file_limit();

// The case's file; nothing when ImageMagick is missing.
std::optional<Bytes> make_conformance_file(const ConformanceCase& c);

// True when the first image's raster data reaches file position 32000.
bool raster_runs_past_file_limit(const Bytes& file);

}  // namespace krz::test
