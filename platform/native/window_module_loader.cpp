// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/native/window_module_loader.h"

#include <dlfcn.h>

#include "machine/sibling_programs.h"

namespace krz {

std::filesystem::path window_module_path(const std::filesystem::path& program_folder) {
    // KRZ_WINDOW_MODULE_FROM_BIN: the module's path seen from the programs'
    // folder, the same in the build tree as in the installed one.
    return (program_folder / KRZ_WINDOW_MODULE_FROM_BIN).lexically_normal();
}

WindowModule* load_window_module(std::string& error) {
    const std::filesystem::path folder = own_folder();
    if (folder.empty()) {
        error = "cannot find the window module: the program's own folder is unknown";
        return nullptr;
    }
    const std::filesystem::path path = window_module_path(folder);
    // Never closed: the drivers it makes run its code until the process ends.
    // RTLD_LOCAL keeps its copies of the layers beneath it to itself.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* reason = ::dlerror();
        error = "cannot load the window module (" + std::string(reason != nullptr ? reason : path.string()) + ")";
        return nullptr;
    }
    void* entry = ::dlsym(module, window_module_entry_name);
    if (entry == nullptr) {
        error = "the window module " + path.string() + " has no entry " + window_module_entry_name;
        return nullptr;
    }
    return reinterpret_cast<WindowModuleEntry>(entry)();
}

void show_failure_box_from_module(std::string_view program_name, std::string_view line) {
    std::string error;
    if (WindowModule* module = load_window_module(error)) module->show_failure_box(program_name, line);
}

}  // namespace krz
