// SPDX-License-Identifier: GPL-3.0-or-later
// Level files of any content read room by room, and one room written back.
//
// Input: a byte choosing the room, a byte the written codes are made from,
// then the level file.
// Oracles: every cell reads as the 2 bytes at its record's start (0 beyond
// the end); writing a room changes exactly the first 2 bytes of its 108
// records and nothing else, and a file it extends is extended with zeros.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "episode/level_file.h"
#include "fuzz/fuzz_support.h"

namespace {

using namespace krz;

const std::string level_file = "levels.001";

std::vector<std::uint8_t> file_bytes() {
    std::vector<std::uint8_t> bytes(std::filesystem::file_size(level_file));
    std::ifstream in(level_file, std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    fuzz::check(in.gcount() == static_cast<std::streamsize>(bytes.size()), "cannot read the level file back");
    return bytes;
}

std::size_t cell_offset(int room, int row, int column) {
    return static_cast<std::size_t>(record_number(room, row, column) - 1) * 128;
}

std::int16_t code_at(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    const int low = offset < bytes.size() ? bytes[offset] : 0;
    const int high = offset + 1 < bytes.size() ? bytes[offset + 1] : 0;
    return static_cast<std::int16_t>(low | (high << 8));
}

void check_room_reads(const std::vector<std::uint8_t>& bytes, int room) {
    const RoomGrid grid = read_room(level_file, room);
    for (int row = 1; row <= room_rows; ++row) {
        for (int column = 1; column <= room_columns; ++column) {
            fuzz::check(grid.at(row, column) == code_at(bytes, cell_offset(room, row, column)),
                        "a cell reads other than its record's bytes");
        }
    }
}

void check_room_write(const std::vector<std::uint8_t>& before, int room, std::uint8_t pattern) {
    RoomGrid grid;
    for (std::size_t i = 0; i < grid.cells.size(); ++i) {
        grid.cells[i] = static_cast<std::int16_t>((pattern * 257 + static_cast<int>(i) * 7919) & 0xFFFF);
    }
    write_room(level_file, room, grid);

    std::vector<std::uint8_t> expected = before;
    const std::size_t end = cell_offset(room, room_rows, room_columns) + 2;
    if (expected.size() < end) expected.resize(end, 0);
    for (int row = 1; row <= room_rows; ++row) {
        for (int column = 1; column <= room_columns; ++column) {
            const std::size_t offset = cell_offset(room, row, column);
            const auto code = static_cast<std::uint16_t>(grid.at(row, column));
            expected[offset] = static_cast<std::uint8_t>(code & 0xFF);
            expected[offset + 1] = static_cast<std::uint8_t>(code >> 8);
        }
    }
    fuzz::check(file_bytes() == expected, "writing a room changed more than its cells");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    fuzz::enter_scratch_folder();
    // Mostly the first rooms, which the input's bytes can reach; sometimes any.
    const int room = (data[0] & 0x80) != 0 ? 1 + data[0] % room_count : 1 + data[0] % 3;
    fuzz::write_file(level_file, {data + 2, size - 2});
    const std::vector<std::uint8_t> before(data + 2, data + size);
    for (const int read : {1, 2, room}) check_room_reads(before, read);
    check_room_write(before, room, data[1]);
    return 0;
}
