// SPDX-License-Identifier: GPL-3.0-or-later
// Picks the driver in the browser: a script run when the page set KRZ_SCRIPT
// (the page's ?script= or a test's script), otherwise play on the page.

#include <sys/stat.h>

#include <cstdlib>

#include "platform/web/web_driver.h"

namespace krz {

std::unique_ptr<Driver> make_driver(std::string_view program_name, const WindowChoices&) {
    // The toolchain's system starts with a file mask that takes every
    // permission away, so a file the program made could not be read back.
    ::umask(022);
    const char* script_file = std::getenv("KRZ_SCRIPT");
    if (script_file == nullptr) return make_web_driver();
    auto script = load_script_driver(program_name, script_file);
    if (!script) return nullptr;
    return make_web_script_driver(std::move(script));
}

}  // namespace krz
