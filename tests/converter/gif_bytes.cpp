// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/converter/gif_bytes.h"

#include <algorithm>
#include <map>
#include <utility>

namespace krz::test {

// Builds GIF files in memory: pixels become LZW codes, CodeStream packs these into bytes and
// length-prefixed blocks, and GifFile puts the headers and colour table before them. CodeStream
// follows the decoder's count of table entries, so that both widen their codes at the same moment.
// A stream is used in the order clear, code for each value, end, blocks. With a minimum size of 2,
// clear is 4, end is 5, the first free code is 6 and codes start 3 bits wide.
CodeStream::CodeStream(int minimum_code_size) : minimum_(minimum_code_size) {
    width_ = minimum_ + 1;
    next_free_ = (1 << minimum_) + 2;
}

void CodeStream::put(int value) {
    // Codes fill each byte from its low bits up. At 3 bits, codes 4, 1 and 6 make 4 + 8 + 384 =
    // 396: byte 140 goes out and one bit waits. The value is not masked, so it must fit the
    // current width.
    pending_ |= static_cast<std::uint32_t>(value) << pending_bits_;
    pending_bits_ += width_;
    while (pending_bits_ >= 8) {
        bytes_.push_back(static_cast<std::uint8_t>(pending_ & 0xFF));
        pending_ >>= 8;
        pending_bits_ -= 8;
    }
}

void CodeStream::clear() {
    // The clear code goes out at the old width, which the decoder still uses; only then may the
    // width drop.
    put(1 << minimum_);
    width_ = minimum_ + 1;
    next_free_ = (1 << minimum_) + 2;
    after_clear_ = true;
}

void CodeStream::code(int value) {
    put(value);
    // The first code after a clear has no string before it, so the decoder adds no entry and the
    // count must stay.
    if (after_clear_) {
        after_clear_ = false;
        return;
    }
    ++next_free_;
    // With a minimum size of 2, the third code after a clear brings the count to 8, so the fourth
    // is 4 bits wide. Width stops at 12, the most GIF allows.
    if (next_free_ >= (1 << width_) && width_ < 12) ++width_;
}

void CodeStream::end() {
    put((1 << minimum_) + 1);
    if (pending_bits_ > 0) bytes_.push_back(static_cast<std::uint8_t>(pending_ & 0xFF));
    pending_ = 0;
    pending_bits_ = 0;
}

Bytes CodeStream::blocks() const {
    Bytes out;
    // A length byte holds at most 255, so 600 bytes become blocks of 255, 255 and 90. An empty
    // stream gives only the closing zero.
    for (std::size_t at = 0; at < bytes_.size(); at += 255) {
        const std::size_t length = std::min<std::size_t>(255, bytes_.size() - at);
        out.push_back(static_cast<std::uint8_t>(length));
        out.insert(out.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(at),
                   bytes_.begin() + static_cast<std::ptrdiff_t>(at + length));
    }
    out.push_back(0);
    return out;
}

namespace {
void put_word(Bytes& out, int value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}
}  // namespace

Bytes GifFile::bytes() const {
    Bytes out(signature.begin(), signature.end());
    put_word(out, screen_width);
    put_word(out, screen_height);
    out.push_back(
        static_cast<std::uint8_t>((global_table ? 128 : 0) | (colour_resolution_bits << 4) | (table_bits - 1)));
    out.push_back(static_cast<std::uint8_t>(background));
    out.push_back(0);
    if (global_table) {
        // The flags promise 2^table_bits entries, so a short colour list is filled up with black
        // and surplus colours are dropped.
        for (int i = 0; i < (1 << table_bits); ++i) {
            const auto colour = i < static_cast<int>(colours.size()) ? colours[static_cast<std::size_t>(i)]
                                                                     : std::array<std::uint8_t, 3>{0, 0, 0};
            out.insert(out.end(), colour.begin(), colour.end());
        }
    }
    out.push_back(',');
    put_word(out, left);
    put_word(out, top);
    put_word(out, width);
    put_word(out, height);
    out.push_back(interlaced ? 64 : 0);
    out.push_back(static_cast<std::uint8_t>(minimum_code_size));
    // Copied as it stands, so raster must already be split into blocks with the closing zero, as
    // blocks() returns it.
    out.insert(out.end(), raster.begin(), raster.end());
    out.push_back(';');
    return out;
}

GifFile plain_gif(int width, int height, int table_bits) {
    GifFile file;
    file.screen_width = width;
    file.screen_height = height;
    file.width = width;
    file.height = height;
    file.table_bits = table_bits;
    // GIF needs a code size of at least 2, even for a two-colour table.
    file.minimum_code_size = std::max(2, table_bits);
    return file;
}

Bytes encode_pixels(int minimum_code_size, const std::vector<int>& pixels) {
    CodeStream stream(minimum_code_size);
    stream.clear();
    for (int pixel : pixels) {
        // Each pixel is sent as its own code, yet the decoder still adds an entry for nearly every
        // one, so the table is cleared before it fills.
        if (stream.next_free_code() >= 4095) stream.clear();
        stream.code(pixel);
    }
    stream.end();
    return stream.blocks();
}

Bytes lzw_encode(int minimum_code_size, const std::vector<int>& pixels) {
    CodeStream stream(minimum_code_size);
    stream.clear();
    const int first_free = (1 << minimum_code_size) + 2;
    std::map<std::pair<int, int>, int> table;  // (string code, next pixel) -> code
    int next = first_free;
    int string = pixels.empty() ? 0 : pixels[0];
    for (std::size_t i = 1; i < pixels.size(); ++i) {
        const auto key = std::make_pair(string, pixels[i]);
        // The longest known string grows while the table has it. Pixels 1, 1, 1 at size 2 send 1
        // and store the pair as 6; the next pair is found, so 6 is sent last.
        if (const auto found = table.find(key); found != table.end()) {
            string = found->second;
            continue;
        }
        stream.code(string);
        if (next < 4096) {
            table[key] = next++;
        } else {
            // The clear follows the string just sent, and both tables restart together; the
            // current pixel then begins a new string.
            stream.clear();
            table.clear();
            next = first_free;
        }
        string = pixels[i];
    }
    // The last string is still unsent when the pixels run out.
    if (!pixels.empty()) stream.code(string);
    stream.end();
    return stream.blocks();
}

std::vector<int> interlaced_row_order(int height) {
    std::vector<int> rows;
    // Entry i is the picture row that the i-th stored row belongs to. Height 10 gives 0, 8, then
    // 4, then 2, 6, then 1, 3, 5, 7, 9.
    for (int y = 0; y < height; y += 8) rows.push_back(y);
    for (int y = 4; y < height; y += 8) rows.push_back(y);
    for (int y = 2; y < height; y += 4) rows.push_back(y);
    for (int y = 1; y < height; y += 2) rows.push_back(y);
    return rows;
}

}  // namespace krz::test
