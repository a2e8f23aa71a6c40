// Picks the driver: the headless script driver when KRZ_SCRIPT names a script,
// otherwise the window driver.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include "common/driver/headless_driver.h"
#include "common/driver/window_driver.h"

namespace krz {

namespace {

// Turns the environment into a driver. With KRZ_SCRIPT set, the file is read whole, parsed, and
// its steps are moved into a headless driver; otherwise a window driver is requested. A failure on
// either path prints one line to standard error and returns null, and a bad script never falls
// back to a window.
bool read_script(const char* file, std::string& text) {
    std::error_code error;
    // Opening a directory as a stream can succeed on Linux, so it is ruled out first. A missing
    // path gives false here and fails at the open.
    if (std::filesystem::is_directory(file, error)) return false;
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) return false;
    try {
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure&) {
        return false;
    }
    return !in.bad();
}

}  // namespace

std::unique_ptr<Driver> make_driver(std::string_view program_name, const WindowChoices& window) {
    const char* script_file = std::getenv("KRZ_SCRIPT");
    std::string error;
    // Only an unset variable selects the window; one set to nothing still counts as a script name.
    if (script_file == nullptr) {
        auto driver = make_window_driver(program_name, error, window);
        if (!driver) std::cerr << program_name << ": " << error << "\n";
        return driver;
    }
    std::string text;
    if (!read_script(script_file, text)) {
        std::cerr << program_name << ": cannot read the script " << script_file << "\n";
        return nullptr;
    }
    auto script = parse_script(text, error);
    if (!script) {
        std::cerr << program_name << ": script " << script_file << ", " << error << "\n";
        return nullptr;
    }
    return std::make_unique<HeadlessDriver>(std::move(*script));
}

}  // namespace krz
