// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window/window_icon.h"

#include <array>
#include <string_view>

#include "machine/screen.h"

namespace krz {

namespace {

// One palette index a pixel (hex digits); 0 is clear.
// clang-format off
constexpr std::array<std::string_view, 41> art = {
    "00000000000000000077777000000000000000000",
    "00000000000000000077777000000000000000000",
    "0888888888800000000aa80000000088888888880",
    "0877777778800000000aa80000000087777777880",
    "0888888888800000000aa80000000088888888880",
    "0888888888800000000aa80000000088888888880",
    "0877887777800000000aa80000000087788777780",
    "08778877778aaaaaaaaaa8aaaaaaa887788777780",
    "08888888888a2222222aa82222222888888888880",
    "08888888888a2222222aa82222222888888888880",
    "08777777788a2222222aa82222222887777777880",
    "08777777788a2222222aa82222222887777777880",
    "08888888888a2222222aa82222222888888888880",
    "08888888888a2222222aa82222222888888888880",
    "08778877778a2222222aa82222222887788777780",
    "08778877778a2222222aa82222222887788777780",
    "08888888888a222222aaa8a222222888888888880",
    "08888888888a2222aaaaaaaaa2222888888888880",
    "08777777788a222aaa22222aaa222887777777880",
    "08777777788a228aa2222222aa822887777777880",
    "08888888888a22aa222222222aa22888888888880",
    "08888888888a28aa222222222aa82888888888880",
    "08778877778a28aa222222222aa82887788777780",
    "08778877778a28aa222222222aa82887788777780",
    "08888888888a28aa222222222aa82888888888880",
    "08888888888a288aa2222222aa882888888888880",
    "08777777788a228aaa22222aaa822887777777880",
    "08777777788a2288aaaaaaaaa8822887777777880",
    "08888888888a222888aaaaa888222888888888880",
    "08888888888a22228888888882222888888888880",
    "08778877778a22222288888222222887788777780",
    "08778877778a22222222222222222887788777780",
    "08888888888a22222222222222222888888888880",
    "08888888888a22222222222222222888888888880",
    "08777777788a22222222222222222887777777880",
    "08777777788888888888888888888887777777880",
    "08888888888000000000000000000088888888880",
    "08888888888000000000000000000088888888880",
    "08778877778000000000000000000087788777780",
    "08888888888000000000000000000088888888880",
    "00000000000000000000000000000000000000000",
};
// clang-format on
constexpr int art_size = static_cast<int>(art.size());
// The art's square with a margin, so that the tank does not touch the edges.
constexpr int ground_size = 48;
// The division drops the half: (48 - 41) / 2 is 3, so the art fills ground cells 3 to 43, with 3
// clear cells before it and 4 after.
constexpr int margin = (ground_size - art_size) / 2;
// Samples per pixel side when a pixel's area is averaged.
constexpr int samples = 8;

// Takes ground coordinates and shifts them into the art. A cell in the margin answers 0, just as a
// clear cell of the art does, so the caller needs one test for both.
int art_index(int x, int y) {
    x -= margin;
    y -= margin;
    if (x < 0 || y < 0 || x >= art_size || y >= art_size) return 0;
    const char digit = art[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
    // Letters in the art must be lowercase: 'a' gives 10, but 'A' would give -22, which is no
    // palette index.
    return digit <= '9' ? digit - '0' : digit - 'a' + 10;
}

}  // namespace

// Lays an 8 x 8 grid of sample points over each output pixel, looks each point up through
// art_index and averages the coloured ones. Enlarging and shrinking take the same path. A size of
// zero or less gives an empty vector.
std::vector<std::uint8_t> icon_rgba(int size) {
    if (size <= 0) return {};
    // The cast comes first so that the product is computed as size_t, not int. The zero fill is
    // needed too: pixels without a coloured sample are never written and must stay transparent.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * size * 4, 0);
    const Palette& palette = default_palette();
    const int steps = size * samples;  // sample points along a side
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Colours are summed weighted by coverage, so clear samples do not darken the edge.
            int red = 0, green = 0, blue = 0, covered = 0;
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    // The sample's centre in ground cells; doubling and adding 1 brings in the
                    // half step without fractions. At size 16, steps is 128 and pixel 1 has
                    // samples 8 to 15: 17 * 48 / 256 is 3 and 31 * 48 / 256 is 5, so it averages
                    // cells 3 to 5. At size 48 each pixel reads exactly one cell.
                    const int gx = ((x * samples + sx) * 2 + 1) * ground_size / (2 * steps);
                    const int gy = ((y * samples + sy) * 2 + 1) * ground_size / (2 * steps);
                    const int index = art_index(gx, gy);
                    if (index == 0) continue;
                    const Rgb colour = palette[static_cast<std::size_t>(index)];
                    red += colour.r;
                    green += colour.g;
                    blue += colour.b;
                    ++covered;
                }
            }
            // Besides leaving the pixel clear, this keeps the divisions below from dividing by
            // zero.
            if (covered == 0) continue;
            std::uint8_t* pixel = &pixels[(static_cast<std::size_t>(y) * size + x) * 4];
            pixel[0] = static_cast<std::uint8_t>(red / covered);
            pixel[1] = static_cast<std::uint8_t>(green / covered);
            pixel[2] = static_cast<std::uint8_t>(blue / covered);
            // Alpha is the share of the 64 samples that hit colour: 64 give 255, 32 give 127. The
            // colours were divided by covered instead, so they are not premultiplied by alpha.
            pixel[3] = static_cast<std::uint8_t>(covered * 255 / (samples * samples));
        }
    }
    return pixels;
}

}  // namespace krz
