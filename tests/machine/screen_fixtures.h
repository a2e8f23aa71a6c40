// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small helpers shared by the screen, text, drawing and image tests.

#include <string>

#include "machine/failure.h"
#include "machine/screen.h"

namespace krz::test {

// "text in where" of the failure the operation ends in, or "no failure".
template <class F>
std::string failure_of(F&& operation) {
    try {
        operation();
    } catch (const krz::Failure& failure) {
        return failure.text() + " in " + failure.where();
    }
    return "no failure";
}

// A fresh screen switched to the mode.
inline krz::Screen screen_in(int mode) {
    krz::Screen screen;
    krz::set_screen_mode(screen, mode);
    return screen;
}

}  // namespace krz::test
