// SPDX-License-Identifier: GPL-3.0-or-later
// The level text and the level file carry the same rooms both ways.

#include "content/tools/level_text.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/headless.h"

namespace {

using namespace krz;
using namespace krz::content;

// Checks that levels survive the trip through text and through the binary file, that faulty text
// is refused with a telling message, and that the real episode sources parse into well-formed
// maps. The round trips share one synthetic level, whose codes follow from room, row and column,
// so that shifted or swapped cells change the result. Each trip is run in both directions, since a
// reader and a writer can agree on the level and still differ in the text or bytes.
Level sample_level() {
    Level level;
    // The codes stay within 0 to 18: room 1, row 1 begins 7 + 3 + 1 = 11 and wraps to 0 at column
    // 9.
    for (int room = 1; room <= room_count; ++room)
        for (int row = 1; row <= room_rows; ++row)
            for (int column = 1; column <= room_columns; ++column)
                level.room(room).at(row, column) = static_cast<std::int16_t>((room * 7 + row * 3 + column) % 19);
    return level;
}

TEST(LevelText, EveryCellKeyComesBackAsItsCode) {
    for (int code = 0; code <= cell::highest; ++code) {
        const auto key = cell_key(code);
        ASSERT_TRUE(key.has_value()) << code;
        EXPECT_EQ(cell_of_key(*key), code);
        // Keys that are not letters pass through tolower unchanged, so the check holds for them
        // too.
        EXPECT_EQ(cell_of_key(static_cast<char>(std::tolower(*key))), code) << "lower case is the same key";
    }
    EXPECT_FALSE(cell_key(19).has_value());
    EXPECT_FALSE(cell_key(-1).has_value());
    EXPECT_FALSE(cell_of_key('D').has_value()) << "D moves a room down in the editor; it places nothing";
}

TEST(LevelText, TextToLevelToTextIsUnchanged) {
    const Level level = sample_level();
    const std::string text = level_to_text(level, "a heading\nof two lines");
    EXPECT_EQ(level_from_text(text, "sample"), level);
    // The level does not carry the heading, so it has to be given again to get the same text.
    EXPECT_EQ(level_to_text(level_from_text(text, "sample"), "a heading\nof two lines"), text);
    // rfind from position 0 matches only at the start of the text; each heading line gets its own
    // "# ".
    EXPECT_EQ(text.rfind("# a heading\n# of two lines\nmap row 1\n", 0), 0u);
}

TEST(LevelText, CodesWithoutKeysSurviveAsCellLines) {
    Level level;
    // The last cell of the last room and the first of the first, with a negative code and one too
    // large for a byte. A cell line reads room, row, column, code.
    level.room(100).at(9, 12) = -5;
    level.room(1).at(1, 1) = 300;
    const std::string text = level_to_text(level, "");
    EXPECT_NE(text.find("cell 1 1 1 300\n"), std::string::npos);
    EXPECT_NE(text.find("cell 100 9 12 -5\n"), std::string::npos);
    EXPECT_EQ(level_from_text(text, "exotic"), level);
}

TEST(LevelText, FaultsNameTheLine) {
    const std::string good = level_to_text(sample_level(), "");
    struct Case {
        std::string text;
        std::string reason;
    };
    std::string short_row = good;
    short_row.erase(short_row.find("map row 1\n") + 10, 1);  // one cell less in the first row
    std::string bad_key = good;
    bad_key[bad_key.find("map row 2\n") + 10] = 'Z';
    std::string unknown = good;
    // '?' stands for a code without a key, which a cell line must then supply; here none does.
    unknown[unknown.find("map row 3\n") + 10] = '?';
    const Case cases[] = {
        {"", "10 map rows"},
        {short_row, ":2: a room row is 12 cells"},
        {bad_key, "no cell key 'Z'"},
        {unknown, "without its cell line"},
        {good + "cell 101 1 1 5\n", "no such cell"},
        {good.substr(0, good.find("map row 10")), "10 map rows"},
    };
    // Each case must throw a runtime_error carrying its reason; accepting the text is recorded as
    // a failure and the remaining cases still run.
    for (const Case& c : cases) {
        try {
            (void)level_from_text(c.text, "src");
            ADD_FAILURE() << "accepted: " << c.reason;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

TEST(LevelFile, FileToLevelToFileIsByteForByteTheSame) {
    test::ScratchDir scratch;
    const Level level = sample_level();
    write_level_file("levels.001", level);
    EXPECT_EQ(std::filesystem::file_size("levels.001"), static_cast<std::uintmax_t>(initialised_level_length));
    // A second reader guards against the tool's writer and reader sharing the same mistake.
    EXPECT_EQ(read_room("levels.001", 55), level.room(55)) << "the game's own reader sees the rooms";
    const Level back = read_level_file("levels.001");
    EXPECT_EQ(back, level);
    write_level_file("again.001", back);
    EXPECT_EQ(test::read_file("again.001"), test::read_file("levels.001"));
    EXPECT_FALSE(std::filesystem::exists("levels.001.partial"));
}

TEST(LevelFile, TheEpisodeSourcesCompile) {
    for (int episode = 1; episode <= 3; ++episode) {
        const std::string source = std::string(KRZ_CONTENT_DIR) + "/levels/episode" + std::to_string(episode) + ".txt";
        const std::string text = test::read_text(source);
        const Level level = level_from_text(text, source);
        int exits = 0;
        for (const RoomGrid& room : level.rooms)
            for (auto code : room.cells) exits += code == cell::exit_cell;
        EXPECT_EQ(exits, 1) << source;
        // The outer edges of the map are closed.
        for (int k = 1; k <= map_size; ++k)
            for (int i = 1; i <= room_columns; ++i) {
                // Rooms 1 to 10 form the top row of the map and rooms 91 to 100 the bottom one.
                EXPECT_NE(level.room(k).at(1, i), 0) << source << " room " << k;
                EXPECT_NE(level.room(90 + k).at(room_rows, i), 0) << source << " room " << 90 + k;
            }
        // Openings (a door in one counts) meet openings in the neighbour.
        auto passable = [](int code) {
            // Walls are wall_block_1 and the whole range from wall_block_2 to vwall02; every other
            // code counts as an opening, keys and orb starts included.
            return code != cell::wall_block_1 && (code < cell::wall_block_2 || code > cell::vwall02);
        };
        // Looking only east and south compares each shared edge once: room 55 is checked against
        // 56 and 65, while its edges with 54 and 45 are checked from those rooms. Both sides must
        // agree, so an opening that faces a wall fails, whichever side it is on.
        for (int room = 1; room <= room_count; ++room) {
            if (east_of(room)) {
                for (int r = 1; r <= room_rows; ++r) {
                    EXPECT_EQ(passable(level.room(room).at(r, room_columns)),
                              passable(level.room(east_of(room)).at(r, 1)))
                        << source << " rooms " << room << " and " << east_of(room) << " row " << r;
                }
            }
            if (south_of(room)) {
                for (int c = 1; c <= room_columns; ++c) {
                    EXPECT_EQ(passable(level.room(room).at(room_rows, c)),
                              passable(level.room(south_of(room)).at(1, c)))
                        << source << " rooms " << room << " and " << south_of(room) << " column " << c;
                }
            }
        }
    }
}

}  // namespace
