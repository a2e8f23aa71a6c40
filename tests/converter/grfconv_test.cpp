// SPDX-License-Identifier: GPL-3.0-or-later
// grfconv run whole on the headless driver: the report, the picture on the
// screen, the crop, the image and size files, and every way it can fail.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "converter/converter.h"
#include "converter/crop_dialogue.h"
#include "tests/converter/converter_run.h"
#include "tests/converter/gif_bytes.h"
#include "tests/support/headless.h"

namespace krz::test {
namespace {

// Screen rows come back padded with blanks. Only the right end is cut, because leading blanks are
// part of what the report prints; a blank row becomes an empty string.
std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// With two rows the interlaced order is 0, 1, the same as plain order, so the raster gives the
// rows 1 0 and 0 1. The colours become the EGA values 46 and 18.
GifFile two_by_two() {
    GifFile file = plain_gif(2, 2, 1);
    file.colours = {{255, 128, 64}, {0, 255, 16}};
    file.background = 1;
    file.interlaced = true;
    file.raster = encode_pixels(2, {1, 0, 0, 1});
    return file;
}

int stripe_colour(int x, int y) { return (x / 5 + y / 3) % 16; }

// A 16-colour picture of diagonal stripes over the whole mode-9 screen.
GifFile striped_screen() {
    // Roots alone would need at least five bits for each of the 224,000 pixels, about 140,000
    // bytes, far beyond the 32000 the program can hold. That is why the LZW encoder is used.
    GifFile file = plain_gif(640, 350, 4);
    std::vector<int> pixels;
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 640; ++x) pixels.push_back(stripe_colour(x, y));
    file.raster = lzw_encode(4, pixels);
    return file;
}

// The order is that of the prompts: left, right, top, bottom. The values are text so that a test
// can also type something that is not a number.
ConverterScript crop(std::string left, std::string right, std::string top, std::string bottom) {
    ConverterScript script;
    script.crop = {std::move(left), std::move(right), std::move(top), std::move(bottom)};
    return script;
}

TEST(Grfconv, ReportShowsTheHeaderColourTableAndCounts) {
    ScratchDir dir;
    write_file("pic.gif", two_by_two().bytes());
    // The script ends while the reader waits for its key: the report is on screen.
    const HeadlessRun run =
        run_headless(converter::run_converter, "type pic\nkey enter\ntype out\nkey enter\nwait 20\n");
    ASSERT_EQ(run.status, 3);
    const Screen& screen = run.screen;
    EXPECT_EQ(trimmed(text_row(screen, 1)), "Input  GIF File Name: pic");
    EXPECT_EQ(trimmed(text_row(screen, 2)), "Output GRF File Name: out");
    EXPECT_EQ(trimmed(text_row(screen, 3)), "Reading file: pic.gif...done.");
    EXPECT_EQ(trimmed(text_row(screen, 4)), "");
    // The resolution field holds 7 and is reported as one more, 8.
    EXPECT_EQ(trimmed(text_row(screen, 5)), "Color Rez: 8  Number of Colors: 2  BG: 1   COLOR MAP follows:");
    // The first entry takes 23 columns and so runs past the print zone at column 15; the next
    // zone, 14 columns further on, begins at column 29.
    std::string zones = " 0 FF,80,40->3,1,2= 46 ";
    zones.resize(28, ' ');  // the next entry starts at the zone of column 29
    EXPECT_EQ(trimmed(text_row(screen, 7)), zones + " 1 0,FF,10->0,3,0= 18");
    EXPECT_EQ(trimmed(text_row(screen, 8)), "");
    EXPECT_EQ(trimmed(text_row(screen, 9)), "Left/top offset: 0 , 0");
    // Interlacing is printed as a BASIC truth value, where -1 is true.
    EXPECT_EQ(trimmed(text_row(screen, 10)), "Width x height/interlace: 2 x 2 ,-1");
    EXPECT_EQ(trimmed(text_row(screen, 12)), "Clear code/EOF code: 4 , 5");
    EXPECT_EQ(trimmed(text_row(screen, 14)), "Unblocking");
    // Six codes of three or four bits fill three bytes, and the report shows one less, 2.
    const std::size_t raster_bytes = two_by_two().raster.size() - 2;  // less the length byte and the end block
    EXPECT_EQ(trimmed(text_row(screen, 15)),
              " " + std::to_string(raster_bytes - 1) + "   Press a key and wait (a while)...");
    // The screen is still in text mode: graphics start only after the key.
    EXPECT_EQ(screen.mode->number, 0);
}

TEST(Grfconv, DrawsOverTheRulerWithThePicturesPalette) {
    ScratchDir dir;
    write_file("tank.gif", two_by_two().bytes());
    ConverterScript script;
    script.finish = false;
    const HeadlessRun run = run_converter_script(script);
    ASSERT_EQ(run.status, 3);
    const Screen& screen = run.screen;
    ASSERT_EQ(screen.mode->number, 9);
    // The program beeps once when the drawing is over and the crop can be typed.
    EXPECT_EQ(run.beeps, 1);
    // Pixels: indices 1, 0 / 0, 1 over the grid's corner.
    EXPECT_EQ(get_pixel(screen, at(0, 0)), 1);
    // The grid has a line along row 0, so a 0 here shows that index 0 is painted over the ruler
    // and not treated as transparent.
    EXPECT_EQ(get_pixel(screen, at(1, 0)), 0);
    EXPECT_EQ(get_pixel(screen, at(0, 1)), 0);
    EXPECT_EQ(get_pixel(screen, at(1, 1)), 1);
    // The grid: lines every 25 pixels up to (600, 275) in colour 7.
    EXPECT_EQ(get_pixel(screen, at(300, 0)), 7);
    EXPECT_EQ(get_pixel(screen, at(25, 100)), 7);
    EXPECT_EQ(get_pixel(screen, at(600, 200)), 7);
    EXPECT_EQ(get_pixel(screen, at(30, 275)), 7);
    EXPECT_EQ(get_pixel(screen, at(30, 30)), 0);
    EXPECT_EQ(get_pixel(screen, at(601, 30)), 0);
    EXPECT_EQ(trimmed(text_row(screen, 21)),
              "Column     1            2            3           4            5           6");
    // The label for the rows is written downwards in column 78. Text rows are counted from 1, but
    // substr counts from 0.
    EXPECT_EQ(text_row(screen, 1).substr(77, 1), "R");
    EXPECT_EQ(text_row(screen, 3).substr(77, 1), "w");
    EXPECT_EQ(text_row(screen, 15).substr(77, 1), "2");
    EXPECT_EQ(trimmed(text_row(screen, 23)), "Left Column  >?");
    // Palette: entry 1 from the table; entry 0 is the background index.
    EXPECT_EQ(screen.palette[1], ega_colour(18));
    EXPECT_EQ(screen.palette[0], ega_colour(1));
    // The picture has only two colours; the entries beyond them become black instead of keeping
    // the mode's usual colours.
    EXPECT_EQ(screen.palette[2], ega_colour(0));
}

TEST(Grfconv, BackgroundIndexAboveSixBitsGivesItsLowBits) {
    ScratchDir dir;
    GifFile file = two_by_two();
    file.background = 77;
    write_file("tank.gif", file.bytes());
    ConverterScript script;
    script.finish = false;
    const HeadlessRun run = run_converter_script(script);
    ASSERT_EQ(run.status, 3);
    // An EGA colour has six bits, so 77 = 64 + 13 shows as colour 13.
    EXPECT_EQ(run.screen.palette[0], ega_colour(77 - 64));
}

TEST(Grfconv, FiftyByFiftyCropWritesTheImageAndSizeFiles) {
    ScratchDir dir;
    write_file("tank.gif", striped_screen().bytes());
    ConverterScript script = crop("abc", "49", "xyz", "49");  // letters give 0
    // The screen's text is saved on both sides of the key that opens the view, so the message and
    // the view can be checked separately.
    script.text_before_view = "created.txt";
    script.text_after_view = "viewed.txt";
    const HeadlessRun run = run_converter_script(script);
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.screen.mode->number, 0);

    const std::vector<std::uint8_t> image = read_file("tankn.grf");
    ASSERT_EQ(image.size(), 3167u);
    EXPECT_EQ(image[0], 253);
    // The header stores the length of the array low byte first: 1580 elements of two bytes are
    // 3160, and with the seven header bytes the file has 3167.
    EXPECT_EQ(image[5] + 256 * image[6], 3160);
    const Block block = block_of_image_file(image);
    ASSERT_EQ(block.width, 50);
    ASSERT_EQ(block.height, 50);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x) ASSERT_EQ(block.pixels[static_cast<std::size_t>(y) * 50 + x], stripe_colour(x, y));
    // The block itself needs 4 bytes for its size and 50 rows of 7 bytes in each of four planes, 4
    // + 1400 = 1404. The rest of the array was never filled and must be written as zeros.
    for (std::size_t i = 7 + 1404; i < image.size(); ++i) ASSERT_EQ(image[i], 0) << i;
    EXPECT_EQ(read_text("tankn.siz"), "1580\r\n");

    EXPECT_NE(read_text("created.txt").find("tankn.grf created.  Press any key to view..."), std::string::npos);
    const std::string viewed = read_text("viewed.txt");
    EXPECT_NE(viewed.find("Array Size:  1580 "), std::string::npos);
    EXPECT_EQ(viewed.find("Column"), std::string::npos);  // the view starts from a cleared screen
}

// The extension is added even when the typed name already ends in it, so "my pic.gif" opens "my
// pic.gif.gif". The leading blank of the output name is kept as well.
TEST(Grfconv, NamesAreTakenExactlyAsTyped) {
    ScratchDir dir;
    write_file("my pic.gif.gif", striped_screen().bytes());
    ConverterScript script = crop("0", "9", "0", "9");
    script.input_name = "my pic.gif";
    script.output_name = " out";
    const HeadlessRun run = run_converter_script(script);
    ASSERT_EQ(run.status, 0);
    EXPECT_TRUE(std::filesystem::exists(" out.grf"));
    EXPECT_EQ(read_text(" out.siz"), std::to_string(converter::storage_count_for(0, 9, 0, 9)) + "\r\n");
}

// The file system takes names of up to 255 bytes: an output name of 251
// characters gives the longest legal ".grf" and ".siz" names; one character
// more is a bad name, and nothing is written.
TEST(Grfconv, OutputNamesUpToTheLongestTheFileSystemTakesAreWritten) {
    for (const std::size_t length : {std::size_t{245}, std::size_t{251}, std::size_t{252}}) {
        SCOPED_TRACE(length);
        ScratchDir dir;
        write_file("tank.gif", striped_screen().bytes());
        ConverterScript script = crop("0", "9", "0", "9");
        script.output_name = std::string(length, 'a');
        const HeadlessRun run = run_converter_script(script);
        if (length <= 251) {
            EXPECT_EQ(run.status, 0);
            EXPECT_EQ(read_text(script.output_name + ".siz"),
                      std::to_string(converter::storage_count_for(0, 9, 0, 9)) + "\r\n");
            EXPECT_TRUE(std::filesystem::exists(script.output_name + ".grf"));
        } else {
            EXPECT_EQ(run.status, 1);
            EXPECT_TRUE(screen_shows(run.screen, "Bad file name in "));
            const std::filesystem::directory_iterator files(".");
            // A bad name must be noticed before either output file is created, so that no half
            // result is left behind.
            EXPECT_EQ(std::distance(begin(files), end(files)), 1);  // the picture alone
        }
    }
}

// The captured block is the same whichever corner comes first, but the storage count is not: typed
// in the usual order these corners give 1580, and typed backwards 1654.
TEST(Grfconv, CornersTypedBottomRightFirstCaptureTheSameBlock) {
    ScratchDir dir;
    write_file("tank.gif", striped_screen().bytes());
    const HeadlessRun run = run_converter_script(crop("59", "10", "69", "20"));
    ASSERT_EQ(run.status, 0);
    // N from the values as typed: INT(107 / 8) * 50 + 1004.
    EXPECT_EQ(read_text("tankn.siz"), "1654\r\n");
    const std::vector<std::uint8_t> image = read_file("tankn.grf");
    EXPECT_EQ(image.size(), 7u + 2 * 1654);
    const Block block = block_of_image_file(image);
    ASSERT_EQ(block.width, 50);
    ASSERT_EQ(block.height, 50);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x)
            ASSERT_EQ(block.pixels[static_cast<std::size_t>(y) * 50 + x], stripe_colour(10 + x, 20 + y));
}

// A line of two values at a crop prompt is asked again in the prompt's own
// place: the picture never scrolls away under the ruler, so the block is
// captured from the picture's own pixels however many answers were refused.
TEST(Grfconv, RefusedCropAnswersNeverMoveThePicture) {
    const std::vector<std::string> three(3, "1,2");
    const std::vector<std::string> many(10, "1,2");
    // Each of these answers has 302 characters, so on a screen of 80 columns it wraps over several
    // rows and could push the picture up.
    const std::vector<std::string> long_lines(2, "1," + std::string(300, '5'));
    struct Case {
        const char* what;
        std::array<std::vector<std::string>, 4> refused;
    };
    // The four lists belong to the prompts in the order left, right, top, bottom.
    const Case cases[] = {
        {"none", {}},
        {"three at the left column", {three, {}, {}, {}}},
        {"many at every prompt", {many, many, many, many}},
        {"lines longer than the screen", {long_lines, {}, long_lines, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        write_file("tank.gif", striped_screen().bytes());
        ConverterScript script = crop("100", "149", "60", "109");
        script.refused = c.refused;
        script.text_before_view = "created.txt";
        const HeadlessRun run = run_converter_script(script);
        ASSERT_EQ(run.status, 0);
        const Block block = block_of_image_file(read_file("tankn.grf"));
        ASSERT_EQ(block.width, 50);
        ASSERT_EQ(block.height, 50);
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 50; ++x)
                ASSERT_EQ(block.pixels[static_cast<std::size_t>(y) * 50 + x], stripe_colour(100 + x, 60 + y))
                    << x << "," << y;
        // The ruler's labels are still on their row.
        const std::string grid = read_text("created.txt");
        EXPECT_NE(grid.find("\nColumn     1"), std::string::npos) << grid;
        // The saved text has 81 characters a row, 80 columns and a line end, so this is the start
        // of row 21. It must be the first match, ahead of the prompt's own "Column" further down.
        EXPECT_EQ(grid.find("Column"), 20u * 81u) << grid;
    }
}

TEST(Grfconv, StorageCountFollowsTheTypedValues) {
    struct Case {
        int left, right, top, bottom;
        std::int64_t count;
    };
    // These counts all fit INT((2 * (left - right + 1) + 7) / 8) * (top - bottom + 1) + 1004, with
    // INT rounding down. For 0 to 49 both ways that is INT(-89 / 8) = -12 times -48, or 576, plus
    // 1004 = 1580. A tall, narrow crop can therefore come out small or even negative.
    const Case cases[] = {
        {0, 49, 0, 49, 1580},    {100, 124, 10, 34, 1119}, {5, 5, 7, 7, 1005},   {0, 8, 0, 349, 1352},
        {0, 639, 0, 349, 56336}, {59, 10, 69, 20, 1654},   {0, 1, 0, 300, 1004}, {0, 0, 0, 2000, -995},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(converter::storage_count_for(c.left, c.right, c.top, c.bottom), c.count)
            << c.left << " " << c.right << " " << c.top << " " << c.bottom;
    }
}

TEST(Grfconv, BadCropsFailAndWriteNoFile) {
    struct Case {
        const char* name;
        std::array<std::string, 4> crop;
        const char* failure;
    };
    // The failures come from different steps. Columns 0 to 8 over 350 rows give 1352 elements,
    // 2704 bytes, while the block needs 2804. Columns 0 to 319 over 200 rows give 16646, which
    // fits in 16 bits, but twice that, 33292, does not. The last case gives a count of -355, so
    // the array cannot be made.
    const Case cases[] = {
        {"reaches off the right edge", {"600", "700", "0", "10"}, "Illegal function call"},
        {"reaches below the screen", {"0", "20", "340", "360"}, "Illegal function call"},
        {"negative corner", {"-5", "20", "0", "20"}, "Illegal function call"},
        {"storage smaller than the block", {"0", "8", "0", "349"}, "Illegal function call"},
        {"count beyond 16 bits", {"0", "639", "0", "349"}, "Overflow"},
        {"twice the count beyond 16 bits", {"0", "319", "0", "199"}, "Overflow"},
        {"value beyond 16 bits", {"40000", "40010", "0", "10"}, "Overflow"},
        {"no storage element", {"600", "0", "0", "10"}, "Subscript out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        write_file("tank.gif", striped_screen().bytes());
        ConverterScript script;
        script.crop = c.crop;
        const HeadlessRun run = run_converter_script(script);
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(screen_shows(run.screen, c.failure));
        // Neither file may exist, whichever step failed.
        EXPECT_FALSE(std::filesystem::exists("tankn.grf"));
        EXPECT_FALSE(std::filesystem::exists("tankn.siz"));
    }
}

TEST(Grfconv, AKeyDuringDecodingStopsTheDrawing) {
    ScratchDir dir;
    write_file("tank.gif", striped_screen().bytes());
    // The space starts the decoding, the wait lets part of the picture appear, and x then
    // interrupts it. The long wait at the end gives the program time to reach the crop prompt.
    const std::string script = "type tank\nkey enter\ntype tankn\nkey enter\nkey space\nwait 200\nkey x\nwait 1000\n";
    const HeadlessRun run = run_headless(converter::run_converter, script);
    ASSERT_EQ(run.status, 3);
    const Screen& screen = run.screen;
    EXPECT_EQ(run.beeps, 1);
    EXPECT_EQ(get_pixel(screen, at(7, 0)), stripe_colour(7, 0));
    // The finished picture would have colour 15 here, and the point lies outside the ruler's grid,
    // so 0 can only mean that the drawing stopped earlier.
    EXPECT_EQ(get_pixel(screen, at(630, 340)), 0);  // never reached: still the blank screen
    EXPECT_EQ(trimmed(text_row(screen, 23)), "Left Column  >?");
}

TEST(Grfconv, UnreadableFilesEndWithTheirMessage) {
    GifFile gif89 = two_by_two();
    gif89.signature = "GIF89a";
    GifFile wide = two_by_two();
    wide.width = 40000;
    GifFile endless = two_by_two();
    {
        CodeStream stream(2);
        stream.clear();
        // After a single clear, 4091 codes are the most the table can take, so 4100 run past its
        // end.
        for (int i = 0; i < 4100; ++i) stream.code(i % 2);
        stream.end();
        endless.raster = stream.blocks();
    }
    GifFile huge = two_by_two();
    {
        std::vector<int> pixels(30000);
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<int>(i % 2);
        // At mostly 11 and 12 bits a code, 30000 roots take more than 32000 bytes.
        huge.raster = encode_pixels(2, pixels);
    }
    struct Case {
        const char* name;
        Bytes file;
        const char* message;
        bool stops;  // the reader's own message, then "STOP"
    };
    const Case cases[] = {
        {"GIF89a", gif89.bytes(), "Not a GIF", true},
        {"missing", {}, "Not a GIF", true},
        {"raster past 32000", huge.bytes(), "File size exceeds program limits", true},
        {"table without clear", endless.bytes(), "Subscript out of range", false},
        {"width beyond 16 bits", wide.bytes(), "Overflow", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        // The empty entry stands for a file that is not there, so nothing is written for it.
        if (!c.file.empty()) write_file("tank.gif", c.file);
        ConverterScript script;
        // This has to be set up before the run, or the program's error output would not be caught.
        CapturedErrors errors;
        const HeadlessRun run = run_converter_script(script);
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(screen_shows(run.screen, c.message));
        EXPECT_EQ(screen_shows(run.screen, "STOP"), c.stops);
        // Standard error tells the reason too, before the STOP's own line.
        const std::string error_line = errors.take();
        // The reader's own refusals end in a STOP, and their line names stop_program. Runtime
        // errors give the message followed by the place where they arose, as in "Overflow in ".
        EXPECT_TRUE(error_line.starts_with(c.stops ? std::string(c.message) + ": STOP in stop_program\n"
                                                   : std::string(c.message) + " in "))
            << error_line;
        EXPECT_TRUE(screen_shows(run.screen, "Hit any key to return to system"));
        EXPECT_TRUE(std::filesystem::exists("tank.gif"));  // a missing file is created empty
        EXPECT_FALSE(std::filesystem::exists("tankn.grf"));
    }
}

}  // namespace
}  // namespace krz::test
