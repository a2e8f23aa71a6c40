// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Hand-made GIF files for the decoder tests: a header builder and a code
// packer that follows the decoder's code widths, so a test can write exactly
// the code stream it means.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace krz::test {

using Bytes = std::vector<std::uint8_t>;

// Packs codes least significant bit first, widening them exactly as a
// decoder does: one table entry per code, none for the code after a clear.
class CodeStream {
public:
    explicit CodeStream(int minimum_code_size);
    void clear();
    void code(int value);
    void end();
    // The packed bytes, split into sub-blocks of at most 255 bytes and closed
    // by the empty block.
    Bytes blocks() const;
    const Bytes& packed() const { return bytes_; }
    int next_free_code() const { return next_free_; }

private:
    void put(int value);
    int minimum_;
    int width_ = 0;
    int next_free_ = 0;
    bool after_clear_ = false;
    Bytes bytes_;
    std::uint32_t pending_ = 0;
    int pending_bits_ = 0;
};

struct GifFile {
    std::string signature = "GIF87a";
    int screen_width = 0, screen_height = 0;
    int table_bits = 1;  // colour count 2^table_bits
    bool global_table = true;
    int colour_resolution_bits = 7;
    int background = 0;
    std::vector<std::array<std::uint8_t, 3>> colours;  // padded with black
    int left = 0, top = 0, width = 0, height = 0;
    bool interlaced = false;
    int minimum_code_size = 2;
    Bytes raster;  // sub-blocks, closing empty block included

    Bytes bytes() const;
};

// A GIF87a file of one width x height image filling its screen, with a
// global table of 2^table_bits colours (black unless set) and no raster yet.
GifFile plain_gif(int width, int height, int table_bits);

// A picture of width x height colour indices, coded with roots only (a clear
// before the table would fill), in display order or interlaced row order.
Bytes encode_pixels(int minimum_code_size, const std::vector<int>& pixels_in_stream_order);

// The same picture compressed by a plain LZW encoder, with a clear code
// whenever the table is full.
Bytes lzw_encode(int minimum_code_size, const std::vector<int>& pixels_in_stream_order);

// Rows in the order an interlaced picture stores them.
std::vector<int> interlaced_row_order(int height);

}  // namespace krz::test
