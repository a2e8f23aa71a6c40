// Picks the driver: the headless script driver when KRZ_SCRIPT names a script,
// otherwise the window driver.

#include <cstdlib>
#include <iostream>

#include "platform/headless/headless_driver.h"
#include "platform/window/failure_box.h"
#include "platform/window/window_driver.h"

namespace krz {

std::unique_ptr<Driver> make_driver(std::string_view program_name, const WindowChoices& window) {
    if (const char* script_file = std::getenv("KRZ_SCRIPT")) return load_script_driver(program_name, script_file);
    std::string error;
    auto driver = make_window_driver(program_name, error, window);
    if (!driver) {
        std::cerr << program_name << ": " << error << "\n";
        show_failure_box(program_name, error);
    }
    return driver;
}

}  // namespace krz
