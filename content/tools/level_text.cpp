// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/tools/level_text.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "content/tools/in_folder.h"

namespace krz::content {

namespace {

// Converts a level between its text form and memory, and moves it to and from the binary level
// file. Writing text marks each cell that has no key and lists its code after the map; reading
// text notes those marks and clears them as the cell lines arrive, so that none is left without a
// code. Both file functions work room by room through the level-file services, from inside the
// file's own folder.
constexpr char unknown_cell = '?';

std::vector<std::string> words_of(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

}  // namespace

std::string level_to_text(const Level& level, std::string_view heading) {
    std::string out;
    std::istringstream lines{std::string(heading)};
    // A blank heading line becomes a bare "#", and an empty heading adds no lines at all.
    for (std::string line; std::getline(lines, line);) out += line.empty() ? "#\n" : "# " + line + "\n";
    // The cell lines are gathered here while the map is drawn and appended at the end, because the
    // reader needs them after the '?' they explain.
    std::string exotic;
    for (int map_row_number = 1; map_row_number <= map_size; ++map_row_number) {
        out += "map row " + std::to_string(map_row_number) + "\n";
        for (int row = 1; row <= room_rows; ++row) {
            for (int k = 1; k <= map_size; ++k) {
                // Text row by text row, the ten rooms side by side are visited in turn: the third
                // room of map row 2 is 1 * 10 + 3 = 13.
                const int room = (map_row_number - 1) * map_size + k;
                if (k > 1) out += ' ';
                for (int column = 1; column <= room_columns; ++column) {
                    const int code = level.room(room).at(row, column);
                    const auto key = cell_key(code);
                    out += key ? *key : unknown_cell;
                    if (!key) {
                        exotic += "cell " + std::to_string(room) + " " + std::to_string(row) + " " +
                                  std::to_string(column) + " " + std::to_string(code) + "\n";
                    }
                }
            }
            out += '\n';
        }
    }
    return out + exotic;
}

Level level_from_text(std::string_view text, const std::string& source) {
    Level level;
    // One flag per cell, all false at first: true means a '?' was read and its cell line is still
    // awaited.
    std::vector<std::array<bool, records_per_room>> unknown(room_count);
    std::istringstream in{std::string(text)};
    int line_number = 0;
    auto bad = [&](const std::string& why) {
        throw std::runtime_error(source + ":" + std::to_string(line_number) + ": " + why);
    };
    int map_rows_read = 0;
    // Starts as if a map row had just been completed, so the first "map row 1" passes the check
    // for unfinished rows.
    int rows_read = room_rows;  // rows of the current map row so far
    for (std::string line; std::getline(in, line);) {
        ++line_number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::vector<std::string> words = words_of(line);
        if (words.empty() || words[0][0] == '#') continue;
        if (words[0] == "map") {
            if (rows_read != room_rows) bad("the map row before has fewer than 9 rows");
            // Map rows must be numbered in sequence, since room numbers follow from the count of
            // those read and not from the text.
            if (words.size() != 3 || words[1] != "row" || words[2] != std::to_string(map_rows_read + 1))
                bad("expected \"map row " + std::to_string(map_rows_read + 1) + "\"");
            ++map_rows_read;
            rows_read = 0;
        } else if (words[0] == "cell") {
            int room = 0, row = 0, column = 0, code = 0;
            char extra = 0;
            // The trailing %c catches junk after the last number: "cell 12 3 4 99" converts 4
            // items, but "cell 12 3 4 99x" converts 5 and is refused, though it has the right
            // number of words.
            if (words.size() != 5 ||
                std::sscanf(line.c_str(), " cell %d %d %d %d %c", &room, &row, &column, &code, &extra) != 4)
                bad("cell takes ROOM ROW COLUMN CODE");
            if (room < 1 || room > room_count || row < 1 || row > room_rows || column < 1 || column > room_columns)
                bad("no such cell");
            // Checked while still an int, before the cast below would cut a larger number down to
            // 16 bits.
            if (code < INT16_MIN || code > INT16_MAX) bad("a cell code is a 16-bit number");
            level.room(room).at(row, column) = static_cast<std::int16_t>(code);
            // Clears the flag at the cell's row-by-row index; row 3, column 4 is 2 * 12 + 3 = 27.
            // A cell line may also replace a cell that had an ordinary key.
            unknown[static_cast<std::size_t>(room - 1)]
                   [static_cast<std::size_t>((row - 1) * room_columns + column - 1)] = false;
        } else {
            if (map_rows_read == 0 || rows_read == room_rows) bad("a row of cells outside a map row");
            if (words.size() != map_size) bad("a row holds 10 rooms");
            ++rows_read;
            for (int k = 1; k <= map_size; ++k) {
                const std::string& cells = words[static_cast<std::size_t>(k - 1)];
                if (cells.size() != room_columns) bad("a room row is 12 cells");
                const int room = (map_rows_read - 1) * map_size + k;
                for (int column = 1; column <= room_columns; ++column) {
                    const char key = cells[static_cast<std::size_t>(column - 1)];
                    const std::size_t index = static_cast<std::size_t>((rows_read - 1) * room_columns + column - 1);
                    if (key == unknown_cell) {
                        // Set when the map row is read, so a cell line standing before its '?'
                        // would not count.
                        unknown[static_cast<std::size_t>(room - 1)][index] = true;
                        continue;
                    }
                    const auto code = cell_of_key(key);
                    if (!code) bad(std::string("no cell key '") + key + "'");
                    level.room(room).at(rows_read, column) = static_cast<std::int16_t>(*code);
                }
            }
        }
    }
    // The check at each "map" line only covers the map row before it, so the last one is checked
    // here.
    if (map_rows_read != map_size || rows_read != room_rows) bad("the map has 10 map rows of 9 rows each");
    for (int room = 1; room <= room_count; ++room)
        for (std::size_t index = 0; index < records_per_room; ++index)
            if (unknown[static_cast<std::size_t>(room - 1)][index])
                bad("room " + std::to_string(room) + " has a '?' cell without its cell line");
    return level;
}

Level read_level_file(const std::string& file) {
    // Must come before stepping into the folder, as a relative path would no longer lead to the
    // file afterwards.
    if (!std::filesystem::exists(file)) throw std::runtime_error(file + ": no such level file");
    Level level;
    // Changes the current folder of the whole process until the function returns or throws, so
    // other threads must not rely on relative paths meanwhile.
    const InFolderOf folder(file);
    for (int room = 1; room <= room_count; ++room) level.room(room) = read_room(folder.name(), room);
    return level;
}

void write_level_file(const std::string& file, const Level& level) {
    const InFolderOf folder(file);
    const std::string partial = folder.name() + ".partial";
    // Clears away what an interrupted write may have left; a file that isn't there is no error.
    std::filesystem::remove(partial);
    initialise_level_file(partial);
    for (int room = 1; room <= room_count; ++room) write_room(partial, room, level.room(room));
    // Reached only when all rooms are written, so a failure before this leaves the old level file
    // as it was. Both names lie in the same folder, so this needs no copying between file systems.
    std::filesystem::rename(partial, folder.name());
}

}  // namespace krz::content
