// SPDX-License-Identifier: GPL-3.0-or-later
#include "episode/level_file.h"

#include "machine/failure.h"
#include "machine/files.h"

namespace krz {

std::size_t RoomGrid::index(int row, int column) {
    if (row < 1 || row > room_rows || column < 1 || column > room_columns) {
        fail(failure_text::subscript_out_of_range, "room grid");
    }
    return static_cast<std::size_t>((row - 1) * room_columns + (column - 1));
}

std::string episode_suffix(int episode) { return ".00" + std::to_string(episode); }

std::string level_file_name(int episode) { return "levels" + episode_suffix(episode); }

std::int64_t record_number(int room, int row, int column) {
    return static_cast<std::int64_t>(room - 1) * records_per_room + (row - 1) * room_columns + column;
}

namespace {

// Rooms outside the map have no slot in the file: reading or writing one is a
// fault of the caller, never a silent transfer somewhere else in the file.
void require_room(int room, const std::string& level_file) {
    if (room < 1 || room > room_count) fail(failure_text::subscript_out_of_range, level_file);
}

}  // namespace

RoomGrid read_room(const std::string& level_file, int room) {
    require_room(room, level_file);
    RoomGrid grid;
    RecordFile file = open_records_to_read(level_file, longest_level_file);
    // The room's records follow each other row by row, as its cells do.
    read_records(file, record_number(room, 1, 1), grid.cells);
    close_file(file);
    return grid;
}

void write_room(const std::string& level_file, int room, const RoomGrid& grid) {
    require_room(room, level_file);
    RecordFile file = open_records(level_file, longest_level_file);
    for (int row = 1; row <= room_rows; ++row) {
        for (int column = 1; column <= room_columns; ++column) {
            write_record(file, record_number(room, row, column), grid.at(row, column));
        }
    }
    close_file(file);
}

void initialise_room(const std::string& level_file, int room) {
    require_room(room, level_file);
    RecordFile file = open_records(level_file, longest_level_file);
    for (int row = 1; row <= room_rows; ++row) {
        for (int column = 1; column <= room_columns; ++column) {
            // 4 zero bytes: the single-precision 0.
            write_record_single(file, record_number(room, row, column), 0.0f);
        }
    }
    close_file(file);
}

void initialise_level_file(const std::string& level_file) {
    for (int room = 1; room <= room_count; ++room) initialise_room(level_file, room);
}

int west_of(int room) { return map_column(room) > 1 ? room - 1 : 0; }
int east_of(int room) { return map_column(room) < map_size ? room + 1 : 0; }
int north_of(int room) { return map_row(room) > 1 ? room - map_size : 0; }
int south_of(int room) { return map_row(room) < map_size ? room + map_size : 0; }
int map_row(int room) { return (room - 1) / map_size + 1; }
int map_column(int room) { return (room - 1) % map_size + 1; }

namespace {

// round(n / 50) with halves going to the even neighbour, for any sign of n.
int divide_by_cell_rounding_to_even(int n) {
    int quotient = n / cell_size;
    int remainder = n % cell_size;
    if (remainder < 0) {  // floor division
        quotient -= 1;
        remainder += cell_size;
    }
    if (2 * remainder > cell_size || (2 * remainder == cell_size && quotient % 2 != 0)) ++quotient;
    return quotient;
}

}  // namespace

int column_of(int x) { return divide_by_cell_rounding_to_even(x + 20); }
int row_of(int y) { return divide_by_cell_rounding_to_even(y + 15); }

}  // namespace krz
