// SPDX-License-Identifier: GPL-3.0-or-later
// The program that probe_first hands over to: records the keys it reads.

#include <vector>

#include "machine/files.h"
#include "machine/keyboard.h"
#include "machine/machine.h"
#include "machine/program_main.h"

namespace {

void probe_second(krz::Machine& machine) {
    std::vector<std::int64_t> keys;
    for (;;) {
        const std::string key = krz::read_key(machine);
        if (key.empty()) continue;
        if (key == "e") krz::end_program(machine);
        keys.push_back(static_cast<unsigned char>(key[0]));
        krz::write_numbers("second.txt", keys);
    }
}

}  // namespace

int main(int argc, char** argv) {
    return krz::program_main({"probe_second", "probe_second", ""}, probe_second, argc, argv);
}
