// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finds and loads the window module (platform/window/window_module.h) at its
// place relative to the running executable, so that the tree, built or
// installed, works wherever it lies.

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/window/window_module.h"

namespace krz {

// Where the module lies for the executable in the given folder.
std::filesystem::path window_module_path(const std::filesystem::path& program_folder);

// The module; it stays loaded for the process's life (the drivers it makes
// run its code) and a second call finds it loaded. Null, with the reason in
// error, when it cannot be found or loaded.
WindowModule* load_window_module(std::string& error);

// The failure line in the window platform's message box, when the program
// was started without a terminal; nothing when the module cannot be loaded
// (standard error, which has the line, is all there is then).
void show_failure_box_from_module(std::string_view program_name, std::string_view line);

}  // namespace krz
