#pragma once
// The window platform as a module of its own: a shared library that
// make_driver loads only when a window is wanted, so that a headless run never
// maps SDL and its libraries. The module exports one entry, looked up by name.

#include <string>
#include <string_view>

#include "machine/driver.h"

namespace krz {

// Opens the window as make_window_driver does and hands the driver over to
// the caller (who deletes it); null, with the reason in error, when no
// display can be opened.
using WindowModuleEntry = Driver* (*)(std::string_view program_name, std::string& error,
                                      const WindowChoices& window);
inline constexpr const char* window_module_entry_name = "krz_open_window";

}  // namespace krz
