// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/web/web_page.h"

#include <emscripten.h>

#include <algorithm>
#include <cstring>
#include <span>

#include "platform/base/screen_picture.h"
#include "platform/base/window_picture.h"

// The JavaScript halves. Module.page is the page's side (web/page.js).

// clang-format off
EM_JS(void, page_show_pixels, (const std::uint8_t* rgba, int x, int y, int w, int h, int width, int height), {
    Module.page.showPixels(HEAPU8.subarray(rgba, rgba + w * h * 4), x, y, w, h, width, height);
});
// One int carries two answers: 0 for no key, 1 for a first press, 2 for a repeat. The name is
// written only when there is a key, and cut to fit size with its ending zero.
EM_JS(int, page_next_key, (char* name, int size), {
    const key = Module.page.nextKey();
    if (key === null) return 0;
    stringToUTF8(key.name, name, size);
    return key.repeat ? 2 : 1;
});
EM_JS(int, page_is_hidden, (), { return Module.page.hidden() ? 1 : 0; });
// The C++ caller is suspended until the page's promise settles, and the browser runs meanwhile.
EM_ASYNC_JS(void, page_wait_until_shown, (), {
    await Module.page.whenShown();
});
EM_JS(void, page_count_tick, (), { Module.page.ticked(); });
EM_JS(void, page_gave_turn, (double milliseconds), { Module.page.gaveTurn(milliseconds); });
EM_ASYNC_JS(void, page_wait_for_key, (int milliseconds), {
    await Module.page.waitForKey(milliseconds);
});
EM_JS(double, page_now, (), { return performance.now(); });
// All fields come from one Date, so a second turning over between reads cannot mix two times.
EM_JS(double, page_time_of_day, (), {
    const now = new Date();
    return now.getHours() * 3600 + now.getMinutes() * 60 + now.getSeconds() + now.getMilliseconds() / 1000;
});
EM_JS(void, page_bell, (), { Module.page.beep(); });
EM_JS(int, page_storage_changed, (), { return Module.page.storageChanged() ? 1 : 0; });
// The page answers null when everything was stored, which becomes 1; otherwise it names the file
// that failed and the result is 0.
EM_ASYNC_JS(int, page_sync_storage, (char* failed_file, int size), {
    const failed = await Module.page.syncStorage();
    if (failed === null) return 1;
    stringToUTF8(failed, failed_file, size);
    return 0;
});
// The page gets a view of the program's memory, not a copy, so the bytes hold only while the
// caller's buffer stays as it is.
EM_JS(void, page_keep_shot, (const char* name, const std::uint8_t* rgba, int width, int height), {
    Module.page.keepShot(UTF8ToString(name), HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});
EM_JS(void, page_keep_text, (const char* name, const char* text), {
    Module.page.keepText(UTF8ToString(name), UTF8ToString(text));
});
// clang-format on

namespace krz::web {

namespace {

constexpr int longest_key_name = 64;
constexpr int longest_file_name = 256;

// Four bytes per pixel, always opaque; the mask keeps an index within the palette's 16 entries, so
// 0x1F picks entry 15.
void to_rgba(const std::vector<std::uint8_t>& picture, const Palette& palette, std::vector<std::uint8_t>& rgba) {
    rgba.resize(picture.size() * 4);
    std::uint8_t* out = rgba.data();
    for (const std::uint8_t index : picture) {
        const Rgb& colour = palette[index & 15u];
        *out++ = colour.r;
        *out++ = colour.g;
        *out++ = colour.b;
        *out++ = 255;
    }
}

// The rectangles where a graphics screen differs from the picture the canvas
// shows (the screen's bytes, masked to the palette), that picture brought up
// to date. Only the rows from the first to the last that differ are looked
// at closer: a frame of play changes the tank's few rows of the screen.
std::vector<PixelRect> changed_graphics_rects(const Screen& screen, PictureSize size, std::vector<std::uint8_t>& shown,
                                              std::vector<std::uint8_t>& band) {
    const auto width = static_cast<std::size_t>(size.width);
    // Compares the screen's raw bytes with masked ones: a row with high bits set may count as
    // different here, and the masked comparison further down then finds no change in it.
    const auto same_row = [&](int y) {
        const std::size_t at = static_cast<std::size_t>(y) * width;
        return std::memcmp(screen.pixels.data() + at, shown.data() + at, width) == 0;
    };
    int top = 0;
    while (top < size.height && same_row(top)) ++top;
    if (top == size.height) return {};
    // Needs no bound of its own, since row top is known to differ and stops the loop. If only rows
    // 10 and 12 differ, top is 10, bottom 13 and the band three rows.
    int bottom = size.height;
    while (same_row(bottom - 1)) --bottom;
    const std::size_t begin = static_cast<std::size_t>(top) * width;
    band.resize(static_cast<std::size_t>(bottom - top) * width);
    for (std::size_t at = 0; at < band.size(); ++at) band[at] = screen.pixels[begin + at] & 15u;
    std::vector<PixelRect> rects =
        changed_rects(std::span(shown).subspan(begin, band.size()), band, {size.width, bottom - top});
    // The rectangles count rows from the band's start: y 1 in a band that starts at row 10 is row
    // 11 of the screen.
    for (PixelRect& rect : rects) rect.y += top;
    // Only after the comparison, which still needs the old rows.
    std::copy(band.begin(), band.end(), shown.begin() + static_cast<std::ptrdiff_t>(begin));
    return rects;
}

}  // namespace

// Sends the canvas just the parts that differ from what it shows and tells whether there were any;
// the web driver judges by that answer how long the picture has been still.
bool PageCanvas::show(const Screen& screen) {
    if (shown_ && screen.generation == shown_generation_) return false;
    // Noted even if no pixel turns out to differ, so the same generation is not compared twice.
    shown_generation_ = screen.generation;
    const PictureSize size = picture_size(screen);
    // The comparisons see only colour indices, so a new palette over unchanged indices would go
    // unnoticed; it forces the whole picture, as a new size does.
    const bool whole = !shown_ || size != shown_size_ || screen.palette != shown_palette_;
    std::vector<PixelRect> parts;
    if (whole) {
        window_picture(screen, picture_);
        parts.push_back({0, 0, size.width, size.height});
    } else if (screen.mode->graphics && screen.pixels.size() == picture_.size()) {
        // A graphics screen is compared as it is, without making its picture
        // first: a game tick that moved nothing is told apart at once.
        parts = changed_graphics_rects(screen, size, picture_, next_picture_);
    } else {
        window_picture(screen, next_picture_);
        parts = changed_rects(picture_, next_picture_, size);
        // The new picture becomes the shown one, and the old buffer is kept as room for the next.
        std::swap(picture_, next_picture_);
    }
    shown_ = true;
    shown_size_ = size;
    shown_palette_ = screen.palette;
    const auto width = static_cast<std::size_t>(size.width);
    for (const PixelRect& part : parts) {
        // Each part is packed without gaps, while its rows lie a full picture width apart in
        // picture_: a 16 by 8 part takes 512 bytes.
        pixels_.resize(static_cast<std::size_t>(part.width) * static_cast<std::size_t>(part.height) * 4);
        std::uint8_t* out = pixels_.data();
        for (int y = part.y; y < part.y + part.height; ++y) {
            const std::uint8_t* row = picture_.data() + static_cast<std::size_t>(y) * width;
            for (int x = part.x; x < part.x + part.width; ++x) {
                const Rgb& colour = screen.palette[row[x] & 15u];
                *out++ = colour.r;
                *out++ = colour.g;
                *out++ = colour.b;
                *out++ = 255;
            }
        }
        page_show_pixels(pixels_.data(), part.x, part.y, part.width, part.height, size.width, size.height);
    }
    return !parts.empty();
}

std::vector<std::uint8_t> shot_pixels(const Screen& screen, int& width, int& height) {
    std::vector<std::uint8_t> picture;
    picture_indices(screen, picture);
    std::vector<std::uint8_t> rgba;
    to_rgba(picture, screen.palette, rgba);
    const PictureSize size = picture_size(screen);
    width = size.width;
    height = size.height;
    return rgba;
}

// When no key waits, name and repeat are left as they were.
bool next_page_key(std::string& name, bool& repeat) {
    char buffer[longest_key_name] = {};
    const int found = page_next_key(buffer, longest_key_name);
    if (found == 0) return false;
    name = buffer;
    repeat = found == 2;
    return true;
}

bool page_hidden() { return page_is_hidden() != 0; }

void wait_until_page_shown() { page_wait_until_shown(); }

void page_ticked() { page_count_tick(); }

// A wait worked out from a time already past comes in negative and counts as zero.
void wait_for_page_key(int milliseconds) { page_wait_for_key(std::max(0, milliseconds)); }

// Without the clamp a late tick's negative wait would become a huge unsigned sleep. The page is
// told the time the turn really took, not the time asked for.
void give_turn(int milliseconds) {
    const double before = page_now();
    emscripten_sleep(static_cast<unsigned>(std::max(0, milliseconds)));
    page_gave_turn(page_now() - before);
}

double page_milliseconds() { return page_now(); }

// Stays below a full day: 23:59:59.999 gives 86399.999.
double page_seconds_of_day() { return std::clamp(page_time_of_day(), 0.0, 86399.999); }

void page_beep() { page_bell(); }

bool storage_changed() { return page_storage_changed() != 0; }

// failed_file is set only on failure, when the result is false.
bool sync_storage(std::string& failed_file) {
    char buffer[longest_file_name] = {};
    if (page_sync_storage(buffer, longest_file_name) != 0) return true;
    failed_file = buffer;
    return false;
}

// The length of the view comes from width and height, not from the vector, so rgba must hold width
// * height * 4 bytes, as shot_pixels makes it.
void keep_shot(const std::string& name, const std::vector<std::uint8_t>& rgba, int width, int height) {
    page_keep_shot(name.c_str(), rgba.data(), width, height);
}

// Both strings pass as zero-terminated, so a zero byte inside the text would end it there.
void keep_text(const std::string& name, const std::string& text) { page_keep_text(name.c_str(), text.c_str()); }

}  // namespace krz::web
