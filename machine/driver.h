// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one interface the platforms implement: the window driver (SDL2), the
// headless script driver and, in the WebAssembly build, the web driver. The
// machine and the programs above it see only this; which platform runs is
// decided by make_driver, which the platform linked into each program defines.

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace krz {

struct Machine;

// What a program waits for, told to the driver before it waits, so that touch
// controls and game controllers offer the right choices.
enum class Waiting {
    play,    // keys as they come: the arrows and the commands of play
    key,     // any key goes on
    choice,  // one of the choices offered: a menu's key, or a question's answer
    line,    // a line to type, ended by Enter
};

// One choice a menu or a question offers: the keys that make it, in the
// order they are pressed ("1"; "y" then Enter), and what it does.
struct Choice {
    std::string_view keys;
    std::string_view label;
};

struct Asking {
    Waiting waiting = Waiting::play;
    std::span<const Choice> choices;  // for a choice; the driver copies what it keeps
};

class Driver {
public:
    virtual ~Driver() = default;

    // One poll of the keyboard: delivers the key presses that have arrived
    // into machine.keys and shows the frame when one is due. May throw
    // ProgramEnd (window closed) or ScriptEnd (script ran out or met `end`).
    virtual void poll(Machine& machine) = 0;
    // Seconds since midnight.
    virtual double clock_seconds() = 0;
    // Waits out the rest of a tick of the given period since the previous one.
    virtual void pace(Machine& machine, double period_seconds) = 0;
    virtual void beep() = 0;
    // What the program waits for from now on, until it tells otherwise; a
    // program that tells nothing is taken to be in play. Nothing for a
    // driver whose keys come from elsewhere.
    virtual void asks(const Asking&) {}
    // What the next program gets when this one hands over: the rest of the
    // script, or nothing for a driver that runs no script.
    virtual std::optional<std::string> hand_over_script() { return std::nullopt; }
    // Makes what the program wrote safe before it ends by itself (the web
    // driver puts it into the browser's storage); a write the storage
    // refuses is the failure "Disk full". Nothing for a driver whose files
    // are the machine's own.
    virtual void keep_files() {}
    // Gives the display back before the program ends.
    virtual void shut_down(Machine&) {}
    // Names the window anew, once the program knows more of what it shows;
    // nothing for a driver without a window.
    virtual void name_window(std::string_view) {}
    // Tells a person of the failure that ended the program (its line on
    // standard error), after shut_down, where standard error may reach
    // nobody; nothing for a driver that has no one to tell.
    virtual void tell_failure(std::string_view) {}
};

// How the window driver opens its window; the headless driver has none.
struct WindowChoices {
    std::string title;  // empty: the program's name
    bool full_screen = false;
};

// The headless driver, when KRZ_SCRIPT names a script; otherwise the window
// driver (in the browser: the web driver, or the headless driver inside the
// page). Either may fail to start: the reason goes to standard error and the
// result is null. Defined by the platform each program's executable links
// (krz_platform), never by the machine.
std::unique_ptr<Driver> make_driver(std::string_view program_name, const WindowChoices& window = {});
using DriverMaker = std::unique_ptr<Driver> (*)(std::string_view program_name, const WindowChoices& window);

}  // namespace krz
