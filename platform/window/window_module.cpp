// The window module's one entry (see window_module.h).

#include "platform/window/window_module.h"

#include <type_traits>

#include "platform/window/window_driver.h"

extern "C" __attribute__((visibility("default"))) krz::Driver* krz_open_window(std::string_view program_name,
                                                                                std::string& error,
                                                                                const krz::WindowChoices& window) {
    return krz::make_window_driver(program_name, error, window).release();
}

// The entry keeps the type the loader casts it to.
static_assert(std::is_same_v<decltype(&krz_open_window), krz::WindowModuleEntry>);
