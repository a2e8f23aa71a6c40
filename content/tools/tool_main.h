// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The frame of a content tool's main(): runs the tool's work and reports any
// failure in one line naming the tool, with exit status 1.

#include <exception>
#include <iostream>
#include <string_view>

#include "machine/failure.h"

namespace krz::content {

template <typename Work>
int run_tool(std::string_view tool, Work&& work) {
    try {
        return work();
    } catch (const krz::Failure& failure) {
        std::cerr << tool << ": " << failure.text() << " (" << failure.where() << ")\n";
    } catch (const std::exception& e) {
        std::cerr << tool << ": " << e.what() << "\n";
    }
    return 1;
}

}  // namespace krz::content
