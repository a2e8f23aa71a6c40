// SPDX-License-Identifier: GPL-3.0-or-later
// Loading a script file into the headless driver, for every driver picker.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include "platform/headless/headless_driver.h"

namespace krz {

namespace {

bool read_script(const char* file, std::string& text) {
    std::error_code error;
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

std::unique_ptr<HeadlessDriver> load_script_driver(std::string_view program_name, const char* script_file) {
    std::string text;
    if (!read_script(script_file, text)) {
        std::cerr << program_name << ": cannot read the script " << script_file << "\n";
        return nullptr;
    }
    std::string error;
    auto script = parse_script(text, error);
    if (!script) {
        std::cerr << program_name << ": script " << script_file << ", " << error << "\n";
        return nullptr;
    }
    return std::make_unique<HeadlessDriver>(std::move(*script));
}

}  // namespace krz
