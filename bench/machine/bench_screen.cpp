// SPDX-License-Identifier: GPL-3.0-or-later
// Screen services against the plain memory operations they stand for.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "machine/draw_path.h"
#include "machine/image.h"
#include "machine/screen.h"

namespace {

using krz::at;

// Times screen services on a 640 x 480 picture held as one byte per pixel. The box fill is paired
// with memset and the image put with a row-by-row memcpy; each pair reports the same amount of
// work per pass, so their rates compare directly. Image capture, text, path drawing and pixel
// reads are timed alone. Every screen starts from the same noise.
constexpr std::size_t screen_bytes = 640 * 480;

krz::Screen noisy_screen() {
    krz::Screen screen;
    // The mode has to be set first, because the loop below fills just the pixels that the screen
    // then has.
    krz::set_screen_mode(screen, 12);
    // The fixed seed gives every run the same picture, and the mask keeps each pixel within
    // colours 0 to 15.
    std::mt19937 generator(1);
    for (auto& p : screen.pixels) p = static_cast<std::uint8_t>(generator() & 15);
    return screen;
}

void BM_FillBoxWholeScreen(benchmark::State& state) {
    krz::Screen screen = noisy_screen();
    int colour = 0;
    for (auto _ : state) {
        krz::fill_box(screen, at(0, 0), at(639, 479), colour);
        // The colour moves on and wraps from 15 to 0, so each fill writes a value different from
        // the one before it.
        colour = (colour + 1) & 15;
        benchmark::DoNotOptimize(screen.pixels.data());
        // Together with the escaped pointer above, this makes the compiler treat the pixels as
        // read, so it cannot drop the writes.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * screen_bytes));
}
BENCHMARK(BM_FillBoxWholeScreen);

void BM_MemsetWholeScreen(benchmark::State& state) {
    std::vector<std::uint8_t> pixels(screen_bytes);
    int colour = 0;
    for (auto _ : state) {
        std::memset(pixels.data(), colour, pixels.size());
        colour = (colour + 1) & 15;
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * screen_bytes));
}
BENCHMARK(BM_MemsetWholeScreen);

void BM_PutImage50x50(benchmark::State& state) {
    krz::Screen screen = noisy_screen();
    krz::ImageStorage block(702);
    // Both corners are included: 62 - 13 + 1 = 50 columns and 66 - 17 + 1 = 50 rows.
    krz::get_image(screen, at(13, 17), at(62, 66), block);
    // The benchmark argument, 0 to 4, becomes the action, which gives a separate result for each.
    const auto action = static_cast<krz::Action>(state.range(0));
    for (auto _ : state) {
        krz::put_image(screen, at(301, 203), block, action);
        benchmark::DoNotOptimize(screen.pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * 2500));
}
BENCHMARK(BM_PutImage50x50)->ArgName("action")->DenseRange(0, 4);

// The same 2,500 pixels copied row by row from a one-byte-per-pixel source.
void BM_ByteCopy50x50(benchmark::State& state) {
    krz::Screen screen = noisy_screen();
    std::vector<std::uint8_t> source(2500, 5);
    for (auto _ : state) {
        // Rows are copied one at a time because the screen's rows are 640 bytes apart and the
        // source's only 50. The last row reads source bytes 2450 to 2499.
        for (int r = 0; r < 50; ++r) std::memcpy(&screen.pixel(301, 203 + r), source.data() + 50 * r, 50);
        benchmark::DoNotOptimize(screen.pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * 2500));
}
BENCHMARK(BM_ByteCopy50x50);

void BM_GetImage50x50(benchmark::State& state) {
    krz::Screen screen = noisy_screen();
    krz::ImageStorage block(702);
    for (auto _ : state) {
        krz::get_image(screen, at(301, 203), at(350, 252), block);
        benchmark::DoNotOptimize(block.bytes().data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * 2500));
}
BENCHMARK(BM_GetImage50x50);

void BM_PrintFullTextRow(benchmark::State& state) {
    krz::Screen screen = noisy_screen();
    const std::string row(80, 'W');
    for (auto _ : state) {
        // Printing moves the cursor, so every pass puts it back to column 1 to write over the same
        // row.
        krz::locate(screen, 15, 1);
        krz::print_text(screen, row);
        benchmark::DoNotOptimize(screen.pixels.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * 80));
}
BENCHMARK(BM_PrintFullTextRow);

void BM_DrawPathKeyIcon(benchmark::State& state) {
    krz::Screen screen = noisy_screen();
    for (auto _ : state) {
        // The path opens with an absolute move, so each pass draws over the same place wherever
        // the last one ended.
        krz::draw_path(screen, "bm 507,468 c10 s4 r5 d2 l2 d5 l2 r2 u2 l2 r2 u3 l3 u2");
        benchmark::DoNotOptimize(screen.pixels.data());
    }
}
BENCHMARK(BM_DrawPathKeyIcon);

// The eight probes around a 40 x 40 picture at (x, y).
void BM_GetPixelRing(benchmark::State& state) {
    const krz::Screen screen = noisy_screen();
    const int x = 220, y = 165;
    // These are the points of a 3 x 3 grid without its centre: columns 219, 240 and 261, rows 164,
    // 185 and 206.
    const krz::Point ring[] = {at(x - 1, y - 1),   at(x - 1, y + 20), at(x - 1, y + 41),  at(x + 20, y - 1),
                               at(x + 20, y + 41), at(x + 41, y - 1), at(x + 41, y + 20), at(x + 41, y + 41)};
    for (auto _ : state) {
        int sum = 0;
        // Adding up the colours makes every read count towards a result that is kept.
        for (const krz::Point& p : ring) sum += krz::get_pixel(screen, p);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_GetPixelRing);

}  // namespace
