// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing-command strings on a graphics screen, one line of the input after
// another over the same pen, colour and scale.
//
// Input: a byte choosing the mode, then the strings, one a line.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "machine/draw_path.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace krz;
    if (size < 1) return 0;
    constexpr std::array<int, 4> modes = {12, 12, 9, 7};
    Screen screen;
    set_screen_mode(screen, modes[data[0] % modes.size()]);
    std::string_view rest = fuzz::as_text({data + 1, size - 1});
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        fuzz::run_guarded([&] { draw_path(screen, rest.substr(0, end)); });
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return 0;
}
