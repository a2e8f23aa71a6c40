// SPDX-License-Identifier: GPL-3.0-or-later
// Picks the driver: the headless script driver when KRZ_SCRIPT names a script,
// otherwise the window driver, from the window module loaded only then.

#include <cstdlib>
#include <string>

#include "machine/standard_streams.h"
#include "platform/headless/headless_driver.h"
#include "platform/native/edge_driver.h"
#include "platform/native/window_module_loader.h"

namespace krz {

std::unique_ptr<Driver> make_driver(std::string_view program_name, const WindowChoices& window) {
    if (const char* script_file = std::getenv("KRZ_SCRIPT")) return load_script_driver(program_name, script_file);
    std::string error;
    WindowModule* module = load_window_module(error);
    std::unique_ptr<WindowEdge> edge(module != nullptr ? module->open_window(program_name, error, window) : nullptr);
    if (!edge) {
        write_standard_error(std::string(program_name) + ": " + error + "\n");
        // Started from a desktop menu, nobody reads standard error: the box
        // tells it too, when the module is there to show one.
        if (module != nullptr) module->show_failure_box(program_name, error);
        return nullptr;
    }
    return driver_over_edge(std::move(edge));
}

}  // namespace krz
