// SPDX-License-Identifier: GPL-3.0-or-later
// The decoding core on a 640 x 350 picture against giflib's DGifSlurp of the
// same file, in the same run. The picture comes from ImageMagick when it is
// installed, otherwise from the tests' own LZW encoder.

#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <stdexcept>

#include "converter/gif_decoder.h"
#include "tests/converter/gif_bytes.h"
#include "tests/converter/reference_gifs.h"

namespace {

using krz::test::Bytes;

// Times two decoders on identical bytes held in memory. The picture is made and checked on the
// first request and kept for the whole run, so both benchmarks fetch it before their loops and
// neither one's timing includes making it. Each pass then decodes the whole file again from its
// start.
Bytes make_picture() {
    if (auto made = krz::test::imagemagick_gif("-size 640x350 plasma:fractal -blur 0x2 +dither -colors 16")) {
        return *made;
    }
    krz::test::GifFile file = krz::test::plain_gif(640, 350, 4);
    std::vector<int> pixels;
    // Each sum is reduced to 0..15 to fit the 4-bit codes. At x = 100, y = 50 it is 11 + 7 + 0 =
    // 18, which gives 2.
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 640; ++x) pixels.push_back((x / 9 + y / 7 + (x * y / 97) % 3) % 16);
    file.raster = krz::test::lzw_encode(4, pixels);
    return file.bytes();
}

const Bytes& picture() {
    // The static runs this once. If the check throws, the static stays unset and the next call
    // tries again.
    static const Bytes bytes = [] {
        Bytes made = make_picture();
        const krz::converter::gif::DecodedGif decoded = krz::converter::gif::decode_gif(made);
        if (decoded.fault_met || decoded.pixel_count != 640 * 350)
            throw std::runtime_error("the picture does not decode");
        return made;
    }();
    return bytes;
}

void Core_DecodeGif(benchmark::State& state) {
    const Bytes& bytes = picture();
    for (auto _ : state) {
        krz::converter::gif::DecodedGif decoded = krz::converter::gif::decode_gif(bytes);
        benchmark::DoNotOptimize(decoded.visible.data());
    }
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(Core_DecodeGif)->Unit(benchmark::kMicrosecond);

void Giflib_DGifSlurp(benchmark::State& state) {
    const Bytes& bytes = picture();
    for (auto _ : state) {
        // A new input for each pass, so that reading begins at offset 0 again.
        krz::test::GifMemoryInput input{&bytes, 0};
        int error = 0;
        GifFileType* gif = DGifOpen(&input, krz::test::read_gif_memory, &error);
        if (gif == nullptr || DGifSlurp(gif) != GIF_OK) state.SkipWithError("giflib cannot read the picture");
        benchmark::DoNotOptimize(gif->SavedImages[0].RasterBits);
        DGifCloseFile(gif, &error);
    }
}
BENCHMARK(Giflib_DGifSlurp)->Unit(benchmark::kMicrosecond);

}  // namespace
