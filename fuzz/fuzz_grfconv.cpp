// SPDX-License-Identifier: GPL-3.0-or-later
// grfconv whole on any picture: the console report, the drawing in mode 9
// with the picture's palette, then a crop of any four values, the capture,
// the image and size files and the view.
//
// Input: the left, right, top and bottom crop values as signed 16-bit words,
// then the GIF file.

#include <cstddef>
#include <cstdint>
#include <string>

#include "converter/converter.h"
#include "fuzz/fuzz_support.h"
#include "platform/headless/headless_driver.h"

namespace {

int signed_word(const std::uint8_t* bytes) { return static_cast<std::int16_t>(bytes[0] | (bytes[1] << 8)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace krz;
    if (size < 8) return 0;
    fuzz::enter_scratch_folder();
    fuzz::write_file("p.gif", {data + 8, size - 8});
    // Decoding polls once a code, and codes are at least 3 bits long: the
    // wait lets any picture the file can hold be drawn whole.
    std::string script = "type p\nkey enter\ntype o\nkey enter\nkey space\nwait " +
                         std::to_string(8 * std::min<std::size_t>(size, 32000) / 3 + 10) + "\n";
    for (int i = 0; i < 4; ++i) script += "type " + std::to_string(signed_word(data + 2 * i)) + "\nkey enter\nwait 1\n";
    script += "wait 3\nkey space\nwait 3\nkey space\nwait 3\n";
    std::string error;
    auto lines = parse_script(script, error);
    fuzz::check(lines.has_value(), "a bad converter script");
    fuzz::run_script(converter::run_converter, std::move(*lines));
    return 0;
}
