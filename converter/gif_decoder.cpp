// SPDX-License-Identifier: GPL-3.0-or-later
#include "converter/gif_decoder.h"

#include <algorithm>
#include <string_view>

namespace krz::converter::gif {

// Decodes a GIF87a file from bytes into header fields, palette values and placed pixels. The steps
// share one GifState and must run in file order, since a read continues at read_position and later
// steps use sizes set by earlier ones. Header bytes come from file_buffer; unblock moves the
// raster data to data, from which read_code takes bits. A step that cannot go on throws
// DecodeError through raise, and decode_gif turns that into a result holding what was read so far.
void raise(Fault fault, const char* operation) { throw DecodeError(fault, operation); }

namespace {

// A table lookup with the bounds check a fixed-size table gets.
int table_entry(const std::array<std::int16_t, 10>& table, int index, const char* operation) {
    if (index < 0 || index >= static_cast<int>(table.size())) raise(Fault::subscript_out_of_range, operation);
    return table[static_cast<std::size_t>(index)];
}

// The file's two-bit colour levels put 1 and 2 the other way round from the
// EGA bit pairs; exchanging them makes the bits come out right.
int exchanged_level(int byte) {
    // The two top bits are the level: 170 is level 2 and comes back as 1, 85 is level 1 and comes
    // back as 2.
    const int level = byte / 64;
    return level == 1 ? 2 : level == 2 ? 1 : level;
}

// Looks up limit and mask for the initial width. Minimum size 8 means code size 9, so
// size_table[7] gives limit 512 and mask_table[6] gives mask 511. Minimum sizes below 2 or above
// 10 fall outside one of the tables and end in a fault.
void set_code_width(GifState& state, const char* operation) {
    state.code_size = state.codes.initial_code_size;
    state.code_limit = table_entry(state.size_table, state.code_size - 2, operation);
    state.next_free_code = state.codes.first_free_code;
    state.code_mask = table_entry(state.mask_table, state.code_size - 3, operation);
}

}  // namespace

void reset_reader(GifState& state) {
    state.x = 0;
    state.y = 0;
    state.pass = 0;
    state.bit_position = 0;
    state.read_position = 0;
    for (std::size_t k = 0; k < state.size_table.size(); ++k) {
        state.size_table[k] = static_cast<std::int16_t>(1 << (k + 2));
        state.mask_table[k] = static_cast<std::int16_t>((1 << (k + 3)) - 1);
    }
}

void load_file(GifState& state, std::span<const std::uint8_t> bytes) {
    // Back to full length first, because unblock leaves this vector empty. Position 32000 is never
    // copied into, so it reads as 0.
    state.file_buffer.assign(buffer_slots, 0);
    const std::size_t n = std::min<std::size_t>(bytes.size(), file_limit);
    std::copy_n(bytes.begin(), n, state.file_buffer.begin());
}

std::uint8_t get_byte(GifState& state) {
    if (state.read_position > file_limit) raise(Fault::raster_buffer_maxed_out, "get_byte");
    if (state.file_buffer.empty()) raise(Fault::subscript_out_of_range, "get_byte");  // released
    return state.file_buffer[static_cast<std::size_t>(state.read_position++)];
}

int get_word(GifState& state) {
    // Two statements, because the order of two calls within one expression is not fixed and the
    // low byte must be taken first.
    const int low = get_byte(state);
    const int high = get_byte(state);
    const int word = low + 256 * high;
    if (word > INT16_MAX) raise(Fault::overflow, "get_word");
    return word;
}

void read_signature(GifState& state) {
    constexpr std::string_view signature = "GIF87a";
    bool same = true;
    for (char expected : signature) same = (get_byte(state) == static_cast<std::uint8_t>(expected)) && same;
    if (!same) raise(Fault::not_a_gif, "read_gif");
}

void read_screen_descriptor(GifState& state) {
    ScreenDescriptor& screen = state.screen;
    screen.screen_width = get_word(state);
    screen.screen_height = get_word(state);
    // For flags 247, bit 7 means a table follows, (247 & 112) / 16 + 1 is 8, the colour count is 1
    // << 8 = 256 and root_limit is 255.
    const int flags = get_byte(state);
    screen.global_table = (flags & 128) != 0;
    screen.colour_resolution = (flags & 112) / 16 + 1;
    screen.colour_count = 1 << ((flags & 7) + 1);
    screen.root_limit = screen.colour_count - 1;
    screen.background = get_byte(state);
    get_byte(state);  // aspect ratio
}

ColourEntry read_colour_entry(GifState& state, int index) {
    ColourEntry entry;
    entry.red = get_byte(state);
    entry.green = get_byte(state);
    entry.blue = get_byte(state);
    entry.level_red = exchanged_level(entry.red);
    entry.level_green = exchanged_level(entry.green);
    entry.level_blue = exchanged_level(entry.blue);
    // The low level bits fill bits 0 to 2 and the high ones bits 3 to 5, blue lowest. Red 170,
    // green 85, blue 0 give levels 1, 2, 0, hence 4 + 16 = 20.
    entry.value = (entry.level_blue & 1) + 2 * (entry.level_green & 1) + 4 * (entry.level_red & 1) +
                  8 * (entry.level_blue / 2) + 16 * (entry.level_green / 2) + 32 * (entry.level_red / 2);
    if (index < 0 || index >= static_cast<int>(state.palette.size())) raise(Fault::subscript_out_of_range, "read_gif");
    state.palette[static_cast<std::size_t>(index)] = entry.value;
    return entry;
}

// Must follow the last read_colour_entry, since reading entry 0 would overwrite the background
// index again.
void finish_colour_table(GifState& state) { state.palette[0] = state.screen.background; }

void read_image_descriptor(GifState& state) {
    ImageDescriptor& image = state.image;
    get_byte(state);  // image separator
    image.left = get_word(state);
    image.top = get_word(state);
    image.width = get_word(state);
    image.height = get_word(state);
    image.interlaced = (get_byte(state) & 64) != 0;
}

void read_code_setup(GifState& state) {
    const int minimum_size = get_byte(state);
    // The clear code, 2 to that power, must be a 16-bit value.
    if (minimum_size > 14) raise(Fault::overflow, "read_gif");
    CodeSetup& codes = state.codes;
    codes.clear_code = 1 << minimum_size;
    codes.end_code = codes.clear_code + 1;
    codes.first_free_code = codes.clear_code + 2;
    state.next_free_code = codes.first_free_code;
    codes.initial_code_size = minimum_size + 1;
}

void start_codes(GifState& state) { set_code_width(state, "read_gif"); }

void reset_codes(GifState& state) { set_code_width(state, "reset_codes"); }

int read_code(GifState& state) {
    const std::int32_t byte_index = state.bit_position / 8;
    const bool wide = state.code_size > 8;
    // The bound is the buffer's end and bit_position grows with every code, so data without an end
    // code still comes to a stop.
    if (byte_index + (wide ? 2 : 1) >= buffer_slots) raise(Fault::subscript_out_of_range, "read_code");
    const std::uint8_t* bytes = state.data.data() + byte_index;
    // Up to 7 bits are skipped in the first byte: 7 + 8 fit two bytes, 7 + 12 need three. At bit 9
    // with size 9 the word starts at byte 1 and is shifted by 1.
    std::uint32_t word = bytes[0] + 256u * bytes[1];
    if (wide) word += 65536u * bytes[2];
    const int code = static_cast<int>(word >> (state.bit_position % 8)) & state.code_mask;
    state.bit_position += state.code_size;
    return code;
}

DecodedGif decode_gif(std::span<const std::uint8_t> bytes) {
    DecodedGif result;
    GifState state;
    try {
        reset_reader(state);
        load_file(state, bytes);
        read_signature(state);
        read_screen_descriptor(state);
        result.screen = state.screen;
        if (state.screen.global_table) {
            for (int i = 0; i < state.screen.colour_count; ++i) result.colours.push_back(read_colour_entry(state, i));
            finish_colour_table(state);
        }
        result.palette = state.palette;
        read_image_descriptor(state);
        result.image = state.image;
        read_code_setup(state);
        result.codes = state.codes;
        start_codes(state);
        unblock(state, [](int) {});
        result.data_count = state.data_count;
        decode(
            state,
            [&](int x, int y, int value) {
                ++result.pixel_count;
                if (x < DecodedGif::visible_width && y < DecodedGif::visible_height) {
                    result.visible[static_cast<std::size_t>(y) * DecodedGif::visible_width + x] =
                        static_cast<std::int16_t>(value);
                }
            },
            [] { return false; });
    } catch (const DecodeError& error) {
        result.fault_met = true;
        result.fault = error.fault;
        result.where = error.where;
        // unblock may have failed midway, before the copy after it ran; this keeps the number of
        // bytes it had stored.
        result.data_count = state.data_count;
    }
    return result;
}

}  // namespace krz::converter::gif
