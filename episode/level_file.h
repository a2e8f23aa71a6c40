// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The level file of an episode: 100 rooms of 9 x 12 cell codes, one 16-bit
// code at the start of each 128-byte record; the room map and the cells'
// places on the screen.

#include <array>
#include <cstdint>
#include <string>

namespace krz {

inline constexpr int room_rows = 9;
inline constexpr int room_columns = 12;
inline constexpr int room_count = 100;
inline constexpr int map_size = 10;                                  // the map is 10 x 10 rooms
inline constexpr int records_per_room = room_rows * room_columns;    // 108
inline constexpr int level_records = room_count * records_per_room;  // 10800
inline constexpr int start_room = 55;
inline constexpr int cell_size = 50;
// Length of a freshly initialised level file: (10800 - 1) * 128 + 4.
inline constexpr long long initialised_level_length = 1'382'276;
// The longest level file read or changed: the 10800 records and a tail of
// 16 MiB that no program reads (record bytes of an older tool, say). A
// longer one is no level file ("Bad file mode", at once): a room save
// copies the whole file, and a huge sparse one would fill the disk.
inline constexpr std::uint64_t longest_level_file = std::uint64_t{level_records} * 128 + (std::uint64_t{16} << 20);

// Cell codes.
namespace cell {
inline constexpr int empty = 0;
inline constexpr int wall_block_1 = 1;
inline constexpr int door_g = 2, door_m = 3, door_p = 4, door_y = 5;
inline constexpr int key01 = 6, key02 = 7, key03 = 8, key04 = 9;
inline constexpr int orb_start = 10;
inline constexpr int wall_block_2 = 11, wall_block_3 = 12, wall_block_4 = 13;
inline constexpr int hwall01 = 14, vwall01 = 15, hwall02 = 16, vwall02 = 17;
inline constexpr int exit_cell = 18;
inline constexpr int highest = 18;
}  // namespace cell

// One room's cells, rows and columns numbered from 1.
struct RoomGrid {
    std::array<std::int16_t, records_per_room> cells{};
    std::int16_t& at(int row, int column) { return cells[index(row, column)]; }
    std::int16_t at(int row, int column) const { return cells[index(row, column)]; }
    bool operator==(const RoomGrid&) const = default;

private:
    static std::size_t index(int row, int column);  // checks the range
};

// ".001", ".002", ".003".
std::string episode_suffix(int episode);
// "levels.001" ...
std::string level_file_name(int episode);

// (room - 1) * 108 + (row - 1) * 12 + column.
std::int64_t record_number(int room, int row, int column);

// Reads the room's 108 records (opening and closing the file, which is only
// read); a missing or short file reads as empty cells, one longer than
// longest_level_file is refused with "Bad file mode".
RoomGrid read_room(const std::string& level_file, int room);
// Writes the 2-byte code of each of the room's cells: the 108 records land
// together or, when the write fails, not at all. The file is read and
// replaced under the folder's lock, so a room another program saved
// meanwhile stays.
void write_room(const std::string& level_file, int room, const RoomGrid& grid);
// Opens the file, writes 4 zero bytes at the start of each of the room's
// records, closes it.
void initialise_room(const std::string& level_file, int room);
// initialise_room for every room, 1 to 100.
void initialise_level_file(const std::string& level_file);

// The room map: 0 where there is no neighbour on that side.
int west_of(int room);
int east_of(int room);
int north_of(int room);
int south_of(int room);
int map_row(int room);     // 1..10
int map_column(int room);  // 1..10

// The top-left pixel of a cell on the screen.
constexpr int cell_x(int column) { return 20 + cell_size * (column - 1); }
constexpr int cell_y(int row) { return 15 + cell_size * (row - 1); }
// The cell of a picture whose top-left corner is at x or y: round((x + 20) / 50)
// and round((y + 15) / 50), halves to the even neighbour. Not range-checked.
int column_of(int x);
int row_of(int y);

}  // namespace krz
