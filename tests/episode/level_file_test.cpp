// SPDX-License-Identifier: GPL-3.0-or-later
#include "episode/level_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "machine/failure.h"
#include "tests/support/headless.h"

namespace krz {
namespace {

using test::ScratchDir;

// Counts the entries of /proc/self/fd, one per descriptor this process has open. The directory
// iterator's own descriptor is counted too, but it adds the same to each call, so only the
// difference between two calls means anything.
std::size_t open_descriptors() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

TEST(LevelFile, NamesAndRecordNumbers) {
    EXPECT_EQ(episode_suffix(1), ".001");
    EXPECT_EQ(level_file_name(3), "levels.003");
    struct Case {
        int room, row, column;
        std::int64_t record;
    };
    // A record number counts cells from 1, twelve to a row and 108 to a room: room 55, row 5,
    // column 6 is 54 * 108 + 4 * 12 + 6 = 5886.
    const Case cases[] = {{1, 1, 1, 1},   {1, 1, 12, 12},   {1, 2, 1, 13},      {1, 9, 12, 108},
                          {2, 1, 1, 109}, {55, 5, 6, 5886}, {100, 9, 12, 10800}};
    for (const Case& c : cases) {
        EXPECT_EQ(record_number(c.room, c.row, c.column), c.record) << c.room << "," << c.row << "," << c.column;
    }
    // Records are 128 bytes long, so the last one starts at 10799 * 128. Four bytes written there
    // end at 1,382,276, the offset the initialise test relies on.
    EXPECT_EQ((record_number(100, 9, 12) - 1) * 128, 1'382'272);
}

TEST(LevelFile, ANewFileReadsAsEmptyRooms) {
    ScratchDir scratch;
    for (int room : {1, 55, 100}) EXPECT_EQ(read_room("levels.001", room), RoomGrid{}) << room;
}

TEST(LevelFile, RoomsRoundTripAndStayApart) {
    ScratchDir scratch;
    RoomGrid grid;
    for (int row = 1; row <= room_rows; ++row) {
        for (int column = 1; column <= room_columns; ++column) {
            // Each cell gets a code of its own, from 101 to 912, so swapped rows and columns or a
            // shifted record would show in the comparison.
            grid.at(row, column) = static_cast<std::int16_t>(row * 100 + column);
        }
    }
    grid.at(9, 12) = -5;  // codes outside 0..18 come back unchanged
    grid.at(1, 1) = 300;
    write_room("levels.002", 55, grid);
    EXPECT_EQ(read_room("levels.002", 55), grid);
    // Room 54 lies before the written records and room 56 wholly past the end of the file; both
    // must read as zeros.
    EXPECT_EQ(read_room("levels.002", 54), RoomGrid{});
    EXPECT_EQ(read_room("levels.002", 56), RoomGrid{});
    // The file ends right after the two-byte code of the room's last cell, record 55 * 108 = 5940:
    // 5939 * 128 + 2 = 760,194 bytes. The rest of that record is not padded out.
    EXPECT_EQ(std::filesystem::file_size("levels.002"), static_cast<std::uintmax_t>((55 * 108 - 1) * 128 + 2));
}

TEST(LevelFile, EachTransferOpensAndClosesTheFile) {
    ScratchDir scratch;
    // Counted after the scratch folder is set up, so that only the two transfers lie between the
    // counts.
    const std::size_t before = open_descriptors();
    write_room("levels.001", 3, RoomGrid{});
    read_room("levels.001", 3);
    EXPECT_EQ(open_descriptors(), before);
}

TEST(LevelFile, InitialiseWritesFourZeroBytesPerRecordAndNeverShortens) {
    ScratchDir scratch;
    initialise_level_file("levels.001");
    EXPECT_EQ(std::filesystem::file_size("levels.001"), static_cast<std::uintmax_t>(initialised_level_length));
    const auto bytes = test::read_file("levels.001");
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; }));

    // Longer than the 1,382,276 bytes that initialising covers, and filled with a nonzero byte, so
    // that both a shortened file and a byte wrongly cleared are seen.
    std::vector<std::uint8_t> longer(1'400'000, 0x11);
    test::write_file("levels.002", longer);
    initialise_level_file("levels.002");
    const auto after = test::read_file("levels.002");
    ASSERT_EQ(after.size(), longer.size());
    EXPECT_EQ(after[0], 0);
    EXPECT_EQ(after[3], 0);
    EXPECT_EQ(after[4], 0x11);  // bytes 4..127 of a record are left alone
    EXPECT_EQ(after[128 + 4], 0x11);
    EXPECT_EQ(after[1'382'276], 0x11);
    // The room reads as empty although bytes 4 to 127 of its records still hold 0x11: they are no
    // part of a cell's code.
    EXPECT_EQ(read_room("levels.002", 100), RoomGrid{});
}

TEST(LevelFile, OutOfRangeCellsAndRoomsFail) {
    ScratchDir scratch;
    RoomGrid grid;
    // Row and column must each be checked. Column 13 of row 1 would otherwise pass for the
    // thirteenth cell, which is row 2, column 1.
    for (auto [row, column] : {std::pair{0, 1}, {10, 1}, {1, 0}, {1, 13}, {-1, -1}}) {
        try {
            grid.at(row, column) = 1;
            ADD_FAILURE() << row << "," << column;
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.text(), failure_text::subscript_out_of_range);
        }
    }
    // 0 is also what the neighbour functions return at the edge of the map, so passing such a
    // result straight on as a room fails instead of touching a record.
    for (int room : {0, 101, -3}) {
        EXPECT_THROW(read_room("levels.001", room), Failure) << room;
        EXPECT_THROW(write_room("levels.001", room, grid), Failure) << room;
    }
}

TEST(RoomMap, PositionsAndNeighbours) {
    struct Case {
        int room, row, column, west, east, north, south;
    };
    // Rooms lie ten to a row: room 55 is 5 * 10 + 5, so row 6, column 5. A 0 means no room on that
    // side; room 10 has none to the east, although room 11 follows it in the file.
    const Case cases[] = {
        {1, 1, 1, 0, 2, 0, 11},    {10, 1, 10, 9, 0, 0, 20},    {11, 2, 1, 0, 12, 1, 21},   {55, 6, 5, 54, 56, 45, 65},
        {91, 10, 1, 0, 92, 81, 0}, {100, 10, 10, 99, 0, 90, 0}, {20, 2, 10, 19, 0, 10, 30},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(map_row(c.room), c.row) << c.room;
        EXPECT_EQ(map_column(c.room), c.column) << c.room;
        EXPECT_EQ(west_of(c.room), c.west) << c.room;
        EXPECT_EQ(east_of(c.room), c.east) << c.room;
        EXPECT_EQ(north_of(c.room), c.north) << c.room;
        EXPECT_EQ(south_of(c.room), c.south) << c.room;
    }
}

// A level file may be the 10800 records and a tail of 16 MiB: one byte
// more is no level file, refused at once by every read and write, and it
// stays as it was.
TEST(LevelFile, AFileFarLongerThanItsRecordsIsRefusedAtOnce) {
    ScratchDir scratch;
    // Joins the failure's text and place so that one comparison checks both; an action that does
    // not fail gives an empty string.
    const auto failure_of = [](const auto& action) -> std::string {
        try {
            action();
        } catch (const Failure& failure) {
            return failure.text() + " in " + failure.where();
        }
        return "";
    };
    RoomGrid grid;
    grid.at(1, 1) = 7;
    write_room("levels.001", 55, grid);
    // Exactly the longest length is still accepted, for reading and for writing; the single byte
    // added further down tips it over.
    std::filesystem::resize_file("levels.001", longest_level_file);
    EXPECT_EQ(read_room("levels.001", 55), grid);
    write_room("levels.001", 56, grid);
    EXPECT_EQ(read_room("levels.001", 56), grid);
    EXPECT_EQ(std::filesystem::file_size("levels.001"), longest_level_file) << "never shortened";

    std::filesystem::resize_file("levels.001", longest_level_file + 1);
    EXPECT_EQ(failure_of([] { read_room("levels.001", 55); }), "Bad file mode in levels.001");
    EXPECT_EQ(failure_of([&] { write_room("levels.001", 57, grid); }), "Bad file mode in levels.001");
    EXPECT_EQ(failure_of([] { initialise_room("levels.001", 1); }), "Bad file mode in levels.001");
    EXPECT_EQ(std::filesystem::file_size("levels.001"), longest_level_file + 1);
    // The folder must hold levels.001 alone, even after the refused writes.
    std::size_t names = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(".")) ++names;
    EXPECT_EQ(names, 1u) << "nothing staged left behind";
}

// A room save copies only what the file really holds: a level file with a
// long unwritten (sparse) tail is copied with its tail unwritten, so the
// save writes about the records' megabyte and a half, not the tail's 16.
TEST(LevelFile, ARoomSaveWritesNoMoreThanTheFilesRealBytes) {
    ScratchDir scratch;
    RoomGrid grid;
    grid.at(9, 12) = 18;
    write_room("levels.001", 100, grid);
    std::filesystem::resize_file("levels.001", longest_level_file);
    struct stat before {};
    ASSERT_EQ(::stat("levels.001", &before), 0);
    // st_blocks counts units of 512 bytes. If the stretched tail already takes up real space, the
    // bound below could not tell a sparse copy from a full one.
    if (static_cast<std::uint64_t>(before.st_blocks) * 512 >= longest_level_file / 2) {
        GTEST_SKIP() << "this file system keeps no holes";
    }
    grid.at(1, 1) = 3;
    write_room("levels.001", 1, grid);
    struct stat after {};
    ASSERT_EQ(::stat("levels.001", &after), 0);
    EXPECT_EQ(static_cast<std::uint64_t>(after.st_size), longest_level_file);
    // 4 MiB leaves room for the records and the file system's rounding, yet is far below the 16
    // MiB that a written-out tail would take.
    EXPECT_LT(static_cast<std::uint64_t>(after.st_blocks) * 512, std::uint64_t{4} << 20);
    EXPECT_EQ(read_room("levels.001", 1), grid);
    // Undoing the one change made for room 1 gives back the grid saved as room 100, which the
    // later save must have carried over.
    grid.at(1, 1) = 0;
    EXPECT_EQ(read_room("levels.001", 100), grid);
}

TEST(CellGeometry, CornersAndTheCellOfAPictureWithHalvesToEven) {
    EXPECT_EQ(cell_x(1), 20);
    EXPECT_EQ(cell_x(12), 570);
    EXPECT_EQ(cell_y(9), 415);
    struct Case {
        int position, cell;
    };
    // column_of(x) = round((x + 20) / 50).
    const Case columns[] = {{20, 1}, {45, 1}, {55, 2}, {155, 4}, {105, 2}, {5, 0}, {-45, 0}, {-70, -1}, {570, 12}};
    for (const Case& c : columns) EXPECT_EQ(column_of(c.position), c.cell) << c.position;
    // row_of(y) = round((y + 15) / 50).
    const Case rows[] = {{15, 1}, {110, 2}, {160, 4}, {60, 2}, {10, 0}, {415, 9}, {-40, 0}};
    for (const Case& c : rows) EXPECT_EQ(row_of(c.position), c.cell) << c.position;
    // A cell's own corner must map back to it: the quotient is 0.2 below the column number, and
    // 0.4 below the row number, so both round up to the cell.
    for (int c = 1; c <= room_columns; ++c) EXPECT_EQ(column_of(cell_x(c)), c);
    for (int r = 1; r <= room_rows; ++r) EXPECT_EQ(row_of(cell_y(r)), r);
}

}  // namespace
}  // namespace krz
