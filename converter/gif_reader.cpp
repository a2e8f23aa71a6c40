// SPDX-License-Identifier: GPL-3.0-or-later
#include "converter/gif_reader.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>
#include <vector>

#include "machine/failure.h"
#include "machine/files.h"
#include "machine/keyboard.h"
#include "machine/machine.h"
#include "machine/screen.h"

namespace krz::converter {

namespace {

using gif::GifState;

// Capital hexadecimal digits, no leading zeros ("0" for zero).
std::string hex_text(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(value));
    return text;
}

void read_whole_file(Machine& machine, GifState& state, const std::string& file_name) {
    Screen& screen = machine.screen;
    print_text(screen, "Reading file: ");
    print_text(screen, file_name);
    print_text(screen, "...");
    std::vector<std::uint8_t> bytes;
    {
        BinaryFile file = open_binary(file_name);
        // Sized first, so the loop reads exactly that many bytes: a file of 40000 gives 32000, an
        // empty one none.
        bytes.resize(std::min<std::size_t>(file.file_length(), gif::file_limit));
        for (std::uint8_t& byte : bytes) byte = file.read_byte();
    }
    gif::load_file(state, bytes);
    print_line(screen, "done.");
    new_line(screen);
}

void report_screen_descriptor(Screen& screen, const gif::ScreenDescriptor& descriptor) {
    print_text(screen, "Color Rez:");
    print_number(screen, descriptor.colour_resolution);
    print_text(screen, " Number of Colors:");
    print_number(screen, descriptor.colour_count);
    print_text(screen, " BG:");
    print_number(screen, descriptor.background);
    print_line(screen, "  COLOR MAP follows:");
    new_line(screen);
}

// Bytes 0, 0, 170 show as 0,0,AA->0,0,1 with value 1. The entry closes with next_zone instead of a
// line end, so read_colour_table ends the row after the last one.
void report_colour_entry(Screen& screen, int index, const gif::ColourEntry& entry) {
    print_number(screen, index);
    print_text(screen, hex_text(entry.red) + "," + hex_text(entry.green) + "," + hex_text(entry.blue));
    print_text(screen, "->");
    print_text(screen,
               hex_text(entry.level_red) + "," + hex_text(entry.level_green) + "," + hex_text(entry.level_blue));
    print_text(screen, "=");
    print_number(screen, entry.value);
    next_zone(screen);
}

void read_colour_table(Screen& screen, GifState& state) {
    // An entry is printed as soon as it is read; entry 0 therefore shows its own palette value,
    // before finish_colour_table puts the background index in its place.
    for (int i = 0; i < state.screen.colour_count; ++i)
        report_colour_entry(screen, i, gif::read_colour_entry(state, i));
    gif::finish_colour_table(state);
    new_line(screen);
}

// "label a ,b " and a line end.
void report_pair(Screen& screen, std::string_view label, int first, int second) {
    print_text(screen, label);
    print_number(screen, first);
    print_text(screen, ",");
    print_number(screen, second);
    new_line(screen);
}

void report_image_descriptor(Screen& screen, const gif::ImageDescriptor& image) {
    new_line(screen);
    report_pair(screen, "Left/top offset:", image.left, image.top);
    print_text(screen, "Width x height/interlace:");
    print_number(screen, image.width);
    print_text(screen, "x");
    print_number(screen, image.height);
    print_text(screen, ",");
    print_number(screen, image.interlaced ? -1 : 0);
    new_line(screen);
}

void report_code_setup(Screen& screen, const gif::CodeSetup& codes) {
    new_line(screen);
    report_pair(screen, "Clear code/EOF code:", codes.clear_code, codes.end_code);
}

// Shows the running count of raster bytes, each over the last on its row.
void unblock_with_count(Screen& screen, GifState& state) {
    new_line(screen);
    print_line(screen, "Unblocking");
    // The count passed is the one before the byte, so 300 bytes end on 299. No line end is
    // printed, so the row stays the same and a number, never shorter than the last, covers it.
    gif::unblock(state, [&](int count) {
        locate(screen, screen.cursor_row, 1);
        print_number(screen, count);
    });
}

void wait_for_any_key(Machine& machine) {
    print_line(machine.screen, "  Press a key and wait (a while)...");
    while (!skip_key(machine)) {}
}

void set_up_picture_screen(Screen& screen, const GifState& state) {
    set_screen_mode(screen, 9);
    if (state.screen.global_table) {
        // Entry 0 holds the background index, which can be any byte: as a
        // 6-bit colour value only its low six bits count.
        std::array<int, 16> values{};
        // Sixteen entries are enough because draw_picture keeps four bits of a pixel. A table of 4
        // colours leaves entries 4 to 15 at 0; a background of 200 becomes 200 & 63 = 8.
        for (std::size_t i = 0; i < values.size(); ++i) values[i] = state.palette[i] & 63;
        set_palette(screen, values);
    }
}

// Grid lines every 25 pixels over (0, 0)-(600, 275), labelled in hundreds.
void draw_ruler(Screen& screen) {
    constexpr int grid_colour = 7;
    // All boxes end at (600, 275): a further box adds just its top edge here and its left edge in
    // the next loop, so both loops stop one step short of the shared edges.
    for (int y = 0; y <= 250; y += 25) draw_box(screen, at(0, y), at(600, 275), grid_colour);
    for (int x = 0; x <= 575; x += 25) draw_box(screen, at(x, 0), at(600, 275), grid_colour);
    locate(screen, 21, 1);
    print_line(screen, "Column     1            2            3           4            5           6");
    // A mode 9 text row is 14 pixels high: row 8 starts at y = 98 and row 15 at 196, beside the
    // grid lines for 100 and 200. Rows 1 to 3 spell the axis name.
    constexpr std::array<std::pair<int, const char*>, 5> row_labels{
        {{1, "R"}, {2, "o"}, {3, "w"}, {8, "1"}, {15, "2"}}};
    for (const auto& [row, label] : row_labels) {
        locate(screen, row, 78);
        print_line(screen, label);
    }
}

// Draws every pixel as it is decoded, on the picture screen set up before;
// any key stops the drawing where it is.
void draw_picture(Machine& machine, GifState& state) {
    Screen& screen = machine.screen;
    // Keys are looked for after a code, not a pixel, so a code's whole run is drawn before the
    // stop. A stopped picture returns normally and the run goes on to the crop.
    gif::decode(
        state,
        [&](int x, int y, int value) {
            // Positions can lie outside the screen, and values can exceed the 16 colours: 17 & 15
            // draws as 1.
            if (x < screen.mode->width && y < screen.mode->height) set_pixel(screen, at(x, y), value & 15);
        },
        [&] { return skip_key(machine); });
}

// The reader's own messages end the program with "STOP" after them; broken
// tables and counters go through the failure path with their own texts.
[[noreturn]] void give_up(Machine& machine, const gif::DecodeError& error) {
    const char* message = nullptr;
    switch (error.fault) {
    case gif::Fault::not_a_gif: message = "Not a GIF"; break;
    case gif::Fault::file_size_exceeds_limits: message = "File size exceeds program limits"; break;
    case gif::Fault::raster_fill_maxed_out: message = "Raster fill maxed-out"; break;
    case gif::Fault::raster_buffer_maxed_out: message = "Maxed-out raster buffer."; break;
    // This case and the next set no message and have no break: they rely on fail not returning.
    case gif::Fault::subscript_out_of_range: fail(failure_text::subscript_out_of_range, error.where);
    case gif::Fault::overflow: fail(failure_text::overflow, error.where);
    }
    Screen& screen = machine.screen;
    // The fault may come in mid-row, as behind the running count of unblock_with_count.
    if (screen.cursor_column != 1) new_line(screen);
    print_line(screen, message);
    stop_program(machine, message);
}

}  // namespace

// The decoding steps follow the file's layout and the header parts are reported as they are read,
// so a fault leaves the report up to there on screen. The size tables must be filled beforehand by
// reset_reader, or start_codes would set a zero mask.
void read_gif(Machine& machine, GifState& state, const std::string& file_name) {
    Screen& screen = machine.screen;
    try {
        read_whole_file(machine, state, file_name);
        gif::read_signature(state);
        gif::read_screen_descriptor(state);
        report_screen_descriptor(screen, state.screen);
        if (state.screen.global_table) read_colour_table(screen, state);
        gif::read_image_descriptor(state);
        report_image_descriptor(screen, state.image);
        gif::read_code_setup(state);
        report_code_setup(screen, state.codes);
        gif::start_codes(state);
        unblock_with_count(screen, state);
        wait_for_any_key(machine);
        set_up_picture_screen(screen, state);
        // Ruler before picture, so decoded pixels cover the grid where they overlap.
        draw_ruler(screen);
        draw_picture(machine, state);
    } catch (const gif::DecodeError& error) {
        // give_up does not return, so the beep below marks a picture drawn to its end or stopped
        // by a key.
        give_up(machine, error);
    }
    beep(machine);
}

}  // namespace krz::converter
