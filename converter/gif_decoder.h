// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The GIF decoding core: bytes in; header, colour table, palette values and a
// stream of placed pixels out. Nothing here touches the screen or the console,
// so the core can be tested and fuzzed on its own; gif_reader.cpp lays the
// console report and the drawing over these steps, in their order.
//
// The reader works in fixed buffers and 16-bit counters, like the converter
// has always done: only the first 32000 bytes of a file are looked at, the
// raster data must fit 32001 bytes, the code table holds 4096 entries and one
// code may expand to at most 1025 pixels. Anything outside those bounds, and
// any counter leaving the signed 16-bit range, ends decoding with a
// DecodeError instead of reading or writing outside a buffer.

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <span>
#include <vector>

namespace krz::converter::gif {

inline constexpr int file_limit = 32000;    // bytes of the file that are read
inline constexpr int buffer_slots = 32001;  // positions 0..32000 of both buffers
inline constexpr int table_entries = 4096;  // prefix and suffix tables
inline constexpr int stack_entries = 1025;  // pixels one code may expand to
inline constexpr int max_code_size = 12;

// Why reading stopped short.
enum class Fault {
    not_a_gif,                 // the signature is not exactly "GIF87a"
    file_size_exceeds_limits,  // raster data runs to file position 32000
    raster_fill_maxed_out,     // the data buffer is full
    raster_buffer_maxed_out,   // a byte wanted beyond file position 32000
    subscript_out_of_range,    // a table, stack or buffer index out of bounds
    overflow,                  // a value beyond the signed 16-bit range
};

struct DecodeError : std::exception {
    DecodeError(Fault f, const char* operation) : fault(f), where(operation) {}
    const char* what() const noexcept override { return where; }
    Fault fault;
    const char* where;  // the reader operation that met the fault
};

// The logical screen descriptor and what follows from its flags.
struct ScreenDescriptor {
    int screen_width = 0;  // read, not used
    int screen_height = 0;
    int colour_resolution = 0;
    int colour_count = 0;  // 2 to the power of the table size bits
    int root_limit = 0;    // colour count - 1: codes up to it are pixels
    int background = 0;
    bool global_table = false;
};

// One colour table entry as the report shows it.
struct ColourEntry {
    int red = 0, green = 0, blue = 0;                    // the bytes of the file
    int level_red = 0, level_green = 0, level_blue = 0;  // 0..3, levels 1 and 2 exchanged
    int value = 0;                                       // the 6-bit EGA palette value
};

struct ImageDescriptor {
    int left = 0, top = 0;  // only reported: pictures are drawn from (0, 0)
    int width = 0, height = 0;
    bool interlaced = false;
};

struct CodeSetup {
    int clear_code = 0;
    int end_code = 0;
    int first_free_code = 0;
    int initial_code_size = 0;
};

// The whole reader state, one per program run.
struct GifState {
    std::vector<std::uint8_t> file_buffer = std::vector<std::uint8_t>(buffer_slots);
    int read_position = 0;
    std::vector<std::uint8_t> data = std::vector<std::uint8_t>(buffer_slots);
    int data_count = 0;
    std::array<std::int16_t, table_entries> prefix{};
    std::array<std::int16_t, table_entries> suffix{};
    std::array<std::int16_t, stack_entries> pixel_stack{};
    std::array<std::int16_t, 10> size_table{};  // entry k: 2^(k + 2)
    std::array<std::int16_t, 10> mask_table{};  // entry k: 2^(k + 3) - 1
    std::array<std::int32_t, 256> palette{};

    ScreenDescriptor screen;
    ImageDescriptor image;
    CodeSetup codes;

    std::int32_t bit_position = 0;
    int code_size = 0;
    int code_limit = 0;
    int code_mask = 0;
    int next_free_code = 0;
    int old_code = 0;
    int first_pixel = 0;
    int x = 0, y = 0, pass = 0;
};

// Puts the reader at its start: position 0, pixel (0, 0), pass 0, tables filled.
void reset_reader(GifState& state);

// Takes the first min(size, 32000) bytes into the file buffer; the rest of the
// buffer reads as 0, which is what a file shorter than its own structures gives.
void load_file(GifState& state, std::span<const std::uint8_t> bytes);

std::uint8_t get_byte(GifState& state);
// Low byte first; 32768 or more is an overflow.
int get_word(GifState& state);

// "GIF87a" exactly, or Fault::not_a_gif.
void read_signature(GifState& state);
void read_screen_descriptor(GifState& state);
// Entry i of the global colour table; its palette value goes to palette[i].
ColourEntry read_colour_entry(GifState& state, int index);
// After the table: palette[0] becomes the background index.
void finish_colour_table(GifState& state);
void read_image_descriptor(GifState& state);
// Reads the LZW minimum code size and derives the special codes.
void read_code_setup(GifState& state);
// Starts the code width at its initial size.
void start_codes(GifState& state);
void reset_codes(GifState& state);

// Copies the raster sub-blocks into the data buffer without their length
// bytes, calling stored(count) for every byte with the count before it, and
// releases the file buffer after the closing empty block.
template <class Stored>
void unblock(GifState& state, Stored&& stored);

int read_code(GifState& state);

// Decodes the LZW data, calling put(x, y, value) for every pixel in the order
// decoded (positions may lie beyond the image: callers clip), and stop() once
// after every code; stop() returning true ends decoding there.
template <class Put, class Stop>
void decode(GifState& state, Put&& put, Stop&& stop);

// Everything above in one call, for tests and fuzzing: never throws a
// DecodeError, reports it in fault instead.
struct DecodedGif {
    static constexpr int visible_width = 640;
    static constexpr int visible_height = 350;

    ScreenDescriptor screen;
    ImageDescriptor image;
    CodeSetup codes;
    std::vector<ColourEntry> colours;
    std::array<std::int32_t, 256> palette{};
    int data_count = 0;
    std::int64_t pixel_count = 0;
    // The pixel values that fell in the 640 x 350 area, row by row; -1 where
    // no pixel was placed.
    std::vector<std::int16_t> visible = std::vector<std::int16_t>(visible_width * visible_height, -1);
    bool fault_met = false;
    Fault fault = Fault::not_a_gif;
    const char* where = "";
};
DecodedGif decode_gif(std::span<const std::uint8_t> bytes);

// ---- templates ----

[[noreturn]] void raise(Fault fault, const char* operation);

template <class Stored>
void unblock(GifState& state, Stored&& stored) {
    state.data_count = 0;
    for (;;) {
        const int length = get_byte(state);
        if (length == 0) break;
        for (int i = 0; i < length; ++i) {
            if (state.read_position == file_limit) raise(Fault::file_size_exceeds_limits, "unblock");
            if (state.data_count == buffer_slots) raise(Fault::raster_fill_maxed_out, "unblock");
            state.data[static_cast<std::size_t>(state.data_count)] = get_byte(state);
            stored(state.data_count);
            ++state.data_count;
        }
    }
    std::vector<std::uint8_t>().swap(state.file_buffer);
}

template <class Put, class Stop>
void decode(GifState& s, Put&& put, Stop&& stop) {
    const int root_limit = s.screen.root_limit;
    const int clear_code = s.codes.clear_code;
    const int end_code = s.codes.end_code;
    const int width = s.image.width;
    const int height = s.image.height;
    const bool interlaced = s.image.interlaced;

    // Places one pixel and moves on, row by row or pass by pass.
    auto put_gif_pixel = [&](int value) {
        put(s.x, s.y, value);
        if (s.x == INT16_MAX) raise(Fault::overflow, "put_gif_pixel");
        ++s.x;
        if (s.x != width) return;
        s.x = 0;
        const int step = !interlaced ? 1 : s.pass < 2 ? 8 : s.pass == 2 ? 4 : 2;
        if (s.y > INT16_MAX - step) raise(Fault::overflow, "put_gif_pixel");
        s.y += step;
        // A pass with no rows in a short picture is skipped, so that every
        // row lands where it belongs.
        while (interlaced && s.y >= height && s.pass < 3) {
            ++s.pass;
            s.y = s.pass == 1 ? 4 : s.pass == 2 ? 2 : 1;
        }
    };

    int depth = 0;
    auto push = [&](int value) {
        if (depth == stack_entries) raise(Fault::subscript_out_of_range, "decode");
        s.pixel_stack[static_cast<std::size_t>(depth++)] = static_cast<std::int16_t>(value);
    };

    int code = read_code(s);
    while (code != end_code) {
        if (code == clear_code) {
            reset_codes(s);
            code = read_code(s);
            s.old_code = code;
            s.first_pixel = code & root_limit;
            put_gif_pixel(s.first_pixel);
        } else {
            int current = code;
            const int in = code;
            if (code >= s.next_free_code) {
                current = s.old_code;
                push(s.first_pixel);
            }
            while (current > root_limit) {
                push(s.suffix[static_cast<std::size_t>(current)]);
                current = s.prefix[static_cast<std::size_t>(current)];
            }
            s.first_pixel = current & root_limit;
            push(s.first_pixel);
            while (depth > 0) put_gif_pixel(s.pixel_stack[static_cast<std::size_t>(--depth)]);
            if (s.next_free_code >= table_entries) raise(Fault::subscript_out_of_range, "decode");
            s.prefix[static_cast<std::size_t>(s.next_free_code)] = static_cast<std::int16_t>(s.old_code);
            s.suffix[static_cast<std::size_t>(s.next_free_code)] = static_cast<std::int16_t>(s.first_pixel);
            s.old_code = in;
            ++s.next_free_code;
            if (s.next_free_code >= s.code_limit && s.code_size < max_code_size) {
                ++s.code_size;
                s.code_limit *= 2;
                s.code_mask = s.mask_table[static_cast<std::size_t>(s.code_size - 3)];
            }
        }
        if (stop()) code = end_code;
        if (code != end_code) code = read_code(s);
    }
}

}  // namespace krz::converter::gif
