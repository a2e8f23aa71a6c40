// SPDX-License-Identifier: GPL-3.0-or-later
// The picture language: shapes land where they are told, the theme gives
// values, the whole canvas turns, and every fault names its line.

#include "content/tools/picture_source.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/support/headless.h"

namespace {

using namespace krz::content;
namespace test = krz::test;

// Feeds short picture sources through draw_picture and checks single pixels of the canvas, or the
// text of the exception. Each test makes its ScratchDir first and then writes files under bare
// names, so the order matters. draw puts every source in p.pic: a second call in one test replaces
// the first source, and expected messages can start with p.pic and a line number. Included files
// and themes go under other names, so draw does not overwrite them.
Canvas draw(const std::string& source, const Theme& theme = {}) {
    test::write_file("p.pic", source);
    return draw_picture("p.pic", theme);
}

TEST(PictureSource, ShapesArtAndThemeValues) {
    test::ScratchDir scratch;
    // The box takes x, y, width, height and colour, so 1 1 3 2 5 covers columns 1 to 3 of rows 1
    // and 2. The art's top-left is at 4,0, which puts the x of its second row at 4,1. recolour
    // comes last because it changes pixels already drawn: the box's 5 becomes 6.
    const Canvas c = draw(
        "# a comment\n"
        "size 6 4\n"
        "fill 0 0 6 4 $ground\n"
        "box 1 1 3 2 5\n"
        "legend . -\n"
        "legend x $mark\n"
        "art 4 0\n"
        ".x\n"
        "x.\n"
        "end\n"
        "recolour 5 6\n",
        {{"ground", 1}, {"mark", 12}});
    ASSERT_EQ(c.width, 6);
    ASSERT_EQ(c.height, 4);
    EXPECT_EQ(c.at(0, 0), 1);
    EXPECT_EQ(c.at(1, 1), 6) << "box corner, recoloured from 5";
    EXPECT_EQ(c.at(3, 2), 6);
    EXPECT_EQ(c.at(2, 2), 6) << "box edge";
    EXPECT_EQ(c.at(5, 0), 12) << "art: x";
    EXPECT_EQ(c.at(4, 0), 1) << "art: '.' leaves the pixel";
    EXPECT_EQ(c.at(4, 1), 12);
}

TEST(PictureSource, RotateTurnsClockwiseAndIncludeDrawsAnotherSource) {
    test::ScratchDir scratch;
    test::write_file("base.pic", "size 3 2\nfill 0 0 1 1 9\n");
    // The 3 x 2 base has one coloured pixel, at 0,0. A clockwise quarter turn moves x,y to height
    // - 1 - y,x, here 1,0, and swaps the sides to 2 x 3.
    const Canvas turned = draw("include base.pic\nrotate 90\n");
    ASSERT_EQ(turned.width, 2);
    ASSERT_EQ(turned.height, 3);
    EXPECT_EQ(turned.at(1, 0), 9) << "top-left goes to top-right";
    // A plain swap of x and y would also give 2 x 3 but leave the 9 here, so this pixel tells the
    // two apart.
    EXPECT_EQ(turned.at(0, 0), 0);
    const Canvas mirrored = draw("include base.pic\nflip h\n");
    EXPECT_EQ(mirrored.at(2, 0), 9);
}

TEST(PictureSource, TextUsesTheFontScaled) {
    test::ScratchDir scratch;
    const Canvas c = draw(
        "size 32 32\ntext 0 0 8 2 2 14 "
        "\xdb"
        "\n");  // the full block of code page 437
    // The full block sets all its pixels, so the 8 x 8 glyph doubled both ways must fill 0 to 15
    // in each direction; the two opposite corners show the scaling.
    EXPECT_EQ(c.at(0, 0), 14);
    EXPECT_EQ(c.at(15, 15), 14);
    EXPECT_EQ(c.at(16, 0), 0) << "one glyph of 8 pixels, twice as wide";
}

TEST(PictureSource, FaultsNameFileAndLine) {
    test::ScratchDir scratch;
    // Written once for the include case below: the file includes itself, so only the nesting limit
    // can stop it.
    test::write_file("self.pic", "include self.pic\n");
    struct Case {
        std::string source;
        std::string message;
    };
    // The messages are matched as parts of the whole text, so a case may leave out the file and
    // line. Several values sit just past a limit, such as colour 16 and width 641.
    const Case cases[] = {
        {"fill 0 0 1 1 1\n", "p.pic:1: the picture needs its size first"},
        {"size 4 4\nsplash 1\n", "p.pic:2: unknown command splash"},
        {"size 4 4\nfill 0 0 1 1 16\n", "colour out of range: 16"},
        {"size 4 4\nfill 0 0 1 1 $sky\n", "the theme has no value $sky"},
        {"size 4 4\nfill 0 0 99999 1 1\n", "not a number from -2048 to 2048: 99999"},
        {"size 4 4\nfill 0 0 1 1\n", "fill takes 5 values"},
        {"size 4 4\nlegend ab 1\n", "one character"},
        {"size 4 4\nart 0 0\n??\n", "p.pic:3: no legend for '?'"},
        {"size 4 4\nlegend x 1\nart 0 0\nx\n", "art without its end line"},
        {"size 4 4\nrotate 45\n", "rotate by 90, 180 or 270"},
        {"size 641 10\n", "a picture is 1 x 1 to 640 x 350"},
        {"include self.pic\n", "includes nest deeper than 8"},
        {"include missing.pic\n", "missing.pic: cannot be read"},
        {"# nothing\n", "no size given"},
    };
    // Neither ADD_FAILURE nor EXPECT_NE ends the test, so one wrong case does not hide those after
    // it.
    for (const Case& c : cases) {
        try {
            draw(c.source);
            ADD_FAILURE() << "accepted: " << c.source;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(PictureSource, ThemesHoldWholeNumbers) {
    test::ScratchDir scratch;
    test::write_file("good.theme", "# comment\nstone 7\nbrick_w 17\n");
    const Theme theme = read_theme("good.theme");
    EXPECT_EQ(theme.at("stone"), 7);
    EXPECT_EQ(theme.at("brick_w"), 17);
    // A missing value, a word, a second value and trailing letters must all be refused; 7x would
    // pass a reader that stops at the first character that is no digit.
    for (const char* bad : {"stone\n", "stone seven\n", "stone 7 8\n", "stone 7x\n"}) {
        test::write_file("bad.theme", bad);
        EXPECT_THROW(read_theme("bad.theme"), std::runtime_error) << bad;
    }
}

}  // namespace
