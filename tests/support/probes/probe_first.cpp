// SPDX-License-Identifier: GPL-3.0-or-later
// A tiny program for the cross-process tests of the entry harness: records
// the keys it reads, and hands over, ends or fails on command.

#include <vector>

#include "machine/files.h"
#include "machine/keyboard.h"
#include "machine/machine.h"
#include "machine/program_main.h"
#include "machine/screen.h"

namespace {

void probe_first(krz::Machine& machine) {
    krz::print_text(machine.screen, "first");
    std::vector<std::int64_t> keys;
    for (;;) {
        const std::string key = krz::read_key(machine);
        if (key.empty()) continue;
        if (key == "g") krz::run_program(machine, "probe_second");
        if (key == "m") krz::run_program(machine, "no_such_program");
        if (key == "x") krz::run_program(machine, "probe_broken");  // there, but no program
        if (key == "e") krz::end_program(machine);
        if (key == "s") krz::stop_program(machine);
        keys.push_back(static_cast<unsigned char>(key[0]));
        krz::write_numbers("first.txt", keys);
    }
}

}  // namespace

int main(int argc, char** argv) {
    return krz::program_main({"probe_first", "probe_first", ""}, probe_first, argc, argv);
}
