// SPDX-License-Identifier: GPL-3.0-or-later
#include "machine/screen.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "tests/machine/screen_fixtures.h"

namespace {

using krz::at;
using krz::step;
using krz::test::failure_of;
using krz::test::screen_in;

// Every pixel of the given colour, as (x, y) pairs in reading order.
std::vector<std::pair<int, int>> pixels_of(const krz::Screen& screen, int colour) {
    // Rows form the outer loop, so the pairs are sorted by y and then x. The clipping test relies
    // on this order when it compares two lists directly.
    std::vector<std::pair<int, int>> found;
    for (int y = 0; y < screen.mode->height; ++y) {
        for (int x = 0; x < screen.mode->width; ++x) {
            if (screen.pixel(x, y) == colour) found.emplace_back(x, y);
        }
    }
    return found;
}

TEST(ScreenModes, GeometryOfEachMode) {
    const struct {
        int mode, width, height, columns, rows, cell_height;
        // In each row the width is 8 times the columns and the height is the rows times the cell
        // height: 30 * 16 = 480, 25 * 14 = 350, 25 * 8 = 200 and 25 * 16 = 400.
        bool graphics;
    } cases[] = {
        {12, 640, 480, 80, 30, 16, true},
        {9, 640, 350, 80, 25, 14, true},
        {7, 320, 200, 40, 25, 8, true},
        {0, 640, 400, 80, 25, 16, false},
    };
    for (const auto& c : cases) {
        const krz::ModeInfo& info = krz::mode_info(c.mode);
        EXPECT_EQ(info.number, c.mode);
        EXPECT_EQ(info.width, c.width) << c.mode;
        EXPECT_EQ(info.height, c.height) << c.mode;
        EXPECT_EQ(info.columns, c.columns) << c.mode;
        EXPECT_EQ(info.rows, c.rows) << c.mode;
        EXPECT_EQ(info.cell_height, c.cell_height) << c.mode;
        EXPECT_EQ(info.graphics, c.graphics) << c.mode;
        const krz::Screen screen = screen_in(c.mode);
        // The text console has a size in pixels too, but keeps no pixel buffer; its contents are
        // only the text cells.
        EXPECT_EQ(screen.pixels.size(), c.graphics ? std::size_t(c.width * c.height) : 0u) << c.mode;
        EXPECT_EQ(screen.text.size(), std::size_t(c.columns * c.rows)) << c.mode;
    }
}

TEST(ScreenModes, ProgramsStartInTheTextConsole) {
    const krz::Screen screen;
    EXPECT_EQ(screen.mode->number, 0);
    EXPECT_EQ(screen.text_colour, krz::console_text_colour);
    EXPECT_EQ(screen.text.size(), 80u * 25u);
    EXPECT_EQ(screen.palette, krz::default_palette());
}

TEST(ScreenModes, SelectingTheCurrentModeChangesNothing) {
    krz::Screen screen = screen_in(12);
    krz::fill_box(screen, at(10, 10), at(20, 20), 4);
    krz::set_text_color(screen, 3);
    krz::locate(screen, 5, 7);
    // Comes after fill_box, which moves the pen as well, so the pen is at (100, 101) and the
    // drawing colour is 2 when the copy is taken.
    krz::set_pixel(screen, at(100, 101), 2);
    const std::array<int, 16> greys = {0, 7, 7, 7, 7, 7, 7, 7, 56, 56, 56, 56, 63, 63, 63, 63};
    krz::set_palette(screen, greys);
    const krz::Screen before = screen;

    krz::set_screen_mode(screen, 12);
    EXPECT_EQ(screen.pixels, before.pixels);
    EXPECT_EQ(screen.palette, before.palette);
    EXPECT_EQ(screen.text_colour, 3);
    EXPECT_EQ(screen.cursor_row, 5);
    EXPECT_EQ(screen.cursor_column, 7);
    EXPECT_EQ(screen.pen_x, 100);
    EXPECT_EQ(screen.pen_y, 101);
    EXPECT_EQ(screen.draw_colour, 2);
    // An unchanged generation means that there is no visible change to show.
    EXPECT_EQ(screen.generation, before.generation);
}

TEST(ScreenModes, ChangingModeClearsAndResetsEverything) {
    krz::Screen screen = screen_in(12);
    krz::fill_box(screen, at(0, 0), at(639, 479), 9);
    krz::set_text_color(screen, 3);
    krz::locate(screen, 5, 7);
    const std::array<int, 16> all_red = {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4};
    krz::set_palette(screen, all_red);

    krz::set_screen_mode(screen, 9);
    EXPECT_EQ(screen.mode->number, 9);
    EXPECT_EQ(screen.pixels, std::vector<std::uint8_t>(640u * 350u, 0));
    EXPECT_EQ(screen.text_colour, 15);
    EXPECT_EQ(screen.draw_colour, 15);
    EXPECT_EQ(screen.path_scale, 4);
    EXPECT_EQ(screen.cursor_row, 1);
    EXPECT_EQ(screen.cursor_column, 1);
    // The pen starts in the middle of the new mode: 640 / 2 = 320 and 350 / 2 = 175.
    EXPECT_EQ(screen.pen_x, 320);
    EXPECT_EQ(screen.pen_y, 175);
    EXPECT_EQ(screen.palette, krz::default_palette());

    krz::set_screen_mode(screen, 0);
    EXPECT_EQ(screen.text_colour, krz::console_text_colour);
    EXPECT_TRUE(screen.pixels.empty());
}

TEST(ScreenModes, UnknownModeFails) {
    krz::Screen screen;
    // 13 is not among the supported modes. The failure names the operation that was called, a
    // pattern that the other failure tests rely on too.
    EXPECT_EQ(failure_of([&] { krz::set_screen_mode(screen, 13); }), "Illegal function call in set_screen_mode");
}

TEST(ClearScreen, BlanksButKeepsColoursAndPalette) {
    krz::Screen screen = screen_in(7);
    krz::set_text_color(screen, 5);
    const std::array<int, 16> blues = {1, 1, 1, 1, 1, 1, 1, 1, 9, 9, 9, 9, 9, 9, 9, 9};
    krz::set_palette(screen, blues);
    krz::fill_box(screen, at(0, 0), at(50, 50), 12);
    krz::locate(screen, 3, 3);
    krz::clear_screen(screen);
    EXPECT_EQ(screen.pixels, std::vector<std::uint8_t>(320u * 200u, 0));
    EXPECT_EQ(screen.text_colour, 5);
    // The drawing colour goes back to the text colour 5 and does not stay at the 12 of the box.
    EXPECT_EQ(screen.draw_colour, 5);
    // The pixels are all 0 again, but entry 0 still holds the dark blue set above, so a cleared
    // screen need not be black.
    EXPECT_EQ(screen.palette[0], krz::ega_colour(1));
    EXPECT_EQ(screen.cursor_row, 1);
    EXPECT_EQ(screen.cursor_column, 1);
    EXPECT_EQ(screen.pen_x, 160);
    EXPECT_EQ(screen.pen_y, 100);
}

TEST(Graphics, EveryOperationFailsInTheTextConsole) {
    krz::Screen screen;
    // Sixteen zeros are a valid palette, so set_palette can fail here only because of the mode.
    const std::array<int, 16> palette{};
    const std::pair<const char*, std::function<void()>> operations[] = {
        {"draw_line", [&] { krz::draw_line(screen, at(0, 0), at(5, 5), 1); }},
        {"draw_box", [&] { krz::draw_box(screen, at(0, 0), at(5, 5), 1); }},
        {"fill_box", [&] { krz::fill_box(screen, at(0, 0), at(5, 5), 1); }},
        {"set_pixel", [&] { krz::set_pixel(screen, at(0, 0), 1); }},
        {"get_pixel", [&] { krz::get_pixel(screen, at(0, 0)); }},
        {"set_palette", [&] { krz::set_palette(screen, palette); }},
    };
    for (const auto& [name, operation] : operations) {
        EXPECT_EQ(failure_of(operation), std::string("Illegal function call in ") + name);
    }
}

TEST(Graphics, ColoursOutsideTheSixteenFail) {
    krz::Screen screen = screen_in(12);
    // Colours run from 0 to 15; 16 and -1 are the nearest values outside on either side.
    EXPECT_EQ(failure_of([&] { krz::set_pixel(screen, at(1, 1), 16); }), "Illegal function call in set_pixel");
    EXPECT_EQ(failure_of([&] { krz::fill_box(screen, at(1, 1), at(2, 2), -1); }), "Illegal function call in fill_box");
    EXPECT_EQ(failure_of([&] { krz::set_text_color(screen, 16); }), "Illegal function call in set_text_color");
}

TEST(DrawLine, BothEndsDrawnAndPenOnTheSecondPoint) {
    const struct {
        int x1, y1, x2, y2;
    } lines[] = {
        {10, 10, 20, 10}, {20, 10, 10, 10}, {5, 5, 5, 40},        {0, 0, 30, 30}, {30, 0, 0, 30},
        {7, 3, 60, 20},   {60, 20, 7, 3},   {100, 100, 103, 140}, {3, 3, 3, 3},
    };
    for (const auto& l : lines) {
        krz::Screen screen = screen_in(12);
        krz::draw_line(screen, at(l.x1, l.y1), at(l.x2, l.y2), 6);
        // The pixels come in reading order, not in the order drawn, so the checks below hold for
        // lines given in either direction.
        const auto drawn = pixels_of(screen, 6);
        // The longer axis decides the count, both ends included: (7,3)-(60,20) spans 53 by 17 and
        // has 54 pixels. A line from a point to itself has one.
        const int expected = std::max(std::abs(l.x2 - l.x1), std::abs(l.y2 - l.y1)) + 1;
        EXPECT_EQ(static_cast<int>(drawn.size()), expected) << l.x1 << "," << l.y1 << "-" << l.x2 << "," << l.y2;
        EXPECT_EQ(screen.pixel(l.x1, l.y1), 6);
        EXPECT_EQ(screen.pixel(l.x2, l.y2), 6);
        EXPECT_EQ(screen.pen_x, l.x2);
        EXPECT_EQ(screen.pen_y, l.y2);
        EXPECT_EQ(screen.draw_colour, 6);
        // One pixel per step of the longer axis, each touching the one before.
        for (std::size_t i = 1; i < drawn.size(); ++i) {
            EXPECT_LE(std::abs(drawn[i].second - drawn[i - 1].second), 1);
        }
    }
}

TEST(DrawLine, OffScreenPartsAreClippedNotShifted) {
    // A line that starts 100 pixels left of the screen shows exactly the
    // pixels of the same line drawn 100 pixels further right, moved back.
    const struct { int x1, y1, x2, y2; } lines[] = {{-100, 50, 100, 150}, {-100, 300, 300, 10}, {-100, 0, -20, 479}};
    // Cutting a line at the edge and starting its slope afresh there could round to other rows,
    // which this comparison would show. The third line ends at x = -20, or 80 once moved, so
    // nothing of it may be seen.
    for (const auto& l : lines) {
        krz::Screen clipped = screen_in(12);
        krz::draw_line(clipped, at(l.x1, l.y1), at(l.x2, l.y2), 3);
        krz::Screen whole = screen_in(12);
        krz::draw_line(whole, at(l.x1 + 100, l.y1), at(l.x2 + 100, l.y2), 3);
        std::vector<std::pair<int, int>> expected;
        for (auto [x, y] : pixels_of(whole, 3)) {
            if (x >= 100) expected.emplace_back(x - 100, y);
        }
        EXPECT_EQ(pixels_of(clipped, 3), expected) << l.x1 << "," << l.y1;
    }
}

TEST(DrawLine, HugeCoordinatesDrawOnlyTheVisibleRow) {
    krz::Screen screen = screen_in(12);
    // The ends lie 4,000,000,000 apart, more than a 32-bit int can hold, so the distance needs a
    // wider type. Walking the line pixel by pixel from its start would also take billions of steps
    // to show 640.
    krz::draw_line(screen, at(-2'000'000'000, 10), at(2'000'000'000, 10), 5);
    EXPECT_EQ(pixels_of(screen, 5).size(), 640u);
    // The rows cross the screen but the columns stay far to its left, so nothing is visible.
    krz::draw_line(screen, at(-2'000'000'000, -2'000'000'000), at(-1'000'000'000, 2'000'000'000), 7);
    EXPECT_TRUE(pixels_of(screen, 7).empty());
}

TEST(DrawBox, OutlineOnly) {
    krz::Screen screen = screen_in(12);
    krz::draw_box(screen, at(30, 20), at(10, 40), 2);
    // The box is 21 pixels wide and 21 high. Two full rows of 21 and two sides of 19 without the
    // corners make 80, so no corner is counted twice.
    EXPECT_EQ(pixels_of(screen, 2).size(), std::size_t(2 * 21 + 2 * 19));
    EXPECT_EQ(screen.pixel(10, 20), 2);
    EXPECT_EQ(screen.pixel(30, 40), 2);
    EXPECT_EQ(screen.pixel(20, 30), 0);
    // The pen goes to the second corner as given, (10, 40), not to the lower right one.
    EXPECT_EQ(screen.pen_x, 10);
    EXPECT_EQ(screen.pen_y, 40);
}

TEST(FillBox, CornersInEitherOrderAndClipped) {
    // Both corners belong to the box: 10 to 19 by 10 to 14 is 10 * 5 = 50 pixels. Clipping leaves
    // 0 to 4 both ways, or 25, of the box from (-10, -10), and 10 * 10 = 100 of the one past the
    // lower right corner.
    const struct {
        int x1, y1, x2, y2;
        std::size_t pixels;
    } boxes[] = {
        {10, 10, 19, 14, 50},      {19, 14, 10, 10, 50}, {19, 10, 10, 14, 50},          {-10, -10, 4, 4, 25},
        {630, 470, 700, 900, 100}, {-5, 5, -1, 9, 0},    {0, 0, 639, 479, 640u * 480u},
    };
    for (const auto& b : boxes) {
        krz::Screen screen = screen_in(12);
        krz::fill_box(screen, at(b.x1, b.y1), at(b.x2, b.y2), 11);
        EXPECT_EQ(pixels_of(screen, 11).size(), b.pixels) << b.x1 << "," << b.y1 << "-" << b.x2 << "," << b.y2;
        // Clipping does not apply to the pen: after the box to (700, 900) it is off the screen at
        // that very point.
        EXPECT_EQ(screen.pen_x, b.x2);
        EXPECT_EQ(screen.pen_y, b.y2);
    }
}

TEST(StepForm, FirstPointFromPenSecondFromFirst) {
    krz::Screen screen = screen_in(12);
    krz::draw_line(screen, at(10, 10), step(5, 0), 1);  // (10,10)-(15,10)
    EXPECT_EQ(pixels_of(screen, 1).size(), 6u);
    EXPECT_EQ(screen.pixel(15, 10), 1);
    krz::fill_box(screen, step(1, 1), step(2, 2), 4);  // (16,11)-(18,13)
    EXPECT_EQ(pixels_of(screen, 4).size(), 9u);
    EXPECT_EQ(screen.pixel(16, 11), 4);
    EXPECT_EQ(screen.pixel(18, 13), 4);
    EXPECT_EQ(screen.pen_x, 18);
    EXPECT_EQ(screen.pen_y, 13);
    // Counts from the pen at (18, 13), where the box before it ended, and so lands on (0, 0).
    krz::set_pixel(screen, step(-18, -13), 9);
    EXPECT_EQ(screen.pixel(0, 0), 9);
}

TEST(Pixels, GetPixelOutsideGivesMinusOneAndKeepsThePen) {
    krz::Screen screen = screen_in(12);
    krz::set_pixel(screen, at(639, 479), 13);
    const std::uint64_t generation = screen.generation;
    // The step probes count from the pen at (639, 479): step(1, 0) is just outside and step(-639,
    // -479) is (0, 0). They give these colours only if no earlier probe has moved the pen.
    const struct {
        krz::Point point;
        int colour;
    } probes[] = {{at(639, 479), 13}, {at(640, 479), -1}, {at(639, 480), -1}, {at(-1, 0), -1},
                  {at(0, -1), -1},    {step(0, 0), 13},   {step(1, 0), -1},   {step(-639, -479), 0}};
    for (const auto& p : probes) {
        EXPECT_EQ(krz::get_pixel(screen, p.point), p.colour) << p.point.x << "," << p.point.y;
        EXPECT_EQ(screen.pen_x, 639);
        EXPECT_EQ(screen.pen_y, 479);
    }
    // Reading a pixel changes nothing visible, so the generation stays as it was.
    EXPECT_EQ(screen.generation, generation);
}

TEST(Pixels, SetPixelOffScreenOnlyMovesThePen) {
    krz::Screen screen = screen_in(9);
    // Mode 9 has 350 rows, so this point is outside in both directions. The pen still goes there,
    // and a following step would count from it.
    krz::set_pixel(screen, at(-3, 400), 5);
    EXPECT_TRUE(pixels_of(screen, 5).empty());
    EXPECT_EQ(screen.pen_x, -3);
    EXPECT_EQ(screen.pen_y, 400);
}

TEST(Palette, SixBitEgaValues) {
    // Bits 1, 2 and 4 add 0xAA to blue, green and red, and bits 8, 16 and 32 add 0x55 to the same
    // three. So 20 = 16 + 4 is red 0xAA with green 0x55, a brown, and 36 = 32 + 4 is full red.
    const struct {
        int value;
        krz::Rgb rgb;
    } cases[] = {
        {0, {0x00, 0x00, 0x00}}, {1, {0x00, 0x00, 0xAA}},  {2, {0x00, 0xAA, 0x00}},  {4, {0xAA, 0x00, 0x00}},
        {8, {0x00, 0x00, 0x55}}, {9, {0x00, 0x00, 0xFF}},  {20, {0xAA, 0x55, 0x00}}, {56, {0x55, 0x55, 0x55}},
        {7, {0xAA, 0xAA, 0xAA}}, {63, {0xFF, 0xFF, 0xFF}}, {62, {0xFF, 0xFF, 0x55}}, {36, {0xFF, 0x00, 0x00}},
    };
    for (const auto& c : cases) EXPECT_EQ(krz::ega_colour(c.value), c.rgb) << c.value;
}

TEST(Palette, SetPaletteReprogramsAllEntriesAndModeRestoresDefault) {
    krz::Screen screen = screen_in(9);
    // Colour 6 uses 20 for brown, and colours 8 to 15 use 56 to 63, where the three 0x55 bits are
    // all set.
    const std::array<int, 16> ega = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    const std::uint64_t generation = screen.generation;
    krz::set_palette(screen, ega);
    EXPECT_EQ(screen.palette, krz::default_palette());  // the standard EGA values give the default colours
    EXPECT_GT(screen.generation, generation);

    const std::array<int, 16> reversed = {63, 62, 61, 60, 59, 58, 57, 56, 7, 20, 5, 4, 3, 2, 1, 0};
    krz::set_palette(screen, reversed);
    EXPECT_EQ(screen.palette[0], (krz::Rgb{0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(screen.palette[15], (krz::Rgb{0, 0, 0}));
    krz::set_screen_mode(screen, 12);
    EXPECT_EQ(screen.palette, krz::default_palette());

    // Only the last entry is wrong, and by the least possible: 64 is one more than six bits can
    // hold. The check therefore has to reach all sixteen entries.
    const std::array<int, 16> bad = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 64};
    EXPECT_EQ(failure_of([&] { krz::set_palette(screen, bad); }), "Illegal function call in set_palette");
}

TEST(Generation, BumpsOnEveryVisibleChange) {
    krz::Screen screen = screen_in(12);
    // The changes run in order on one screen. The switch has to name a mode other than the current
    // 12, because selecting the current mode leaves the generation alone.
    const std::function<void()> changes[] = {
        [&] { krz::clear_screen(screen); },
        [&] { krz::draw_line(screen, at(0, 0), at(3, 3), 1); },
        [&] { krz::draw_box(screen, at(0, 0), at(3, 3), 1); },
        [&] { krz::fill_box(screen, at(0, 0), at(3, 3), 1); },
        [&] { krz::set_pixel(screen, at(0, 0), 1); },
        [&] { krz::print_text(screen, "x"); },
        [&] { krz::new_line(screen); },
        [&] { krz::set_screen_mode(screen, 9); },
    };
    for (const auto& change : changes) {
        const std::uint64_t before = screen.generation;
        change();
        // Asks only for a greater number, so an operation may raise the generation more than once.
        // Clearing a screen that is already blank counts as a change too.
        EXPECT_GT(screen.generation, before);
    }
}

}  // namespace
