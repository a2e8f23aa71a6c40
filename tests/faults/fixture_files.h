// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Files the fault tests start from, beyond the programs' own fixtures.

#include <cstdint>
#include <vector>

namespace krz::test {

// A whole level file (10800 records of 128 bytes) in which every byte
// differs from its neighbours, so that any byte a program should not have
// written shows.
std::vector<std::uint8_t> patterned_level_file();

// A 64 x 48, 16-colour GIF87a picture.
std::vector<std::uint8_t> small_gif();

}  // namespace krz::test
