// SPDX-License-Identifier: GPL-3.0-or-later
#include "machine/draw_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/numbers.h"
#include "tests/machine/screen_fixtures.h"

namespace {

using krz::at;
using krz::test::failure_of;
using krz::test::screen_in;

// A drawn point and its colour. The defaulted comparison lets a whole vector of these be checked
// with one EXPECT_EQ.
struct Pixel {
    int x, y, colour;
    bool operator==(const Pixel&) const = default;
};

// Scans the rows from the top and each row from the left, so the result is ordered by y and then
// x, whatever order the path drew in. Expected lists, front() and back() rely on that order. A
// point drawn in colour 0 is not reported.
std::vector<Pixel> inked(const krz::Screen& screen) {
    std::vector<Pixel> found;
    for (int y = 0; y < screen.mode->height; ++y) {
        for (int x = 0; x < screen.mode->width; ++x) {
            if (screen.pixel(x, y) != 0) found.push_back({x, y, screen.pixel(x, y)});
        }
    }
    return found;
}

// From (507,468) the pen goes right to 512, down to 470, left to 510 and down to 475. Two strokes
// to x = 508, at rows 475 and 473, are each retraced to 510. Then it goes up to 470, left to 507
// and up to the start.
constexpr const char* key_icon = "bm 507,468 c10 s4 r5 d2 l2 d5 l2 r2 u2 l2 r2 u3 l3 u2";

TEST(DrawPath, KeyIconStartDrawsExactlySixPixels) {
    krz::Screen screen = screen_in(12);
    krz::draw_path(screen, "bm 507,468 c10 s4 r5");
    // A move of 5 colours both of its ends, hence six pixels from 507 to 512.
    const std::vector<Pixel> expected = {{507, 468, 10}, {508, 468, 10}, {509, 468, 10},
                                         {510, 468, 10}, {511, 468, 10}, {512, 468, 10}};
    EXPECT_EQ(inked(screen), expected);
    EXPECT_EQ(screen.pen_x, 512);
    EXPECT_EQ(screen.pen_y, 468);
}

TEST(DrawPath, KeyIconIsSixWideAndEightHigh) {
    krz::Screen screen = screen_in(12);
    krz::draw_path(screen, key_icon);
    const auto pixels = inked(screen);
    ASSERT_FALSE(pixels.empty());
    // The start values lie outside the 640 x 480 screen, so the first pixel replaces all four.
    int left = 640, right = -1, top = 480, bottom = -1;
    for (const Pixel& p : pixels) {
        EXPECT_EQ(p.colour, 10);
        left = std::min(left, p.x), right = std::max(right, p.x);
        top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    }
    EXPECT_EQ(left, 507);
    EXPECT_EQ(right, 512);
    EXPECT_EQ(top, 468);
    EXPECT_EQ(bottom, 475);
    // The bow is a closed 6 x 3 outline with a hole in its middle.
    EXPECT_EQ(screen.pixel(507, 470), 10);
    EXPECT_EQ(screen.pixel(512, 470), 10);
    EXPECT_EQ(screen.pixel(508, 469), 0);
    // The strokes add up to nothing, so the pen ends where bm put it.
    EXPECT_EQ(screen.pen_x, 507);
    EXPECT_EQ(screen.pen_y, 468);
}

TEST(DrawPath, SpacesAndCaseDoNotMatter) {
    const char* spellings[] = {
        "bm 507,468 c10 s4 r5 d2",
        "BM507,468C10S4R5D2",
        "  b m 507 , 468   c 10 s 4 r 5 d 2  ",
        "Bm507,  468 C10 s4 R5 D2",
    };
    krz::Screen reference = screen_in(12);
    krz::draw_path(reference, spellings[0]);
    for (const char* spelling : spellings) {
        krz::Screen screen = screen_in(12);
        krz::draw_path(screen, spelling);
        EXPECT_EQ(screen.pixels, reference.pixels) << spelling;
        EXPECT_EQ(screen.pen_x, reference.pen_x) << spelling;
        EXPECT_EQ(screen.pen_y, reference.pen_y) << spelling;
    }
}

TEST(DrawPath, EditorCursorPlacementInNumberTextForm) {
    krz::Screen screen = screen_in(12);
    krz::draw_path(screen, "bm" + krz::number_text(70) + "," + krz::number_text(115));  // "bm 70, 115"
    EXPECT_TRUE(inked(screen).empty());
    EXPECT_EQ(screen.pen_x, 70);
    EXPECT_EQ(screen.pen_y, 115);
    krz::draw_path(screen, "s4 c14 r50 d50 l50 u50");
    // The sides run from 70 to 120 and from 115 to 165. Four sides of 50 pixels, with each corner
    // counted once, make 200.
    EXPECT_EQ(inked(screen).size(), 200u);
    EXPECT_EQ(screen.pixel(120, 165), 14);
    EXPECT_EQ(screen.pen_x, 70);
    EXPECT_EQ(screen.pen_y, 115);
    // A box in step form then starts where the string left the pen.
    krz::fill_box(screen, krz::step(1, 1), krz::step(48, 48), 2);
    EXPECT_EQ(screen.pixel(71, 116), 2);
    EXPECT_EQ(screen.pixel(119, 164), 2);
    EXPECT_EQ(screen.pixel(120, 165), 14);
}

TEST(DrawPath, MovementWithoutBDrawsFromThePen) {
    krz::Screen screen = screen_in(12);
    // The line takes in both x = 10 and x = 20, so it has 11 pixels.
    krz::draw_path(screen, "bm 10,10 c3 m 20,10");
    EXPECT_EQ(inked(screen).size(), 11u);
    EXPECT_EQ(screen.pixel(20, 10), 3);
}

TEST(DrawPath, BlankPrefixCoversOneMovementOnly) {
    krz::Screen screen = screen_in(12);
    // The first r5 moves from 100 to 105 without drawing; the second draws 105 to 110.
    krz::draw_path(screen, "bm 100,100 c3 b r5 r5");
    const auto pixels = inked(screen);
    ASSERT_EQ(pixels.size(), 6u);
    EXPECT_EQ(pixels.front().x, 105);
    EXPECT_EQ(pixels.back().x, 110);
}

TEST(DrawPath, ScaleMultipliesByAQuarterAndPersists) {
    // A distance is multiplied by s / 4 and rounded: s8 r5 moves 10, s2 r4 moves 2, and s255 r1
    // moves 63.75, which becomes 64.
    const struct {
        const char* commands;
        int pen_x;
    } cases[] = {{"s8 r5", 110}, {"s2 r4", 102}, {"s1 r8", 102}, {"s4 r7", 107}, {"s255 r1", 164}};
    for (const auto& c : cases) {
        krz::Screen screen = screen_in(12);
        krz::draw_path(screen, "bm 100,100");
        krz::draw_path(screen, c.commands);
        EXPECT_EQ(screen.pen_x, c.pen_x) << c.commands;
    }
    krz::Screen screen = screen_in(12);
    krz::draw_path(screen, "s8");
    krz::draw_path(screen, "bm 0,0 br3");
    EXPECT_EQ(screen.pen_x, 6);  // the scale carried over from the last string
    krz::clear_screen(screen);
    krz::draw_path(screen, "bm 0,0 br3");
    EXPECT_EQ(screen.pen_x, 3);  // and clear_screen put it back to one pixel a unit
}

TEST(DrawPath, DrawingColourFromTheLatestColourSource) {
    krz::Screen screen = screen_in(12);
    krz::draw_line(screen, at(0, 0), at(0, 0), 6);
    krz::draw_path(screen, "bm 10,10 r2");
    EXPECT_EQ(screen.pixel(12, 10), 6);
    // The text colour becomes the drawing colour too, and unlike the scale it outlives
    // clear_screen.
    krz::set_text_color(screen, 9);
    krz::clear_screen(screen);
    krz::draw_path(screen, "bm 10,10 r2");
    EXPECT_EQ(screen.pixel(12, 10), 9);
}

TEST(DrawPath, OffScreenMovesAreClipped) {
    krz::Screen screen = screen_in(7);
    // On the 320-pixel-wide screen r20 shows only x = 315 to 319, and d5 then runs unseen at x =
    // 335. l20 shows x = 5 down to 0. The pen itself is not clipped, so it ends at 5 - 20 = -15.
    krz::draw_path(screen, "bm 315,10 c4 r20 d5 bm 5,5 l20");
    EXPECT_EQ(inked(screen).size(), 5u + 6u);
    EXPECT_EQ(screen.pen_x, -15);
}

TEST(DrawPath, BadCommandsAndScalesFail) {
    // c16, s0 and s256 are each one step outside their range. The others have a number or
    // separator wrong or absent, or a command that is not accepted. "r5 ta" fails although its
    // first command is good.
    const char* bad[] = {"x", "c16",    "c-1", "s0", "s256", "m10",   "m10,", "m,10",  "r",
                         "c", "bm 5;5", "u-",  "q5", "n r5", "r5 ta", "s",    "bm 1 2"};
    for (const char* commands : bad) {
        krz::Screen screen = screen_in(12);
        EXPECT_EQ(failure_of([&] { krz::draw_path(screen, commands); }), "Illegal function call in draw_path")
            << commands;
    }
}

TEST(DrawPath, FailsInTheTextConsole) {
    // A Screen that has not been put into a graphics mode refuses even a blank move.
    krz::Screen screen;
    EXPECT_EQ(failure_of([&] { krz::draw_path(screen, "bm 1,1"); }), "Illegal function call in draw_path");
}

TEST(DrawPath, HostileNumbersNeitherOverflowNorHang) {
    const char* hostile[] = {
        "r99999999999999999999999999999999 d99999999999999999999",
        "s255 r2147483647 d2147483647 l2147483647 l2147483647 l2147483647",
        "bm -99999999999999999999,99999999999999999999 c1 r5 u5",
        "bm 2147483647,-2147483648 m -2147483648,2147483647",
        "s255 r1073741824 r1073741824 r1073741824 r1073741824",
    };
    // At s255 a move of 1073741824 is over 68 thousand million pixels, too large for 32 bits and
    // far too long to walk pixel by pixel. The test asks only that each string returns without a
    // failure.
    for (const char* commands : hostile) {
        krz::Screen screen = screen_in(12);
        EXPECT_EQ(failure_of([&] { krz::draw_path(screen, commands); }), "no failure") << commands;
    }
}

}  // namespace
