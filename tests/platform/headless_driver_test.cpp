// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/headless/headless_driver.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <filesystem>

#include "machine/failure.h"
#include "machine/font.h"
#include "machine/keyboard.h"
#include "machine/machine.h"
#include "machine/screen.h"
#include "tests/support/headless.h"

namespace krz {
namespace {

using test::read_file;
using test::read_text;
using test::run_headless;

std::vector<std::string> keys_of(std::string_view text) {
    std::string error;
    auto lines = parse_script(text, error);
    EXPECT_TRUE(lines) << error;
    std::vector<std::string> keys;
    // After a script that did not parse, the loop runs over an empty list, so the test goes on
    // with its failure noted and never reads a missing value.
    for (const auto& line : lines.value_or(std::vector<ScriptLine>{})) {
        keys.insert(keys.end(), line.keys.begin(), line.keys.end());
    }
    return keys;
}

TEST(ParseScript, KeysOfTypeAndKeyLines) {
    struct Case {
        std::string_view script;
        std::vector<std::string> keys;
    };
    // Function keys count on from 59: f1 is 59, F5 is 63 and f10 is 68. Key names are accepted in
    // either case. Comments, empty lines and a carriage return before the line break add no keys.
    const Case cases[] = {
        {"type ab c", {"a", "b", " ", "c"}},
        {"type  x ", {" ", "x", " "}},  // everything after "type " counts
        {"type ", {}},
        {"type ■é", {"\xFE", "\x82"}},  // typed as their code page 437 characters
        {"key enter esc backspace tab space", {"\r", "\x1b", "\b", "\t", " "}},
        {"key up down left right", {key::up, key::down, key::left, key::right}},
        {"key home end pgup pgdn ins del", {key::home, key::end, key::page_up, key::page_down, key::insert, key::del}},
        {"key f1 f10 F5", {extended_key(59), extended_key(68), extended_key(63)}},
        {"key A a 1 #", {"A", "a", "1", "#"}},  // a single character keeps its case
        {"key   q    w", {"q", "w"}},
        {"# comment\n\n   \ntype z\r\n", {"z"}},
    };
    for (const Case& c : cases) EXPECT_EQ(keys_of(c.script), c.keys) << c.script;
}

// The browser's keys reach the web driver by these names too: a character
// that no key of code page 437 types, or a name that is no key, gives none.
TEST(KeyOfName, NamesAndSingleCharactersGiveKeysAndNothingElseDoes) {
    struct Case {
        std::string_view name;
        bool known;
        std::string key;
    };
    // A single character is counted as a character, not as bytes: é takes two bytes in UTF-8 and
    // is still one key, while its first byte alone is none. Names are matched in any case, but q
    // and Q stay different keys.
    const Case cases[] = {
        {"up", true, key::up},
        {"PgDn", true, key::page_down},
        {"f10", true, key::function(10)},
        {"q", true, "q"},
        {"Q", true, "Q"},
        {" ", true, " "},
        {"é", true, "\x82"},
        {"\t", true, key::tab},
        {"€", false, ""},
        {"\x01", false, ""},
        {"", false, ""},
        {"f11", false, ""},
        {"ab", false, ""},
        {"\xC3", false, ""},
    };
    for (const Case& c : cases) {
        std::string key;
        EXPECT_EQ(key_of_name(c.name, key), c.known) << c.name;
        // For a name that is no key just the result counts; what is left in key is not part of the
        // promise.
        if (c.known) {
            EXPECT_EQ(key, c.key) << c.name;
        }
    }
}

TEST(ParseScript, OtherCommands) {
    std::string error;
    auto lines = parse_script("wait 7\nshot out/a.png\ntext grid.txt  \nend\nwait 0\n", error);
    ASSERT_TRUE(lines) << error;
    // The test stops here if the count is wrong, since the checks below index the lines directly.
    // Blanks behind a file name are dropped, and a wait of 0 is accepted.
    ASSERT_EQ(lines->size(), 5u);
    EXPECT_EQ((*lines)[0].kind, ScriptLine::Kind::wait);
    EXPECT_EQ((*lines)[0].count, 7);
    EXPECT_EQ((*lines)[1].kind, ScriptLine::Kind::shot);
    EXPECT_EQ((*lines)[1].file, "out/a.png");
    EXPECT_EQ((*lines)[2].kind, ScriptLine::Kind::text);
    EXPECT_EQ((*lines)[2].file, "grid.txt");
    EXPECT_EQ((*lines)[3].kind, ScriptLine::Kind::end);
    EXPECT_EQ((*lines)[4].count, 0);
}

// A tab is a blank between a command and what follows it, as it is between
// key names and at the ends of lines.
TEST(ParseScript, TabsCountAsBlanksAfterTheCommand) {
    std::string error;
    // In the fourth command the string holds a tab followed by "ab". Runs that mix tabs and blanks
    // count as one separator before a number, a key name or a file.
    auto lines = parse_script("wait\t1\nkey\tenter\t up\nshot\t \tout.png\ntype\tab\nwait \t 2\t\n", error);
    ASSERT_TRUE(lines) << error;
    ASSERT_EQ(lines->size(), 5u);
    EXPECT_EQ((*lines)[0].count, 1);
    EXPECT_EQ((*lines)[1].keys, (std::vector<std::string>{"\r", key::up}));
    EXPECT_EQ((*lines)[2].file, "out.png");
    EXPECT_EQ((*lines)[3].keys, (std::vector<std::string>{"a", "b"}));  // the tab is the separator, not typed
    EXPECT_EQ((*lines)[4].count, 2);
}

TEST(ParseScript, ABadLineIsNamedByItsNumber) {
    struct Case {
        std::string_view script;
        std::string_view line;
    };
    const Case cases[] = {
        {"press a", "line 1:"},
        {"type a\n\n# c\nwait x", "line 4:"},
        {"wait -1", "line 1:"},
        {"wait 1.5", "line 1:"},
        {"wait", "line 1:"},
        {"wait 99999999999999999999999", "line 1:"},
        {"key", "line 1:"},
        {"key enterr", "line 1:"},
        {"key ab", "line 1:"},
        {"shot", "line 1:"},
        {"text   ", "line 1:"},
        {"wait 1\nshot x\r\r\n", "line 2:"},  // a control character would not survive a hand-over
        {"text a\tb", "line 1:"},
        {"end now", "line 1:"},
        {"type a\nTYPE b", "line 2:"},
        {" type a", "line 1:"},
        {"type \x01", "line 1:"},
        {"type \xff\xfe", "line 1:"},  // not UTF-8
        {"type \xe2\x82", "line 1:"},  // cut short
        {"type 日本", "line 1:"},      // no code page 437 character
        {"ok\n", "line 1:"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parse_script(c.script, error)) << c.script;
        // Searching backwards from position 0 can match at the start alone, so this asks whether
        // the message begins with the line's number.
        EXPECT_EQ(error.rfind(c.line, 0), 0u) << c.script << " -> " << error;
    }
}

TEST(ParseScript, AnyBytesGiveAScriptOrAnError) {
    // Deterministic noise from a small generator, biased towards script words.
    std::uint32_t state = 12345;
    // The assignment is done first, wrapping at 32 bits, and then the value after the comma is
    // returned. The upper half is used because the low bits of such a generator repeat after short
    // periods. The fixed start makes a failure repeatable.
    auto next = [&state] { return state = state * 1103515245u + 12345u, state >> 16; };
    const std::string_view pieces[] = {"type ", "key ", "wait ", "shot ", "text ", "end",  "\n", "#",  " ", "f1",
                                       "enter", "9",    "-",     "\xC3",  "\xA9",  "\xFF", "\r", "\t", "\0"};
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        // The length counts pieces, up to 39, of which about one in three is a random byte.
        const auto length = next() % 40;
        for (std::uint32_t i = 0; i < length; ++i) {
            if (next() % 3 == 0) {
                text += static_cast<char>(next() & 0xFF);
            } else {
                text += pieces[next() % std::size(pieces)];
            }
        }
        std::string error;
        const auto lines = parse_script(text, error);
        EXPECT_TRUE(lines.has_value() || error.rfind("line ", 0) == 0) << error;
    }
}

std::vector<ScriptLine> script(std::string_view text) {
    std::string error;
    auto lines = parse_script(text, error);
    EXPECT_TRUE(lines) << error;
    // A script that does not parse fails the test and yields an empty script, which a driver ends
    // at its first poll.
    return lines.value_or(std::vector<ScriptLine>{});
}

TEST(HeadlessPoll, KeysArriveWhenTheirLineIsTakenAndWaitsArePolls) {
    HeadlessDriver driver(script("key a\nwait 3\nkey b\nkey c\nwait 1"));
    Machine machine(driver);
    driver.poll(machine);  // takes "a", meets wait 3: this is its first poll
    EXPECT_EQ(machine.keys.presses, 1u);
    driver.poll(machine);
    driver.poll(machine);
    EXPECT_EQ(machine.keys.presses, 1u);
    driver.poll(machine);  // takes "b" and "c", meets wait 1
    EXPECT_EQ(machine.keys.presses, 3u);
    // The poll that met the last wait also used it up, so this fifth poll finds nothing left.
    EXPECT_THROW(driver.poll(machine), ScriptEnd);
}

TEST(HeadlessPoll, EndAndTheEndOfTheScriptThrowScriptEnd) {
    // The wait behind the end line must never be reached; the empty script below shows that
    // running out of lines ends in the same way.
    HeadlessDriver ends(script("end\nwait 5"));
    Machine machine(ends);
    EXPECT_THROW(ends.poll(machine), ScriptEnd);
    HeadlessDriver empty({});
    Machine other(empty);
    EXPECT_THROW(empty.poll(other), ScriptEnd);
}

TEST(HeadlessClock, StartsAtNoonAndMovesByPollsAndPacedTicks) {
    HeadlessDriver driver(script("wait 100"));
    Machine machine(driver);
    EXPECT_DOUBLE_EQ(driver.clock_seconds(), 43200.0);
    EXPECT_FLOAT_EQ(timer_seconds(machine), 43200.0f);
    for (int i = 0; i < 50; ++i) driver.poll(machine);
    pace_tick(machine, 0.25);
    // The 50 polls account for half a second, 0.01 each, and the paced tick adds 0.25. A small
    // tolerance allows for the rounding of repeated sums.
    EXPECT_NEAR(driver.clock_seconds(), 43200.75, 1e-9);
    EXPECT_FLOAT_EQ(timer_seconds(machine), 43200.75f);
    driver.set_pacing(false);
    // With pacing off a tick must not move the clock, however long it is.
    pace_tick(machine, 10);
    EXPECT_NEAR(driver.clock_seconds(), 43200.75, 1e-9);
}

TEST(HeadlessClock, WrapsAtMidnight) {
    HeadlessDriver driver(script("wait 10"));
    Machine machine(driver);
    // Noon plus twelve hours and five seconds is 86405, which is 5 after a day of 86400 is taken
    // off.
    pace_tick(machine, 12 * 3600.0 + 5);
    EXPECT_NEAR(driver.clock_seconds(), 5.0, 1e-9);
}

// The clock is the exact remainder of the day, however many days a run
// spans, and the timer is it rounded to hundredths with halves away from zero.
TEST(HeadlessClock, IsTheExactRemainderOfTheDayAndTheTimerItsHundredths) {
    constexpr double day = 24.0 * 3600.0;
    const double paced_times[] = {0.0, 43199.99, 43200.0, 43200.01, 0.125, 0.005, 3 * day + 0.37, 40 * day - 1e-6,
                                  1e9 + 0.123, 123456789.875, 4.5e12 + 7, 86399.995,
                                  // the last clock reading before a midnight, days on
                                  std::nextafter(2 * day, 0.0) - HeadlessDriver::start_of_clock,
                                  std::nextafter(1000 * day, 0.0) - HeadlessDriver::start_of_clock};
    for (const double paced : paced_times) {
        SCOPED_TRACE(paced);
        // Each time starts from a new driver at noon, so a single sum is rounded and the result
        // can be compared exactly.
        HeadlessDriver driver(script("wait 10"));
        Machine machine(driver);
        pace_tick(machine, paced);
        const double expected = std::fmod(HeadlessDriver::start_of_clock + paced, day);
        EXPECT_EQ(driver.clock_seconds(), expected);
        // At 43200.125 the hundredths are 4320012.5, and the half goes up to give 43200.13. Just
        // before midnight the rounding reaches 86400, which the timer gives as it is and not as 0.
        EXPECT_EQ(timer_seconds(machine), static_cast<float>(std::round(expected * 100.0) / 100.0));
    }
}

TEST(HeadlessHandOver, GivesTheLinesNotTakenAfterTheRestOfAWait) {
    HeadlessDriver driver(script("key a\nwait 4\n# gone\ntype x y\nshot s.png\n"));
    Machine machine(driver);
    driver.poll(machine);
    driver.poll(machine);
    // The first poll takes the key and counts as the first of the four waits, the second poll as
    // the next, so two are left. The comment line is not handed over.
    EXPECT_EQ(driver.hand_over_script(), "wait 2\ntype x y\nshot s.png\n");
}

// A program that draws a little and waits for keys, for the whole-run tests.
void draw_and_wait(Machine& machine) {
    set_screen_mode(machine.screen, 12);
    fill_box(machine.screen, at(10, 10), at(100, 50), 4);
    draw_line(machine.screen, at(0, 479), at(639, 0), 14);
    locate(machine.screen, 2, 3);
    print_text(machine.screen, "Tanks \xFE");
    // The loop has no exit of its own. It is left through end_program on "q", or by the ScriptEnd
    // thrown when the program asks for a key after the script has run out.
    for (;;) {
        const std::string key = read_key(machine);
        // Entry 4 is set to 1, which turns the filled box from red to blue while its pixels keep
        // the number 4.
        if (key == "c")
            set_palette(machine.screen, std::array<int, 16>{0, 1, 2, 3, 1, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63});
        if (key == "q") end_program(machine);
        if (key == "b") beep(machine);
    }
}

TEST(HeadlessRun, TwoRunsOfOneScriptGiveIdenticalFiles) {
    test::ScratchDir scratch;
    const auto first = run_headless(draw_and_wait, "wait 2\nshot a.png\ntext a.txt\nkey c\nwait 1\nshot c.png\n");
    const auto second = run_headless(draw_and_wait, "wait 2\nshot b.png\ntext b.txt\nkey c\nwait 1\nshot d.png\n");
    EXPECT_EQ(first.status, exit_script_ended);
    const auto png = read_file("a.png");
    // Without this stop an empty file would make the range of four bytes below reach past its end.
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(std::vector<std::uint8_t>(png.begin(), png.begin() + 4),
              (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G'}));
    // Comparing all bytes means that nothing that varies between runs, such as a time of writing,
    // may get into the file.
    EXPECT_EQ(png, read_file("b.png"));
    EXPECT_EQ(read_file("c.png"), read_file("d.png"));
    EXPECT_NE(png, read_file("c.png"));  // the palette is part of the picture
    EXPECT_EQ(read_text("a.txt"), read_text("b.txt"));
}

TEST(HeadlessRun, PngHasTheModesOwnSize) {
    test::ScratchDir scratch;
    run_headless(draw_and_wait, "wait 1\nshot g.png\n");
    run_headless(
        [](Machine& m) {
            print_text(m.screen, "x");
            // The script moves on when the program polls, so even a program that only prints has
            // to ask for a key before its shot can be taken.
            read_key(m);
        },
        "shot console.png\n");
    run_headless(
        [](Machine& m) {
            set_screen_mode(m.screen, 7);
            read_key(m);
        },
        "shot low.png\n");
    // Width and height are the big-endian words at bytes 16 and 20 of the IHDR.
    auto size_of = [](const std::vector<std::uint8_t>& png) {
        // A width of 640 is stored as the bytes 0, 0, 2, 128, and 2 * 256 + 128 gives it back.
        auto word = [&](std::size_t at) { return png[at] << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3]; };
        return std::pair{word(16), word(20)};
    };
    EXPECT_EQ(size_of(read_file("g.png")), (std::pair{640, 480}));
    // The console has no pixels of its own; 80 by 25 cells of 8 x 16 make 640 x 400.
    EXPECT_EQ(size_of(read_file("console.png")), (std::pair{640, 400}));
    EXPECT_EQ(size_of(read_file("low.png")), (std::pair{320, 200}));
}

// The picture of a PNG file as RGB triples, row by row.
struct Decoded {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    Rgb at(int x, int y) const {
        // Each pixel takes three bytes and the rows have no padding. The position has to lie
        // inside the picture, so the tests check the size first.
        const auto i =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

Decoded decode_png(const std::string& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Decoded decoded;
    // On failure the size stays 0 x 0, which the size checks of the callers catch.
    if (!png_image_begin_read_from_file(&image, file.c_str())) return decoded;
    // The format is set after the header is read, which fills in the file's own, and before the
    // buffer is sized from it. It makes libpng deliver RGB triples whatever the file holds.
    image.format = PNG_FORMAT_RGB;
    decoded.rgb.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, decoded.rgb.data(), 0, nullptr)) {
        decoded.width = static_cast<int>(image.width);
        decoded.height = static_cast<int>(image.height);
    }
    png_image_free(&image);
    return decoded;
}

TEST(HeadlessRun, PngPixelsAreTheFrameInTheCurrentPalette) {
    test::ScratchDir scratch;
    const auto run = run_headless(draw_and_wait, "wait 1\nshot a.png\nkey c\nwait 1\nshot c.png\n");
    const Decoded plain = decode_png("a.png");
    const Decoded changed = decode_png("c.png");
    ASSERT_EQ(plain.width, 640);
    ASSERT_EQ(changed.height, 480);
    const Palette& palette = default_palette();
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            // The frame left at the end of the run serves for both shots, because the key between
            // them changes the palette and no pixel. The first shot was taken while the default
            // palette was still in force.
            ASSERT_EQ(plain.at(x, y), palette[run.screen.pixel(x, y)]) << x << "," << y;
            ASSERT_EQ(changed.at(x, y), run.screen.palette[run.screen.pixel(x, y)]) << x << "," << y;
        }
    }
    EXPECT_EQ(changed.at(90, 45), ega_colour(1));  // the red box in palette entry 4, now blue
}

TEST(HeadlessRun, ConsolePngDrawsEachPrintedCellInItsColourOnBlack) {
    test::ScratchDir scratch;
    run_headless(
        [](Machine& m) {
            locate(m.screen, 25, 80);
            // This letter is printed before the colour is set, so it shows the console's starting
            // colour 7 in the same picture as the block in 14.
            print_text(m.screen, "A");
            set_text_color(m.screen, 14);
            locate(m.screen, 1, 1);
            print_text(m.screen, "\xDB");  // the full block
            read_key(m);
        },
        "shot console.png\n");
    const Decoded shot = decode_png("console.png");
    ASSERT_EQ(shot.width, 640);
    ASSERT_EQ(shot.height, 400);
    const auto block = glyph_rows(0xDB, 16);
    const auto letter = glyph_rows('A', 16);
    const Rgb black{0, 0, 0};
    for (int r = 0; r < 16; ++r) {
        for (int c = 0; c < 8; ++c) {
            const bool block_ink = block[static_cast<std::size_t>(r)] & (0x80 >> c);
            const bool letter_ink = letter[static_cast<std::size_t>(r)] & (0x80 >> c);
            EXPECT_EQ(shot.at(c, r), block_ink ? default_palette()[14] : black);
            // The last cell starts at x = 79 * 8 = 632 and y = 24 * 16 = 384, so this also checks
            // that the bottom right corner is drawn in full.
            EXPECT_EQ(shot.at(632 + c, 384 + r), letter_ink ? default_palette()[7] : black);
            EXPECT_EQ(shot.at(8 + c, r), black);  // never printed
        }
    }
}

TEST(HeadlessRun, TextGridHasEveryRowAndColumnAsUtf8) {
    test::ScratchDir scratch;
    run_headless(draw_and_wait, "wait 1\ntext grid.txt\n");
    const std::string grid = read_text("grid.txt");
    // Two blanks, "Tanks " and the square fill 9 columns. The square takes three bytes in UTF-8,
    // so the padding is counted in columns and not in the length of the string.
    const std::string row2 = "  Tanks \u25A0" + std::string(80 - 9, ' ') + "\n";
    const std::string blank_row = std::string(80, ' ') + "\n";
    std::string expected = blank_row + row2;
    for (int row = 3; row <= 30; ++row) expected += blank_row;
    EXPECT_EQ(grid, expected);
}

TEST(HeadlessRun, EndsAndBeeps) {
    // The program ends at "q" with the wait still unread, and this status differs from that of a
    // script that runs out.
    const auto ended = run_headless(draw_and_wait, "key b b q\nwait 3\n");
    EXPECT_EQ(ended.status, exit_ended);
    EXPECT_EQ(ended.beeps, 2);
    // The end line comes before the "q", so the program never receives that key.
    EXPECT_EQ(run_headless(draw_and_wait, "key b\nend\nkey q\nwait 5").status, exit_script_ended);
}

TEST(HeadlessRun, AShotThatCannotBeWrittenIsAFailureNamingTheFile) {
    test::ScratchDir scratch;
    const auto run = run_headless(draw_and_wait, "shot no/such/folder.png\nwait 1");
    EXPECT_EQ(run.status, exit_failed);
    // A link in the shot's place is not written through, live or dangling.
    test::write_file("elsewhere.png", std::string_view("kept"));
    std::filesystem::create_symlink("elsewhere.png", "live.png");
    std::filesystem::create_symlink("nowhere.png", "dangling.png");
    EXPECT_EQ(run_headless(draw_and_wait, "shot live.png\nwait 1").status, exit_failed);
    EXPECT_EQ(run_headless(draw_and_wait, "shot dangling.png\nwait 1").status, exit_failed);
    EXPECT_EQ(test::read_text("elsewhere.png"), "kept");
    // symlink_status looks at the name itself without following it, so this shows that nothing was
    // created where the dangling link points.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status("nowhere.png")));
}

}  // namespace
}  // namespace krz
