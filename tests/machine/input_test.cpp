// SPDX-License-Identifier: GPL-3.0-or-later
#include "machine/input.h"

#include <gtest/gtest.h>

#include "machine/machine.h"
#include "machine/screen.h"
#include "tests/support/headless.h"

namespace krz {
namespace {

using test::run_headless;
using test::text_row;

// Blanks around a value are dropped unless they are inside quotes. A value that starts with a
// quote runs to the next one or to the end of the line, and only blanks may follow the closing
// quote. Outside quotes a comma means more than one value. An empty line is a valid empty value,
// which must stay distinct from no value.
TEST(ParseEntry, TheEntryFormOfATypedLine) {
    struct Case {
        std::string_view line;
        std::optional<std::string> value;  // nothing: "Redo from start"
    };
    const Case cases[] = {
        {"hello", "hello"},
        {"  \t hello  ", "hello"},
        {"two words", "two words"},
        {"", ""},
        {"   ", ""},
        {"\"  quoted, kept \"", "  quoted, kept "},
        {"  \"x\"   ", "x"},
        {"\"open quote", "open quote"},
        {"\"\"", ""},
        {"a,b", std::nullopt},
        {"a,", std::nullopt},
        {",", std::nullopt},
        {"\"x\" y", std::nullopt},
        {"\"x\",y", std::nullopt},
        {"12 , 13", std::nullopt},
        {"say \"hi\"", "say \"hi\""},  // a quote inside a value is just a character
    };
    for (const Case& c : cases) EXPECT_EQ(parse_entry(c.line), c.value) << c.line;
}

// What the programs below read, for the tests to look at.
std::string line_read;
// Assigned only once input_number returns, so a run that ends earlier would leave the value of a
// previous run here.
double number_read;

// With ask set, "? " follows the prompt. The word printed afterwards shows where the cursor stands
// once Enter has been handled.
void ask_name(Machine& machine) {
    line_read = input_line(machine, "Name", {.ask = true});
    print_text(machine.screen, "done");
    end_program(machine);
}

// With stay set, the cursor remains behind the typed text, so the bar lands right after it and
// makes trailing blanks visible in the row. Without ask no "? " is added.
void ask_file_name(Machine& machine) {
    line_read = input_line(machine, "File  >", {.ask = false, .stay = true, .form = InputForm::whole_line});
    print_text(machine.screen, "|");
    end_program(machine);
}

void ask_number(Machine& machine) {
    number_read = input_number(machine, "Left Column  >", {.ask = true});
    end_program(machine);
}

TEST(InputLine, EchoesThePromptAndTheLineThenMovesOn) {
    // One blank separates the script command from its text, so the typed line is " Ann ". The echo
    // keeps the leading blank although the returned value has lost it.
    const auto run = run_headless(ask_name, "type  Ann \nkey enter\nwait 20");
    EXPECT_EQ(run.status, exit_ended);
    EXPECT_EQ(line_read, "Ann");
    EXPECT_EQ(text_row(run.screen, 1), "Name?  Ann");
    EXPECT_EQ(text_row(run.screen, 2), "done");
}

TEST(InputLine, BackspaceErasesOnScreenAndInTheLine) {
    const auto run = run_headless(ask_name, "type abc\nkey backspace backspace\ntype Z\nkey enter\nwait 20");
    EXPECT_EQ(line_read, "aZ");
    EXPECT_EQ(text_row(run.screen, 1), "Name? aZ");
}

TEST(InputLine, BackspaceOnAnEmptyLineLeavesThePromptAlone) {
    // The backspaces outnumber the typed characters, so erasing must stop at the end of the prompt
    // and not at the start of the row.
    const auto run = run_headless(ask_name, "key backspace backspace backspace\ntype q\nkey enter\nwait 20");
    EXPECT_EQ(line_read, "q");
    EXPECT_EQ(text_row(run.screen, 1), "Name? q");
}

TEST(InputLine, KeysWithoutACharacterAndControlKeysAreIgnored) {
    run_headless(ask_name, "type a\nkey up f1 esc del home\ntype b\nkey enter\nwait 20");
    EXPECT_EQ(line_read, "ab");
}

TEST(InputLine, BackspaceErasesAcrossAWrappedRow) {
    // 6 characters of prompt and 74 typed fill row 1; the 75th starts row 2.
    const std::string typed(75, 'x');
    // The first backspace removes the only character on row 2, the second must step back to the
    // last column of row 1. The "y" then goes there: 6 + 73 + 1 = 80 cells.
    const auto run = run_headless(ask_name, "type " + typed + "\nkey backspace backspace\ntype y\nkey enter\nwait 200");
    EXPECT_EQ(line_read, std::string(73, 'x') + "y");
    EXPECT_EQ(text_row(run.screen, 1), "Name? " + std::string(73, 'x') + "y");
    EXPECT_EQ(text_row(run.screen, 2), "done");
}

TEST(InputLine, TheLineStopsAt255Characters) {
    const std::string typed(300, 'k');
    const auto run = run_headless(ask_name, "type " + typed + "\nkey enter\nwait 400");
    EXPECT_EQ(line_read, std::string(255, 'k'));
    // Each character past the limit is refused with one beep: 300 - 255 = 45. Enter still ends the
    // line with what was accepted.
    EXPECT_EQ(run.beeps, 45);
}

TEST(InputLine, TwoValuesAskAgainAfterRedoFromStart) {
    const auto run = run_headless(ask_name, "type a, b\nkey enter\ntype  \"c, d\" \nkey enter\nwait 40");
    EXPECT_EQ(line_read, "c, d");
    EXPECT_EQ(text_row(run.screen, 1), "Name? a, b");
    EXPECT_EQ(text_row(run.screen, 2), "Redo from start");
    EXPECT_EQ(text_row(run.screen, 3), "Name?  \"c, d\"");
    EXPECT_EQ(text_row(run.screen, 4), "done");
}

TEST(InputLine, TheWholeLineFormKeepsEverythingAndStays) {
    const auto run = run_headless(ask_file_name, "type  a, \"b\" \nkey enter\nwait 40");
    EXPECT_EQ(line_read, " a, \"b\" ");
    EXPECT_EQ(text_row(run.screen, 1), "File  > a, \"b\" |");
}

// Three entries are refused: "12x" is no number, "1,2" is two values, and the third is empty,
// which a text input would accept. Each refusal takes one row for the entry and one for the
// message, so the accepted entry is on row 7.
TEST(InputNumber, NotANumberAsksAgain) {
    const auto run =
        run_headless(ask_number, "type 12x\nkey enter\ntype 1,2\nkey enter\nkey enter\ntype  -40 \nkey enter\nwait 40");
    EXPECT_EQ(number_read, -40);
    EXPECT_EQ(text_row(run.screen, 1), "Left Column  >? 12x");
    EXPECT_EQ(text_row(run.screen, 2), "Redo from start");
    EXPECT_EQ(text_row(run.screen, 4), "Redo from start");
    EXPECT_EQ(text_row(run.screen, 5), "Left Column  >?");
    EXPECT_EQ(text_row(run.screen, 6), "Redo from start");
    EXPECT_EQ(text_row(run.screen, 7), "Left Column  >?  -40");
}

// A prompt over a picture: mode 9 with a marked square at the top, the
// prompt on row 23, asked again in place.
void ask_over_a_picture(Machine& machine) {
    set_screen_mode(machine.screen, 9);
    fill_box(machine.screen, at(0, 0), at(9, 9), 4);
    // The prompt is this low so that moving on after each refusal would soon scroll the screen and
    // carry the square away.
    locate(machine.screen, 23, 1);
    line_read = input_line(machine, "Left Column  >", {.ask = true, .stay = true, .redo = Redo::in_place});
    end_program(machine);
}

TEST(InputLine, AskedAgainInPlaceNothingOnTheScreenMoves) {
    struct Case {
        std::string_view what;
        int refused;  // lines of two values typed before the value
        std::string refused_line;
        int beeps;
    };
    const std::string long_line = "1," + std::string(300, '2');
    const Case cases[] = {
        {"once", 1, "1,2", 0},
        {"many times", 12, "1,2", 0},
        // From column 17 of row 23, 224 cells are left to the screen's end.
        {"lines longer than the screen", 3, long_line, 3 * (302 - 224)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string script;
        for (int i = 0; i < c.refused; ++i) script += "type " + c.refused_line + "\nkey enter\n";
        script += "type 7\nkey enter\nwait 2000\n";
        const auto run = run_headless(ask_over_a_picture, script);
        EXPECT_EQ(run.status, exit_ended);
        EXPECT_EQ(line_read, "7");
        EXPECT_EQ(run.beeps, c.beeps);
        // The square has 10 x 10 pixels. Finding all 100 in place, with the background colour just
        // below, shows that the picture has neither scrolled nor been overwritten.
        EXPECT_EQ(test::count_colour(run.screen, 0, 0, 9, 9, 4), 100);  // still in its place
        EXPECT_EQ(get_pixel(run.screen, at(0, 10)), 0);
        // Only the accepted value is left on the row, so the refused text must be erased before
        // the prompt is used again.
        EXPECT_EQ(text_row(run.screen, 23), "Left Column  >? 7");
        EXPECT_EQ(text_row(run.screen, 24), "Redo from start");
        EXPECT_EQ(text_row(run.screen, 25), "");
        EXPECT_EQ(run.screen.cursor_row, 23);
    }
}

TEST(InputLine, HostileKeySequencesNeverBreakIt) {
    // Backspaces beyond the line, lines longer than a row, many empty entries.
    std::string script;
    // Two of the 90 commas are erased and 88 remain, too long for one row behind the prompt. Each
    // round is therefore refused and asked again, 40 times before the accepted line.
    for (int i = 0; i < 40; ++i) script += "type " + std::string(90, ',') + "\nkey backspace backspace enter\n";
    script += "key backspace\ntype ok\nkey enter\nwait 10000\n";
    const auto run = run_headless(ask_name, script);
    EXPECT_EQ(run.status, exit_ended);
    EXPECT_EQ(line_read, "ok");
}

}  // namespace
}  // namespace krz

namespace krz {
namespace {

// A driver that delivers odd key texts no real driver makes, then Enter.
struct OddKeys : Driver {
    int polls = 0;
    void poll(Machine& machine) override {
        // All the keys arrive at the first poll. Enter is the last of them, so the input can end
        // although later polls bring nothing.
        if (polls++ > 0) return;
        // The lengths are given for the texts of zero bytes, because a string built from a plain
        // literal would end at the first zero and be empty.
        for (std::string key : {std::string(), std::string(1, '\0'), std::string("abc"), std::string(3, '\0'),
                                std::string("\x01"), std::string("\x1b"), std::string("\xFF"), std::string("\r")}) {
            machine.keys.press(key);
        }
    }
    double clock_seconds() override { return 0; }
    void pace(Machine&, double) override {}
    void beep() override {}
};

TEST(InputLine, KeyTextsOfAnyShapeAreSafe) {
    OddKeys driver;
    Machine machine(driver);
    // Only 0xFF is a single character that is not a control character, so it alone enters the
    // line. Where char is signed it is negative, and a plain comparison with the blank would
    // wrongly drop it.
    EXPECT_EQ(input_line(machine, "", {.ask = false, .form = InputForm::whole_line}), "\xFF");
}

}  // namespace
}  // namespace krz
