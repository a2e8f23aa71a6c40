// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <bit>
#include <span>
#include <string>

#include "machine/font.h"
#include "machine/screen.h"
#include "tests/machine/screen_fixtures.h"

namespace {

using krz::test::failure_of;
using krz::test::screen_in;

// The characters printed into one row of the text grid, blanks where none was.
std::string row_text(const krz::Screen& screen, int row) {
    std::string text;
    // Rows and columns count from 1, as they do for locate. The width comes from the mode, so the
    // loop reads 80 cells in mode 12 and 40 in mode 7.
    for (int c = 1; c <= screen.mode->columns; ++c) {
        const krz::TextCell& cell = screen.cell(row, c);
        text += cell.printed ? static_cast<char>(cell.glyph) : ' ';
    }
    // In a row of blanks find_last_not_of gives npos, and adding 1 wraps it to 0, so the result is
    // the empty string. Printed blanks at the end are cut too; a test that has to tell them from
    // unprinted cells must look at the printed flag itself.
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// True when the cell's pixels are exactly the glyph in ink on colour 0.
bool cell_shows(const krz::Screen& screen, int row, int column, std::uint8_t glyph, int ink) {
    const int h = screen.mode->cell_height;
    const auto rows = krz::glyph_rows(glyph, h);
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < 8; ++c) {
            // The high bit is the leftmost pixel: c = 0 tests 0x80 and c = 7 tests 0x01. Pixels
            // beside the strokes must be 0, so a background left over from before fails the check
            // as well.
            const int expected = (rows[r] & (0x80 >> c)) ? ink : 0;
            // Cells count from 1 but pixels from 0. Row 3, column 5 with cells 16 high starts at x
            // = 8 * 4 = 32 and y = 16 * 2 = 32.
            if (screen.pixel(8 * (column - 1) + c, h * (row - 1) + r) != expected) return false;
        }
    }
    return true;
}

TEST(PrintText, OpaqueGlyphCellsInEveryGraphicsMode) {
    for (int mode : {12, 9, 7}) {
        krz::Screen screen = screen_in(mode);
        // The whole screen is colour 9 first. A glyph drawn without its background would leave 9
        // where cell_shows expects 0.
        krz::fill_box(screen, krz::at(0, 0), krz::at(screen.mode->width - 1, screen.mode->height - 1), 9);
        krz::locate(screen, 3, 5);
        krz::set_text_color(screen, 14);
        krz::print_text(screen, "A\xFE");
        EXPECT_TRUE(cell_shows(screen, 3, 5, 'A', 14)) << mode;
        EXPECT_TRUE(cell_shows(screen, 3, 6, 254, 14)) << mode;
        // The neighbouring cells are untouched.
        EXPECT_EQ(screen.pixel(8 * 4 - 1, screen.mode->cell_height * 2), 9) << mode;
        // Columns 5 and 6 cover x 32 to 47, so x 31 is the last pixel of column 4 and x 48 the
        // first of column 7. Both are read on the top pixel row of text row 3.
        EXPECT_EQ(screen.pixel(8 * 6, screen.mode->cell_height * 2), 9) << mode;
        EXPECT_EQ(screen.cursor_column, 7);
        const krz::TextCell& cell = screen.cell(3, 6);
        EXPECT_EQ(cell.glyph, 254);
        EXPECT_EQ(cell.colour, 14);
        EXPECT_TRUE(cell.printed);
    }
}

TEST(PrintText, TheConsoleKeepsOnlyItsTextGrid) {
    // A Screen as constructed is in the text console, which has cells but no pixel store. What is
    // printed, and its colour, can be read back from the cells alone.
    krz::Screen screen;
    krz::set_text_color(screen, 10);
    krz::print_text(screen, "Hello");
    EXPECT_TRUE(screen.pixels.empty());
    EXPECT_EQ(row_text(screen, 1), "Hello");
    EXPECT_EQ(screen.cell(1, 1).colour, 10);
}

TEST(PrintText, WrapsPastTheLastColumn) {
    krz::Screen screen = screen_in(12);
    krz::locate(screen, 1, 79);
    // "a" and "b" fill columns 79 and 80. "c" goes to column 1 of row 2, which leaves the cursor
    // at column 2.
    krz::print_text(screen, "abc");
    EXPECT_EQ(row_text(screen, 1), std::string(78, ' ') + "ab");
    EXPECT_EQ(row_text(screen, 2), "c");
    EXPECT_EQ(screen.cursor_row, 2);
    EXPECT_EQ(screen.cursor_column, 2);

    // The wrap follows the mode's own width: of 41 characters, 40 fill the first row and one is
    // left for the second.
    krz::Screen narrow = screen_in(7);
    krz::print_text(narrow, std::string(41, 'x'));
    EXPECT_EQ(row_text(narrow, 1), std::string(40, 'x'));
    EXPECT_EQ(row_text(narrow, 2), "x");
}

TEST(PrintText, FillingTheBottomRightCellDoesNotScroll) {
    krz::Screen screen = screen_in(12);
    krz::print_text(screen, "top");
    krz::locate(screen, 30, 80);
    // Filling the last cell leaves the wrap pending. If the cursor moved on at once, the screen
    // would scroll here and "top" would be lost before anything needed the room.
    krz::print_text(screen, "Z");
    EXPECT_EQ(row_text(screen, 1), "top");
    EXPECT_EQ(screen.cell(30, 80).glyph, 'Z');
    krz::print_text(screen, "!");  // only the next character starts a new row
    EXPECT_EQ(row_text(screen, 1), "");
    // The pending wrap is carried out before "!" is drawn: "top" leaves the grid, "Z" moves from
    // row 30 to row 29, and "!" starts the freed bottom row.
    EXPECT_EQ(screen.cell(29, 80).glyph, 'Z');
    EXPECT_EQ(row_text(screen, 30), "!");
}

TEST(NewLine, ScrollsPixelsAndTextOnTheBottomRow) {
    krz::Screen screen = screen_in(12);
    krz::print_text(screen, "first");
    krz::locate(screen, 30, 1);
    // The colour changes after "first" is printed, so ink 12 found on row 29 later can only have
    // come up from row 30.
    krz::set_text_color(screen, 12);
    krz::print_text(screen, "last");
    krz::new_line(screen);
    // There is no row below 30, so the contents move up instead and the cursor stays on the bottom
    // row, back at column 1.
    EXPECT_EQ(screen.cursor_row, 30);
    EXPECT_EQ(screen.cursor_column, 1);
    EXPECT_EQ(row_text(screen, 1), "");
    EXPECT_EQ(row_text(screen, 29), "last");
    EXPECT_EQ(row_text(screen, 30), "");
    EXPECT_TRUE(cell_shows(screen, 29, 1, 'l', 12));
    // A blank has no ink, so the ink argument plays no part here: each pixel of the cell has to be
    // 0. This shows that scrolling clears the pixels of the new row, not just its text.
    EXPECT_TRUE(cell_shows(screen, 30, 1, ' ', 0));
    EXPECT_TRUE(cell_shows(screen, 1, 1, ' ', 0));
}

TEST(NewLine, MovesDownAboveTheBottomRow) {
    krz::Screen screen;
    // Above the bottom row nothing scrolls; the column returns to 1 wherever it was.
    krz::locate(screen, 4, 30);
    krz::new_line(screen);
    EXPECT_EQ(screen.cursor_row, 5);
    EXPECT_EQ(screen.cursor_column, 1);
}

TEST(NextZone, MovesToTheNextPrintZone) {
    // Zones are 14 columns wide and start at 1, 15, 29, 43 and 57. The first and last column of a
    // zone lead to the same place, and from 57 on the cursor goes to the next row, since no zone
    // starts at 71.
    const struct {
        int from, to_row, to_column;
    } cases[] = {{1, 1, 15},  {14, 1, 15}, {15, 1, 29}, {28, 1, 29}, {29, 1, 43}, {42, 1, 43},
                 {43, 1, 57}, {56, 1, 57}, {57, 2, 1},  {70, 2, 1},  {80, 2, 1}};
    for (const auto& c : cases) {
        krz::Screen screen = screen_in(12);
        krz::locate(screen, 1, c.from);
        krz::next_zone(screen);
        EXPECT_EQ(screen.cursor_row, c.to_row) << c.from;
        EXPECT_EQ(screen.cursor_column, c.to_column) << c.from;
    }
}

TEST(NextZone, NarrowRowsEndAfterTheirLastZone) {
    krz::Screen screen = screen_in(7);
    krz::locate(screen, 1, 20);
    // In a row of 40 columns the last zone starts at 29. The one after it would start at 43, past
    // the end, so the second call goes to row 2.
    krz::next_zone(screen);
    EXPECT_EQ(screen.cursor_column, 29);
    krz::next_zone(screen);
    EXPECT_EQ(screen.cursor_row, 2);
    EXPECT_EQ(screen.cursor_column, 1);
}

TEST(NextZone, WritesBlanksOverWhatWasThere) {
    krz::Screen screen = screen_in(12);
    krz::print_text(screen, std::string(20, '#'));
    krz::locate(screen, 1, 3);
    // From column 3 to the zone at 15 there are 12 blanks to write. They replace the marks in
    // columns 3 to 14, leaving two of the twenty in front and six behind.
    krz::next_zone(screen);
    EXPECT_EQ(row_text(screen, 1), "##            ######");
}

TEST(PrintNumber, NumberTextAndOneSpace) {
    // A number takes a sign place, which is blank unless it is negative, then its digits and one
    // blank behind. So 7 takes three columns, and so does -1.
    const struct {
        std::int64_t value;
        const char* printed;
    } cases[] = {{7, " 7 "}, {-1, "-1 "}, {0, " 0 "}, {12345, " 12345 "}};
    for (const auto& c : cases) {
        krz::Screen screen = screen_in(12);
        krz::print_number(screen, c.value);
        const std::string printed = c.printed;
        for (std::size_t i = 0; i < printed.size(); ++i) {
            const krz::TextCell& cell = screen.cell(1, static_cast<int>(i) + 1);
            // The printed flag is checked for each cell because row_text cuts trailing blanks and
            // could not show that the last one was really written.
            EXPECT_TRUE(cell.printed && cell.glyph == printed[i]) << c.value << " at " << i;
        }
        EXPECT_EQ(screen.cursor_column, static_cast<int>(printed.size()) + 1);
    }
}

TEST(PrintNumber, StartsANewLineWhenItDoesNotFit) {
    const struct {
        // The five characters fit exactly from column 76, which leaves the cursor at 81: past the
        // row, with the wrap still pending. From 77 they would need column 81, so the number goes
        // to row 2 undivided and ends with the cursor at 6.
        int column;
        int row_after, column_after;
    } cases[] = {{76, 1, 81}, {77, 2, 6}, {80, 2, 6}};
    for (const auto& c : cases) {
        krz::Screen screen = screen_in(12);
        krz::locate(screen, 1, c.column);
        krz::print_number(screen, 123);  // " 123 ": five characters
        EXPECT_EQ(screen.cursor_row, c.row_after) << c.column;
        EXPECT_EQ(screen.cursor_column, c.column_after) << c.column;
    }
}

TEST(PrintLine, TextThenNewLine) {
    krz::Screen screen;
    // Each call ends its own line, so the second text starts at column 1 of row 2 and the cursor
    // finishes on row 3.
    krz::print_line(screen, "one");
    krz::print_line(screen, "two");
    EXPECT_EQ(row_text(screen, 1), "one");
    EXPECT_EQ(row_text(screen, 2), "two");
    EXPECT_EQ(screen.cursor_row, 3);
}

TEST(Locate, OnlyInsideTheGrid) {
    // Rows and columns run from 1 to the limits of the mode: 30 by 80 in mode 12, 25 by 80 in
    // modes 9 and 0, 25 by 40 in mode 7. Each limit is tried at its last valid value or one step
    // beyond.
    const struct {
        int mode, row, column;
        bool valid;
    } cases[] = {
        {12, 30, 80, true}, {12, 31, 1, false}, {12, 0, 1, false},  {12, 1, 81, false},
        {12, 1, 0, false},  {9, 25, 80, true},  {9, 26, 1, false},  {7, 25, 40, true},
        {7, 1, 41, false},  {0, 25, 80, true},  {0, 26, 80, false},
    };
    for (const auto& c : cases) {
        krz::Screen screen = screen_in(c.mode);
        // failure_of turns the result of the call into text, so that valid and refused positions
        // can be compared in one way.
        const std::string outcome = failure_of([&] { krz::locate(screen, c.row, c.column); });
        EXPECT_EQ(outcome, c.valid ? "no failure" : "Illegal function call in locate")
            << c.mode << ": " << c.row << "," << c.column;
        if (c.valid) {
            EXPECT_EQ(screen.cursor_row, c.row);
            EXPECT_EQ(screen.cursor_column, c.column);
        }
    }
}

TEST(ClearScreen, ForgetsThePrintedText) {
    krz::Screen screen = screen_in(12);
    krz::print_line(screen, "gone");
    krz::clear_screen(screen);
    EXPECT_EQ(row_text(screen, 1), "");
    // An empty row_text would also result from printed blanks. The flag shows that the cell counts
    // as never printed again.
    EXPECT_FALSE(screen.cell(1, 1).printed);
}

TEST(CodePage, UnicodeTableRoundTrips) {
    // Coming back to the same number for each glyph from 1 to 255 also proves that no two of them
    // share a Unicode character. Glyph 0 is left out.
    for (int g = 1; g < 256; ++g) {
        std::uint8_t back = 0;
        ASSERT_TRUE(krz::unicode_to_cp437(krz::cp437_to_unicode(static_cast<std::uint8_t>(g)), back)) << g;
        EXPECT_EQ(back, g);
    }
    std::uint8_t glyph = 0;
    EXPECT_TRUE(krz::unicode_to_cp437(U' ', glyph));
    EXPECT_EQ(glyph, 32);
    EXPECT_FALSE(krz::unicode_to_cp437(U'\u20AC', glyph));  // no euro sign in the code page
    EXPECT_EQ(krz::cp437_to_unicode(254), U'\u25A0');
    EXPECT_EQ(krz::cp437_to_unicode(0xC9), U'\u2554');
    EXPECT_EQ(krz::cp437_to_unicode(1), U'\u263A');
    // Each byte is converted by itself. The last two, 0xC4 and 0x81, would together be one
    // character in UTF-8, but here they are a line piece and a letter.
    EXPECT_EQ(krz::cp437_to_utf8("A\xFE\xC4\x81"), "A\u25A0\u2500\u00FC");
}

// Line pieces must reach the cell edges so that neighbours join up.
TEST(Font, BoxDrawingGlyphsReachTheirEdges) {
    for (int height : {16, 14, 8}) {
        for (int horizontal : {0xC4, 0xCD, 0xC5, 0xCE}) {  // ─ ═ ┼ ╬
            const auto rows = krz::glyph_rows(static_cast<std::uint8_t>(horizontal), height);
            bool edge_to_edge = false;
            // 0x81 picks the leftmost and the rightmost pixel. One row that has both is enough,
            // whichever row the stroke lies in.
            for (auto r : rows) edge_to_edge = edge_to_edge || (r & 0x81) == 0x81;
            EXPECT_TRUE(edge_to_edge) << height << ": " << horizontal;
        }
        for (int vertical : {0xB3, 0xBA, 0xC5, 0xCE}) {  // │ ║ ┼ ╬
            const auto rows = krz::glyph_rows(static_cast<std::uint8_t>(vertical), height);
            EXPECT_NE(rows.front(), 0) << height << ": " << vertical;
            // Equal first and last rows mean that the stroke leaves a cell in the columns where it
            // enters the next, so stacked cells form an unbroken line.
            EXPECT_EQ(rows.front(), rows.back()) << height << ": " << vertical;
        }
        // Double lines are two strokes, not one.
        const auto double_vertical = krz::glyph_rows(0xBA, height);
        const unsigned middle = double_vertical[static_cast<std::size_t>(height / 2)];
        // XOR with the row shifted by one leaves a bit at each start and end of a run of ink, so
        // two strokes give 4. For example 0x36 ^ 0x1B = 0x2D has four bits, while a single stroke
        // 0x18 ^ 0x0C = 0x14 has two. A run touching the rightmost pixel would count one less.
        EXPECT_EQ(std::popcount(middle ^ (middle >> 1)), 4) << height;
        // The small filled square: solid, away from the cell edges.
        const auto square = krz::glyph_rows(254, height);
        EXPECT_EQ(square.front(), 0);
        EXPECT_EQ(square.back(), 0);
        EXPECT_NE(square[height / 2], 0);
        // A blank still has one byte for each pixel row; cell_shows indexes the rows up to the
        // cell height and relies on that.
        EXPECT_EQ(krz::glyph_rows(' ', height).size(), std::size_t(height));
        for (auto r : krz::glyph_rows(' ', height)) EXPECT_EQ(r, 0);
    }
}

TEST(Font, EveryVisibleCharacterHasInk) {
    for (int height : {16, 14, 8}) {
        for (int glyph = 1; glyph < 255; ++glyph) {
            // The space is skipped as it is blank by design; 0 and 255 are kept out by the bounds
            // of the loop.
            if (glyph == ' ') continue;
            bool ink = false;
            for (auto row : krz::glyph_rows(static_cast<std::uint8_t>(glyph), height)) ink = ink || row != 0;
            EXPECT_TRUE(ink) << height << ": " << glyph;
        }
    }
}

// The rows with ink in one column of a glyph, as a bit mask.
unsigned column_mask(std::span<const std::uint8_t> rows, unsigned bit) {
    unsigned mask = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // Bit r stands for pixel row r, counted from the top: a stroke in row 7 gives 128. The
        // tallest glyph has 16 rows, which fit in the mask.
        if (rows[r] & bit) mask |= 1u << r;
    }
    return mask;
}

// Every box piece meets its neighbours with the strokes of the plain single
// and double lines: the same columns at the top and bottom edges, the same
// rows at the left and right edges.
TEST(Font, BoxDrawingPiecesJoinUp) {
    for (int height : {16, 14, 8}) {
        const auto single_vertical = krz::glyph_rows(0xB3, height);
        const auto double_vertical = krz::glyph_rows(0xBA, height);
        const unsigned single_horizontal = column_mask(krz::glyph_rows(0xC4, height), 0x80);
        const unsigned double_horizontal = column_mask(krz::glyph_rows(0xCD, height), 0x80);
        // These numbers are the whole run of box drawing pieces in code page 437, from the single
        // vertical line to the corners, with single, double and mixed pieces among them.
        for (int glyph = 179; glyph <= 218; ++glyph) {
            const auto rows = krz::glyph_rows(static_cast<std::uint8_t>(glyph), height);
            // Zero stands for a side without an arm. Each edge is judged alone, so a mixed piece
            // such as 213 may carry a double line to the right and a single one down.
            for (std::uint8_t edge : {rows.front(), rows.back()}) {
                EXPECT_TRUE(edge == 0 || edge == single_vertical[0] || edge == double_vertical[0])
                    << height << ": " << glyph;
            }
            // 0x80 is the left side of the cell and 0x01 the right side. The masks must match a
            // plain line in position as well as thickness, or the joint would show a step.
            for (unsigned side : {column_mask(rows, 0x80), column_mask(rows, 0x01)}) {
                EXPECT_TRUE(side == 0 || side == single_horizontal || side == double_horizontal)
                    << height << ": " << glyph;
            }
        }
    }
}

}  // namespace
