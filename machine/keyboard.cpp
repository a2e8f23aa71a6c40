// SPDX-License-Identifier: GPL-3.0-or-later
#include "machine/keyboard.h"

#include "machine/driver.h"
#include "machine/machine.h"

namespace krz {

// The services poll the driver, then look at the queue or at its press count: reads take the
// oldest key, while waits compare the count and leave queued keys for a later read.
std::string extended_key(int scan_code) { return std::string{'\0', static_cast<char>(scan_code)}; }

std::string read_key(Machine& machine) { return poll_for_key(machine) ? machine.keys.take() : std::string(); }

bool poll_for_key(Machine& machine) {
    machine.driver.poll(machine);
    return !machine.keys.keys.empty();
}

bool skip_key(Machine& machine) {
    if (!poll_for_key(machine)) return false;
    machine.keys.keys.pop_front();
    return true;
}

void wait_key(Machine& machine) {
    // Only presses that arrive from now on count; what is already queued stays.
    const std::uint64_t before = machine.keys.presses;
    do {
        machine.driver.poll(machine);
    } while (machine.keys.presses == before);
}

void wait_key_or_seconds(Machine& machine, int seconds) {
    constexpr double day = 24.0 * 3600.0;
    const std::uint64_t before = machine.keys.presses;
    const double start = machine.driver.clock_seconds();
    for (;;) {
        machine.driver.poll(machine);
        if (machine.keys.presses != before) return;
        double elapsed = machine.driver.clock_seconds() - start;
        // Started at 86390 and read again at 5, the difference is -86385, and adding 86400 gives
        // the true 15 seconds.
        if (elapsed < 0) elapsed += day;  // the clock went past midnight
        // Zero or negative seconds return after one poll; elapsed stays below a day, so seconds
        // must too.
        if (elapsed >= seconds) return;
    }
}

}  // namespace krz
