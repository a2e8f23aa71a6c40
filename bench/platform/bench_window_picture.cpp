// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing the picture into a window's pixels: nearest neighbour (a window's
// whole multiple) against the full screen's fit (a whole multiple, then one
// smooth step), for the whole picture and for a part the size of the tank's
// cell, as a tick of play changes.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/base/fitted_picture.h"
#include "platform/base/window_picture.h"

namespace {

constexpr krz::PictureSize size{640, 480};
constexpr std::array<std::uint32_t, 16> colours = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                                   0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FFFF, 0x55FF55,
                                                   0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

std::vector<std::uint8_t> picture() {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size.width * size.height));
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>((i / 7 + i / 3000) % 16);
    return pixels;
}

// state.range(0): the screen's width; 1: its height; 2: a whole picture (1) or a 50 x 50 part (0).
struct Case {
    explicit Case(const benchmark::State& state)
        : width(static_cast<int>(state.range(0))),
          height(static_cast<int>(state.range(1))),
          part(state.range(2) != 0 ? krz::PixelRect{0, 0, size.width, size.height} : krz::PixelRect{300, 200, 50, 50}),
          area(krz::full_screen_area(width, height)),
          pixels(picture()),
          window(static_cast<std::size_t>(width * height)) {}
    krz::WindowPixels view() { return {window.data(), width, height, width}; }
    int width;
    int height;
    krz::PixelRect part;
    krz::PixelRect area;
    std::vector<std::uint8_t> pixels;
    std::vector<std::uint32_t> window;
};

void nearest(benchmark::State& state) {
    Case c(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(krz::draw_scaled(c.pixels, size, c.part, colours, c.area, c.view()));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(nearest)->Args({1280, 1024, 1})->Args({1280, 1024, 0});

// As the window driver draws: the fit made once, for every frame.
void fitted(benchmark::State& state) {
    Case c(state);
    const krz::PictureFit fit(size, c.area);
    for (auto _ : state) {
        benchmark::DoNotOptimize(fit.draw(c.pixels, c.part, colours, c.view()));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(fitted)->Args({1366, 768, 1})->Args({1366, 768, 0})->Args({2560, 1400, 1})->Args({2560, 1400, 0});

}  // namespace
