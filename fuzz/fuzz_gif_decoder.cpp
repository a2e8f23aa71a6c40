// SPDX-License-Identifier: GPL-3.0-or-later
// The GIF decoding core on any bytes: it reports what stops it as a fault and
// never reads or writes outside its buffers.

#include <cstddef>
#include <cstdint>

#include "converter/gif_decoder.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace krz;
    namespace gif = converter::gif;
    const gif::DecodedGif decoded = gif::decode_gif({data, size});
    fuzz::check(decoded.data_count >= 0 && decoded.data_count <= gif::buffer_slots, "data count outside its buffer");
    return 0;
}
