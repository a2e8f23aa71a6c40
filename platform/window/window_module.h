// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window platform as a module of its own: a shared library that
// make_driver loads only when a window is wanted, so that a headless run never
// maps SDL and its libraries. The module exports one entry, looked up by name.
//
// No exception crosses the module's edge: the program and the module each
// carry their own C++ runtime, and neither's unwinder can walk the other's
// frames. So the driver comes across as a WindowEdge, whose calls answer what
// would have been thrown, and the program's side throws it again.

#include <string>
#include <string_view>

#include "machine/driver.h"

namespace krz {

// How a call across the edge ended.
enum class EdgeOutcome {
    done,
    window_closed,  // ProgramEnd
    out_of_memory,  // std::bad_alloc
};

// The window driver's calls as they cross the edge (see Driver for each).
class WindowEdge {
public:
    virtual ~WindowEdge() = default;
    virtual EdgeOutcome poll(Machine& machine) noexcept = 0;
    virtual EdgeOutcome clock_seconds(double& seconds) noexcept = 0;
    virtual EdgeOutcome pace(Machine& machine, double period_seconds) noexcept = 0;
    virtual EdgeOutcome beep() noexcept = 0;
    virtual EdgeOutcome asks(const Asking& asking) noexcept = 0;
    virtual EdgeOutcome shut_down(Machine& machine) noexcept = 0;
    virtual EdgeOutcome name_window(std::string_view title) noexcept = 0;
    virtual EdgeOutcome tell_failure(std::string_view line) noexcept = 0;
};

// What the module offers, from its one entry.
class WindowModule {
public:
    // Opens the window as make_window_driver does and hands its edge over to
    // the caller (who deletes it); null, with the reason in error, when no
    // display can be opened.
    virtual WindowEdge* open_window(std::string_view program_name, std::string& error,
                                    const WindowChoices& window) noexcept = 0;
    // show_failure_box of failure_box.h: the line in a message box, when the
    // program was started without a terminal.
    virtual void show_failure_box(std::string_view program_name, std::string_view line) noexcept = 0;

protected:
    ~WindowModule() = default;  // the module's own, never deleted
};

using WindowModuleEntry = WindowModule* (*)() noexcept;
inline constexpr const char* window_module_entry_name = "krz_window_module";

}  // namespace krz
