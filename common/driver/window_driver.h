#pragma once
// The window driver on SDL2.

#include <memory>
#include <string>
#include <string_view>

#include "common/driver/driver.h"

namespace krz {

// Opens a window titled with the program's name; null, with the reason in
// error, when no display can be opened.
std::unique_ptr<Driver> make_window_driver(std::string_view title, std::string& error);

}  // namespace krz
