// SPDX-License-Identifier: GPL-3.0-or-later
#include "converter/crop_dialogue.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "machine/failure.h"
#include "machine/files.h"
#include "machine/image.h"
#include "machine/input.h"
#include "machine/keyboard.h"
#include "machine/machine.h"
#include "machine/numbers.h"
#include "machine/screen.h"

namespace krz::converter {

namespace {

constexpr int prompt_row = 23;
constexpr std::string_view blank_prompt_line = "                                             ";  // 45 blanks

bool fits_16_bits(std::int64_t value) { return value >= INT16_MIN && value <= INT16_MAX; }

std::int64_t floor_div(std::int64_t numerator, std::int64_t denominator) {
    const std::int64_t quotient = numerator / denominator;
    return quotient * denominator > numerator ? quotient - 1 : quotient;
}

std::string ask_name(Machine& machine, int row, std::string_view prompt) {
    locate(machine.screen, row, 1);
    return input_line(machine, prompt, {.ask = false, .stay = true, .form = InputForm::whole_line});
}

void clear_prompt_line(Screen& screen) {
    locate(screen, prompt_row, 1);
    print_line(screen, blank_prompt_line);
}

// The typed text as a number (0 when it is none), to the nearest whole; the
// crop values are 16-bit integers, so anything larger is an overflow. A line
// of more than one value is asked again in the prompt's own place, so the
// picture never scrolls away under the ruler.
int ask_crop_value(Machine& machine, std::string_view prompt) {
    clear_prompt_line(machine.screen);
    locate(machine.screen, prompt_row, 1);
    const std::string text = input_line(machine, prompt, {.ask = true, .stay = true, .redo = Redo::in_place});
    const std::int32_t value = whole_number(number_value(text));
    if (!fits_16_bits(value)) fail(failure_text::overflow, "ask_crop_rectangle");
    return value;
}

}  // namespace

void ask_file_names(Machine& machine, ConverterItems& items) {
    items.gif_file_name = ask_name(machine, 1, "Input  GIF File Name: ") + ".gif";
    const std::string output_name = ask_name(machine, 2, "Output GRF File Name: ");
    items.size_file_name = output_name + ".siz";
    items.image_file_name = output_name + ".grf";
}

void ask_crop_rectangle(Machine& machine, ConverterItems& items) {
    items.left = ask_crop_value(machine, "Left Column  >");
    items.right = ask_crop_value(machine, "Right Column >");
    items.top = ask_crop_value(machine, "Top Row      >");
    items.bottom = ask_crop_value(machine, "Bottom Row   >");
    clear_prompt_line(machine.screen);
}

std::int64_t storage_count_for(int left, int right, int top, int bottom) {
    const std::int64_t width_term = floor_div((std::int64_t{left} - right + 1) * 2 + 7, 8);
    return width_term * (std::int64_t{top} - bottom + 1) + 1004;
}

void capture_and_save(Machine& machine, ConverterItems& items) {
    const std::int64_t count = storage_count_for(items.left, items.right, items.top, items.bottom);
    if (!fits_16_bits(count)) fail(failure_text::overflow, "storage count");
    // Elements are numbered from 1, so there must be at least one.
    if (count < 1) fail(failure_text::subscript_out_of_range, "capture storage");
    items.storage_count = static_cast<int>(count);
    items.capture.emplace(static_cast<std::size_t>(count));
    Screen& screen = machine.screen;
    // get_image refuses a rectangle that reaches off the screen ("Illegal
    // function call") as well as one too large for the storage, so only
    // pixels of the picture are ever captured and nothing is written.
    get_image(screen, at(items.left, items.top), at(items.right, items.bottom), *items.capture);
    const std::int64_t data_length = 2 * count;
    if (!fits_16_bits(data_length)) fail(failure_text::overflow, "data length");
    save_image_file(items.image_file_name, items.capture->bytes(), static_cast<std::size_t>(data_length));
    locate(screen, prompt_row, 1);
    print_text(screen, items.image_file_name);
    print_line(screen, " created.  Press any key to view...");
    wait_key(machine);
}

void view_and_finish(Machine& machine, ConverterItems& items) {
    Screen& screen = machine.screen;
    clear_screen(screen);
    load_image_file(items.image_file_name, items.capture->bytes());
    // The block goes back where it was captured from, also when the corners
    // were typed bottom-right first.
    const Point place = at(std::min(items.left, items.right), std::min(items.top, items.bottom));
    put_image(screen, place, *items.capture, Action::Xor);
    locate(screen, prompt_row, 1);
    print_text(screen, "Array Size: ");
    print_number(screen, items.storage_count);
    new_line(screen);
    const std::array<std::int64_t, 1> size_line{items.storage_count};
    write_numbers(items.size_file_name, size_line);
    wait_key(machine);
    set_screen_mode(screen, 0);
    end_program(machine);
}

}  // namespace krz::converter
