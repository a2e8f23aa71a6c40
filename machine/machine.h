// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a program is handed: the screen, the key queue, the random generator
// and the driver beneath them, with the clock and program services.

#include <span>
#include <string_view>

#include "machine/driver.h"
#include "machine/keyboard.h"
#include "machine/random.h"
#include "machine/screen.h"

namespace krz {

struct Machine {
    explicit Machine(Driver& d) : driver(d) {}
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    Screen screen;
    KeyQueue keys;
    Random random_generator;
    Driver& driver;
    int start_room = 0;  // the game's --room N, for authors; 0 when not given
};

// Seconds since midnight, with hundredths.
float timer_seconds(Machine& machine);
// Sounds the console bell once.
void beep(Machine& machine);
// Tells the driver what the program waits for from now on (driver.h).
void asks(Machine& machine, Waiting waiting, std::span<const Choice> choices = {});
// Gives the program's window a new title (the window driver's alone).
void name_window(Machine& machine, std::string_view title);
// Waits out the rest of one tick of the given period since the previous
// paced tick (virtual time in the headless driver).
void pace_tick(Machine& machine, double period_seconds);

// Ends this program and starts the named one from this program's own folder,
// by exec and with no shell; "File not found" when it is not there.
[[noreturn]] void run_program(Machine& machine, std::string_view program);
// Closes all files, gives the display back to the console and ends.
[[noreturn]] void end_program(Machine& machine);
// The failure path with "STOP". reason: the message the program has just
// printed, if any; the screen does not show it again, standard error does
// ("Not a GIF: STOP in stop_program").
[[noreturn]] void stop_program(Machine& machine, std::string_view reason = {});

}  // namespace krz
