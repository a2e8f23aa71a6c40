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

std::unique_ptr<Driver> make_driver(std::string_view program_name) {
    const char* script_file = std::getenv("KRZ_SCRIPT");
    std::string error;
    if (script_file == nullptr) {
        auto driver = make_window_driver(program_name, error);
        if (!driver) std::cerr << program_name << ": " << error << "\n";
        return driver;
    }
    std::error_code ignored;
    std::ifstream in(script_file, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.is_open() || in.bad() || std::filesystem::is_directory(script_file, ignored)) {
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
