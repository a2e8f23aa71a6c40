// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's side of the window module's edge (window_module.h): a Driver
// over the module's WindowEdge that throws again what the module's side caught.

#include <memory>

#include "machine/driver.h"
#include "platform/window/window_module.h"

namespace krz {

std::unique_ptr<Driver> driver_over_edge(std::unique_ptr<WindowEdge> edge);

}  // namespace krz
