// SPDX-License-Identifier: GPL-3.0-or-later
// The decoding core on hand-made files: header fields, colour values, the
// code stream with its table and stack limits, interlacing, and bad input.

#include "converter/gif_decoder.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tests/converter/gif_bytes.h"

namespace krz::converter::gif {
namespace {

using test::Bytes;
using test::CodeStream;
using test::GifFile;

// The pixels of a picture inside the visible area, row by row.
std::vector<int> visible_rows(const DecodedGif& decoded, int width, int height) {
    // The visible area is stored in rows of 640 pixels whatever the picture's own width, so pixel
    // (1, 1) is at index 641. Callers keep width and height inside that area, since nothing here
    // checks the index.
    std::vector<int> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels.push_back(decoded.visible[static_cast<std::size_t>(y) * 640 + x]);
    return pixels;
}

// The stream is 4, 1, 6, 0, 5: a clear, root 1, the string 1 1, root 0 and the end. A picture of
// two colours still uses a code size of 2, which gives clear code 4, end code 5, first free code 6
// and codes that start three bits wide.
TEST(GifDecoder, TwoColourPictureUsesCodesFourFiveSixAndThreeBits) {
    GifFile file = test::plain_gif(2, 2, 1);
    CodeStream stream(2);
    stream.clear();
    stream.code(1);
    stream.code(6);  // not in the table yet: the previous string and its own first pixel
    stream.code(0);
    stream.end();
    file.raster = stream.blocks();

    const DecodedGif decoded = decode_gif(file.bytes());
    ASSERT_FALSE(decoded.fault_met);
    EXPECT_EQ(decoded.screen.colour_count, 2);
    // This follows the two-colour table, not the code size, whose two bits would allow roots up to
    // 3.
    EXPECT_EQ(decoded.screen.root_limit, 1);
    EXPECT_EQ(decoded.codes.clear_code, 4);
    EXPECT_EQ(decoded.codes.end_code, 5);
    EXPECT_EQ(decoded.codes.first_free_code, 6);
    EXPECT_EQ(decoded.codes.initial_code_size, 3);
    EXPECT_EQ(visible_rows(decoded, 2, 2), (std::vector<int>{1, 1, 1, 0}));
    EXPECT_EQ(decoded.pixel_count, 4);
}

// Each pixel's value is the number of the row it belongs to, so the order of arrival and the row
// position can be compared directly. For ten rows the passes are 0 8, then 4, then 2 6, then 1 3 5
// 7 9.
TEST(GifDecoder, InterlacedRowsArriveInPassOrder) {
    GifFile file = test::plain_gif(1, 10, 4);
    file.interlaced = true;
    std::vector<int> stream_pixels;
    for (int row : test::interlaced_row_order(10)) stream_pixels.push_back(row);
    file.raster = test::encode_pixels(4, stream_pixels);
    const Bytes bytes = file.bytes();

    // The stages are called one by one because decode_gif hands back only the finished picture,
    // while this test needs the callback for each pixel. They must keep the order of the file,
    // since each stage reads on from where the one before it stopped.
    GifState state;
    reset_reader(state);
    load_file(state, bytes);
    read_signature(state);
    read_screen_descriptor(state);
    // All 16 entries have to be read even though no colour is checked here: the image descriptor
    // comes straight after them.
    for (int i = 0; i < state.screen.colour_count; ++i) read_colour_entry(state, i);
    finish_colour_table(state);
    read_image_descriptor(state);
    read_code_setup(state);
    start_codes(state);
    unblock(state, [](int) {});
    std::vector<int> rows;
    std::vector<int> values;
    // The last callback is asked whether to stop; answering false lets the picture run to its end.
    decode(
        state,
        [&](int x, int y, int value) {
            EXPECT_EQ(x, 0);
            rows.push_back(y);
            values.push_back(value);
        },
        [] { return false; });
    EXPECT_EQ(rows, (std::vector<int>{0, 8, 4, 2, 6, 1, 3, 5, 7, 9}));
    EXPECT_EQ(values, rows);  // each row was coded with its own number
}

TEST(GifDecoder, InterlacedRowsLandWhereTheyBelongAtEveryHeight) {
    // Small heights leave some passes without any row: height 1 has only row 0, and height 4 has
    // no row for the pass that starts at row 4. Height 17 gives the first pass three rows, 0, 8
    // and 16. The largest value is then 16, which is why the picture has five table bits.
    for (int height = 1; height <= 17; ++height) {
        GifFile file = test::plain_gif(3, height, 5);
        const std::vector<int> order = test::interlaced_row_order(height);
        std::vector<int> stream_pixels;
        for (int row : order)
            for (int x = 0; x < 3; ++x) stream_pixels.push_back(row);
        file.interlaced = true;
        file.raster = test::encode_pixels(5, stream_pixels);
        const DecodedGif decoded = decode_gif(file.bytes());
        SCOPED_TRACE(height);
        ASSERT_FALSE(decoded.fault_met);
        // Column 1 is the middle of the three, so a row that starts one pixel early or late in the
        // stream still shows up as a wrong neighbour at some height only if its rows mix; the
        // value itself must equal the row number.
        for (int y = 0; y < height; ++y) EXPECT_EQ(decoded.visible[static_cast<std::size_t>(y) * 640 + 1], y);
    }
}

TEST(GifDecoder, ColourEntriesBecomeEgaValues) {
    // A level has two bits: bit 0 adds two thirds of full strength and bit 1 adds one third. In
    // the six-bit value bit 0 of red, green and blue counts 4, 2 and 1, and bit 1 counts 32, 16
    // and 8. So levels 3, 1, 2 make 36 + 2 + 8 = 46.
    struct Case {
        std::array<std::uint8_t, 3> rgb;
        int levels[3];
        int value;
    };
    const Case cases[] = {
        {{255, 128, 64}, {3, 1, 2}, 46},  // full red, two-thirds green, one-third blue
        {{0, 0, 0}, {0, 0, 0}, 0},        {{255, 255, 255}, {3, 3, 3}, 63},
        {{63, 64, 127}, {0, 2, 2}, 24},    // 64..127 is one third: the 3rd-set bits
        {{128, 191, 192}, {1, 1, 3}, 15},  // 128..191 is two thirds: the low bits
    };
    // Three table bits make eight entries; the five cases fill the first ones and black pads the
    // rest, so the decoder must report eight colours.
    GifFile file = test::plain_gif(1, 1, 3);
    for (const Case& c : cases) file.colours.push_back(c.rgb);
    file.raster = test::encode_pixels(3, {0});
    const DecodedGif decoded = decode_gif(file.bytes());
    ASSERT_FALSE(decoded.fault_met);
    ASSERT_EQ(decoded.colours.size(), 8u);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const ColourEntry& entry = decoded.colours[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(entry.red, cases[i].rgb[0]);
        EXPECT_EQ(entry.level_red, cases[i].levels[0]);
        EXPECT_EQ(entry.level_green, cases[i].levels[1]);
        EXPECT_EQ(entry.level_blue, cases[i].levels[2]);
        EXPECT_EQ(entry.value, cases[i].value);
        // Palette entry 0 is left out because it takes the background index instead of the
        // colour's value.
        if (i > 0) {
            EXPECT_EQ(decoded.palette[i], cases[i].value);
        }
    }
}

// The background index goes into the palette as it stands, without a lookup: 5 lies outside this
// table of four colours and still arrives as 5. The colour list keeps the real entry 0, white, as
// 63. Full red is 32 + 4 = 36.
TEST(GifDecoder, PaletteEntryZeroIsTheBackgroundIndex) {
    GifFile file = test::plain_gif(1, 1, 2);
    file.colours = {{255, 255, 255}, {255, 0, 0}};
    file.background = 5;
    file.raster = test::encode_pixels(2, {1});
    const DecodedGif decoded = decode_gif(file.bytes());
    ASSERT_FALSE(decoded.fault_met);
    EXPECT_EQ(decoded.colours[0].value, 63);
    EXPECT_EQ(decoded.palette[0], 5);
    EXPECT_EQ(decoded.palette[1], 36);
}

// With no table to finish, the background index 9 does not reach palette entry 0 either. Pixel
// values do not depend on the colours, so index 3 still comes through.
TEST(GifDecoder, WithoutGlobalTableThePaletteIsLeftAlone) {
    GifFile file = test::plain_gif(1, 1, 2);
    file.global_table = false;
    file.background = 9;
    file.raster = test::encode_pixels(2, {3});
    const DecodedGif decoded = decode_gif(file.bytes());
    ASSERT_FALSE(decoded.fault_met);
    EXPECT_TRUE(decoded.colours.empty());
    EXPECT_EQ(decoded.palette[0], 0);
    EXPECT_EQ(decoded.visible[0], 3);
}

TEST(GifDecoder, OnlyGif87aIsRead) {
    // The comparison covers letter case and version, so the lower-case form and GIF89a are refused
    // just like a foreign file. Two of the strings are shorter than the six characters expected.
    for (std::string signature : {"GIF89a", "gif87a", "GIF87", "PNG\r\n\x1a", ""}) {
        GifFile file = test::plain_gif(1, 1, 1);
        file.signature = signature;
        file.raster = test::encode_pixels(2, {0});
        const DecodedGif decoded = decode_gif(file.bytes());
        SCOPED_TRACE(signature);
        ASSERT_TRUE(decoded.fault_met);
        EXPECT_EQ(decoded.fault, Fault::not_a_gif);
    }
    EXPECT_EQ(decode_gif({}).fault, Fault::not_a_gif);  // a missing file reads as empty
}

// The offsets follow the file layout: 6 and 8 are the screen's width and height after the six-byte
// signature. The signature and screen descriptor take 13 bytes, two colours take 6 and the image
// separator 1; then come left, top, width and height, two bytes each.
TEST(GifDecoder, HeaderWordsAboveSixteenBitsOverflow) {
    // Each word of the two descriptors in turn set to 32768 or more.
    const std::size_t word_offsets[] = {6, 8, 13 + 6 + 1, 13 + 6 + 3, 13 + 6 + 5, 13 + 6 + 7};
    for (std::size_t offset : word_offsets) {
        for (int high : {0x80, 0xFF}) {
            GifFile file = test::plain_gif(1, 1, 1);
            file.raster = test::encode_pixels(2, {0});
            Bytes bytes = file.bytes();
            // Words are stored low byte first, so the byte at offset + 1 is the high one. Setting
            // it to 0x80 turns a width of 1 into 32769, just beyond the largest signed 16-bit
            // value.
            bytes[offset + 1] = static_cast<std::uint8_t>(high);
            const DecodedGif decoded = decode_gif(bytes);
            SCOPED_TRACE(offset);
            ASSERT_TRUE(decoded.fault_met);
            EXPECT_EQ(decoded.fault, Fault::overflow);
            EXPECT_STREQ(decoded.where, "get_word");
        }
    }
    GifFile largest = test::plain_gif(1, 1, 1);  // 32767 is still a 16-bit value
    largest.screen_width = 32767;
    largest.raster = test::encode_pixels(2, {0});
    EXPECT_FALSE(decode_gif(largest.bytes()).fault_met);
}

// The clear code is 2 to the power of the code size. At 14 that is 16384, which still fits in 16
// bits, so the failure is a subscript; at 15 it is 32768 and the arithmetic itself overflows.
TEST(GifDecoder, CodeSizesOutsideTheTablesFail) {
    struct Case {
        int minimum_code_size;
        Fault fault;
    };
    const Case cases[] = {
        {0, Fault::subscript_out_of_range},
        {1, Fault::subscript_out_of_range},
        {11, Fault::subscript_out_of_range},
        {14, Fault::subscript_out_of_range},
        {15, Fault::overflow},
        {255, Fault::overflow},
    };
    for (const Case& c : cases) {
        GifFile file = test::plain_gif(1, 1, 1);
        file.minimum_code_size = c.minimum_code_size;
        // One sub-block holding a single zero byte, then the closing empty block: a complete
        // raster, so the fault can be put down to the code size.
        file.raster = {1, 0, 0};
        const DecodedGif decoded = decode_gif(file.bytes());
        SCOPED_TRACE(c.minimum_code_size);
        ASSERT_TRUE(decoded.fault_met);
        EXPECT_EQ(decoded.fault, c.fault);
    }
    // Code size 10 allows roots up to 1023, but the pixel must also be a colour of the picture;
    // 200 fits the 256 colours that eight table bits give.
    GifFile widest = test::plain_gif(1, 1, 8);  // ten-bit roots still decode
    widest.minimum_code_size = 10;
    widest.raster = test::encode_pixels(10, {200});
    const DecodedGif decoded = decode_gif(widest.bytes());
    EXPECT_FALSE(decoded.fault_met);
    EXPECT_EQ(decoded.visible[0], 200);
}

// Roots only, never a clear: the table fills one entry a code.
Bytes codes_without_clear(int count) {
    CodeStream stream(2);
    stream.clear();
    // With code size 2 the values 0 to 3 are roots of one pixel each, so the number of pixels
    // equals count. The first code after the clear adds no entry, which makes count - 1 entries in
    // all.
    for (int i = 0; i < count; ++i) stream.code(i % 4);
    stream.end();
    return stream.blocks();
}

TEST(GifDecoder, TableGrowingPastItsLastEntryFails) {
    // After the first code, 4090 codes fill entries 6..4095; the next needs 4096.
    GifFile full = test::plain_gif(64, 64, 2);
    // The picture has room for 64 * 64 = 4096 pixels, so neither stream runs past its last row and
    // the table is the only limit met.
    full.raster = codes_without_clear(4091);
    const DecodedGif decoded_full = decode_gif(full.bytes());
    EXPECT_FALSE(decoded_full.fault_met);

    GifFile over = test::plain_gif(64, 64, 2);
    over.raster = codes_without_clear(4092);
    const DecodedGif decoded = decode_gif(over.bytes());
    ASSERT_TRUE(decoded.fault_met);
    EXPECT_EQ(decoded.fault, Fault::subscript_out_of_range);
    EXPECT_EQ(decoded.pixel_count, 4092);  // the code's pixels are drawn before the table fails
}

// One root, then each new code its own predecessor: strings of 2, 3, 4, ...
Bytes growing_chain(int codes) {
    CodeStream stream(2);
    stream.clear();
    stream.code(1);
    // Asking for next_free_code just before sending it gives a code the decoder has not stored
    // yet, which it must read as the previous string plus that string's first pixel. After the
    // root, code number n expands to n + 1 pixels, so n codes draw (n + 1) * (n + 2) / 2 pixels
    // with the root included.
    for (int i = 0; i < codes; ++i) stream.code(stream.next_free_code());
    stream.end();
    return stream.blocks();
}

TEST(GifDecoder, ChainsDeeperThanThePixelStackFail) {
    // The 1024th code expands to 1025 pixels, filling the stack exactly.
    GifFile deepest = test::plain_gif(640, 2000, 1);
    deepest.raster = growing_chain(1024);
    const DecodedGif fits = decode_gif(deepest.bytes());
    EXPECT_FALSE(fits.fault_met);
    EXPECT_EQ(fits.pixel_count, 1025 * 1026 / 2);

    GifFile deeper = test::plain_gif(640, 2000, 1);
    deeper.raster = growing_chain(1025);
    const DecodedGif decoded = decode_gif(deeper.bytes());
    ASSERT_TRUE(decoded.fault_met);
    EXPECT_EQ(decoded.fault, Fault::subscript_out_of_range);
    // The total is the same as for the chain that fits: a string is stacked whole before it is
    // drawn, so the code that overruns the stack draws nothing.
    EXPECT_EQ(decoded.pixel_count, 1025 * 1026 / 2);
}

// The chain of 300 codes draws 301 * 302 / 2 = 45,451 pixels. Positions 0 to 32767 can be counted,
// so 32768 pixels are drawn before the next step overflows. The height of 5 does not end the
// drawing: rows below the picture still count.
TEST(GifDecoder, PixelPositionsLeavingSixteenBitsOverflow) {
    // About 45,000 pixels: more than a 16-bit x of a picture of width 0, or
    // a 16-bit y of a one-pixel-wide picture, can count.
    for (int width : {0, 1}) {
        GifFile file = test::plain_gif(width, 5, 1);
        file.raster = growing_chain(300);
        const DecodedGif decoded = decode_gif(file.bytes());
        SCOPED_TRACE(width);
        ASSERT_TRUE(decoded.fault_met);
        EXPECT_EQ(decoded.fault, Fault::overflow);
        EXPECT_STREQ(decoded.where, "put_gif_pixel");
        EXPECT_EQ(decoded.pixel_count, 32768);
    }
}

TEST(GifDecoder, EndCodeAndClearCodesBehave) {
    GifFile file = test::plain_gif(4, 1, 1);
    CodeStream stream(2);
    stream.clear();
    stream.code(1);
    // The clear must empty the table and forget the previous code. Otherwise the 0 that follows
    // would store entry 6 as 1 0, and the pixels would come out as 1 0 1 0 instead of 1 0 0 0.
    stream.clear();
    stream.code(0);
    stream.code(6);  // the new table's first entry: 0 0
    stream.end();
    stream.code(1);  // after the end code: never read
    file.raster = stream.blocks();
    const DecodedGif decoded = decode_gif(file.bytes());
    ASSERT_FALSE(decoded.fault_met);
    EXPECT_EQ(visible_rows(decoded, 4, 1), (std::vector<int>{1, 0, 0, 0}));
    EXPECT_EQ(decoded.pixel_count, 4);
}

// The picture is larger than 640 x 350 both ways. Without clipping, column 640 of one row would
// land on column 0 of the next, which the comparison at the end would show.
TEST(GifDecoder, PicturesAreClippedToTheVisibleArea) {
    const int width = 703, height = 361;
    auto colour = [](int x, int y) { return (x / 7 + y / 5) % 16; };
    std::vector<int> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels.push_back(colour(x, y));
    GifFile file = test::plain_gif(width, height, 4);
    file.left = 10;  // offsets are only reported
    file.top = 20;
    // Coded with roots only, 253,783 pixels of at least five bits each would need more than
    // 158,000 bytes. The regular blocks of colour compress well enough to stay under the 32000 the
    // decoder can hold, as the next line makes sure.
    file.raster = test::lzw_encode(4, pixels);
    ASSERT_LT(file.bytes().size(), 32000u);
    const DecodedGif decoded = decode_gif(file.bytes());
    ASSERT_FALSE(decoded.fault_met);
    EXPECT_EQ(decoded.image.left, 10);
    // Clipped pixels are counted too, so the count is that of the whole picture.
    EXPECT_EQ(decoded.pixel_count, width * height);
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 640; ++x)
            ASSERT_EQ(decoded.visible[static_cast<std::size_t>(y) * 640 + x], colour(x, y)) << x << "," << y;
}

TEST(GifDecoder, RasterDataPastTheFileLimitFails) {
    // Roots only, mostly 11 and 12 bits wide: 15000 take about 21000 bytes,
    // 30000 more than 32000.
    for (int count : {15000, 30000}) {
        std::vector<int> pixels(static_cast<std::size_t>(count));
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<int>(i % 2);
        GifFile file = test::plain_gif(400, 400, 1);
        file.raster = test::encode_pixels(2, pixels);
        Bytes bytes = file.bytes();
        // Both files are now longer than 32000 bytes, which shows that the limit applies to the
        // raster that is read and not to the length of the file.
        bytes.resize(bytes.size() + 40000, 0xEE);  // anything after the picture is never looked at
        const DecodedGif decoded = decode_gif(bytes);
        SCOPED_TRACE(count);
        if (count == 15000) {
            EXPECT_FALSE(decoded.fault_met);
            EXPECT_EQ(decoded.pixel_count, count);
        } else {
            ASSERT_TRUE(decoded.fault_met);
            EXPECT_EQ(decoded.fault, Fault::file_size_exceeds_limits);
            // Sub-blocks are joined before any code is decoded, so this fault comes before the
            // first pixel.
            EXPECT_EQ(decoded.pixel_count, 0);
        }
    }
}

TEST(GifDecoder, TruncatedFilesEndInAFaultOrAPartPicture) {
    GifFile file = test::plain_gif(37, 23, 4);
    for (int i = 0; i < 16; ++i) file.colours.push_back({static_cast<std::uint8_t>(i * 16), 0, 0});
    std::vector<int> pixels;
    for (int i = 0; i < 37 * 23; ++i) pixels.push_back((i * 7) % 16);
    file.raster = test::encode_pixels(4, pixels);
    const Bytes whole = file.bytes();
    // Each length from nothing to one byte short is tried. Between the two checked ends the
    // outcome may be a fault or part of a picture, and the test asks only that decode_gif returns.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        const Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        const DecodedGif decoded = decode_gif(part);
        SCOPED_TRACE(length);
        if (length < 6) {
            EXPECT_EQ(decoded.fault, Fault::not_a_gif);
        }
        if (length + 1 == whole.size()) {  // only the trailer is missing: it is never read
            EXPECT_FALSE(decoded.fault_met);
            EXPECT_EQ(visible_rows(decoded, 37, 23), pixels);
        }
    }
}

TEST(GifDecoder, ReadingBeyondTheLastSlotOfTheFileBufferFails) {
    GifState state;
    reset_reader(state);
    // Only the first 32000 bytes are kept. The file is longer and filled with 7 so that a byte
    // kept by mistake in slot 32000 would read as 7 and not 0.
    load_file(state, Bytes(40000, 7));
    state.read_position = file_limit - 1;
    EXPECT_EQ(get_byte(state), 7);  // the last byte taken from the file
    EXPECT_EQ(get_byte(state), 0);  // slot 32000 exists but holds nothing
    // The exception is caught by hand so that its fault can be compared; if nothing is thrown, the
    // line after the call reports it.
    try {
        get_byte(state);
        ADD_FAILURE() << "read slot 32001";
    } catch (const DecodeError& error) {
        EXPECT_EQ(error.fault, Fault::raster_buffer_maxed_out);
    }
}

TEST(GifDecoder, MutatedFilesNeverReachOutsideTheBuffers) {
    GifFile file = test::plain_gif(61, 43, 4);
    std::vector<int> pixels;
    for (int i = 0; i < 61 * 43; ++i) pixels.push_back((i / 5) % 16);
    file.raster = test::encode_pixels(4, pixels);
    const Bytes whole = file.bytes();
    // A fixed seed makes the same 3000 files in every run, so a failure can be repeated by its
    // round.
    std::mt19937 random(12345);
    int faults = 0;
    for (int round = 0; round < 3000; ++round) {
        Bytes bytes = whole;
        const int changes = 1 + static_cast<int>(random() % 8);
        // The right side of an assignment is evaluated first, so the new value is drawn before the
        // position. That fixed order keeps the sequence the same everywhere.
        for (int i = 0; i < changes; ++i) bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
        // One round in three also cuts the file, possibly to nothing, so that damage and
        // truncation meet in one file.
        if (round % 3 == 0) bytes.resize(random() % bytes.size());
        const DecodedGif decoded = decode_gif(bytes);
        faults += decoded.fault_met ? 1 : 0;
    }
    // What each damaged file decodes to is not compared. This only makes sure that the changes
    // were strong enough to reach the failing paths.
    EXPECT_GT(faults, 0);
}

}  // namespace
}  // namespace krz::converter::gif
