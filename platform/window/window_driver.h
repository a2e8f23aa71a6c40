// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window driver on SDL2.

#include <memory>
#include <string>
#include <string_view>

#include "machine/driver.h"

namespace krz {

// Opens the window as chosen (titled with the program's name when no title
// is given); null, with the reason in error, when no display can be opened.
// The program's name also names its screenshots.
std::unique_ptr<Driver> make_window_driver(std::string_view program_name, std::string& error,
                                           const WindowChoices& window = {});

}  // namespace krz
