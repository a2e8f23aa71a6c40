// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The web drivers, for the WebAssembly build in a browser page: the page's
// canvas, keys and bell, with the toolchain's asynchronous unwinding handing
// the browser its turn at polls and paced waits.

#include <memory>
#include <string_view>

#include "platform/headless/headless_driver.h"

namespace krz {

// Keys from the page, the frame on its canvas, the real clock, saved files
// kept in the browser's storage.
std::unique_ptr<Driver> make_web_driver();

// A headless script run inside the page: the script driver decides
// everything (keys, the virtual clock, shots kept by the page), so the
// screens are those of the headless driver; this one only shows them on the
// canvas now and then and hands the browser its turn.
std::unique_ptr<Driver> make_web_script_driver(std::unique_ptr<HeadlessDriver> script);

}  // namespace krz
