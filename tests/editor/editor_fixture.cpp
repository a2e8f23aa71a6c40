#include "tests/editor/editor_fixture.h"

#include <algorithm>
#include <array>

#include "editor/menu.h"

namespace krz::test {

namespace {

struct PictureName {
    const char* name;
    int code;  // 0: not a cell picture
};
constexpr std::array<PictureName, 25> episode_pictures{{
    {"key01", 6},     {"key02", 7},    {"key03", 8},    {"key04", 9},     {"door_y", 5},
    {"door_m", 3},    {"door_g", 2},   {"door_p", 4},   {"tankn", 0},     {"tanke", 0},
    {"tanks", 0},     {"tankw", 0},    {"tbot02", 10},  {"hwall01", 14},  {"vwall01", 15},
    {"hwall02", 16},  {"vwall02", 17}, {"sqwall01", 1}, {"sqwall02", 11}, {"sqwall03", 12},
    {"sqwall04", 13}, {"border01", 0}, {"krzkeys1", 0}, {"energy01", 0},  {"exit01", 18},
}};

void write_picture(const std::string& file, FixturePicture picture) {
    write_block_file(file, picture.width, picture.height, picture.colour, 0);
}

}  // namespace

FixturePicture cell_fixture(int code) { return {30 + code, 50 - code, 1 + (code - 1) % 15}; }

void write_editor_pictures(int episode) {
    const std::string suffix = episode_suffix(episode);
    for (const PictureName& picture : episode_pictures) {
        const std::string file = picture.name + suffix;
        if (picture.code != 0) {
            write_picture(file, cell_fixture(picture.code));
        } else if (file.starts_with("border01")) {
            write_picture(file, border_fixture);
        } else {
            write_picture(file, {8, 8, 7});
        }
    }
    write_picture("title1.123", title_fixture);
    write_picture("title2.123", title_fixture);
}

std::string start_editor(int episode) {
    return "type " + std::to_string(episode) + "\nkey enter\nwait 150\n";
}

std::string menu_choice(std::string_view choice) {
    return "type " + std::string(choice) + "\nkey enter\nwait 150\n";
}

std::string open_room_editor(int episode) { return start_editor(episode) + menu_choice("E"); }

std::string keys(std::string_view names) {
    names.remove_prefix(std::min(names.find_first_not_of(' '), names.size()));
    return "key " + std::string(names) + "\nwait 50\n";
}

std::string typed(std::string_view text) { return "type " + std::string(text) + "\nwait 50\n"; }

HeadlessRun run_editor_script(std::string_view script) { return run_headless(run_editor, script); }

std::string full_row(const Screen& screen, int row) {
    return padded(text_row(screen, row), static_cast<std::size_t>(screen.mode->columns));
}

bool screen_shows(const Screen& screen, std::string_view text) {
    for (int row = 1; row <= screen.mode->rows; ++row) {
        if (full_row(screen, row).find(text) != std::string::npos) return true;
    }
    return false;
}


std::string padded(std::string_view text, std::size_t width) {
    std::string line(text);
    if (line.size() < width) line.resize(width, ' ');
    return line;
}

RoomGrid filled_room(std::int16_t code) {
    RoomGrid grid;
    grid.cells.fill(code);
    return grid;
}


std::string arrows_between(int from_row, int from_column, int to_row, int to_column) {
    std::string names;
    for (int r = from_row; r < to_row; ++r) names += " down";
    for (int r = from_row; r > to_row; --r) names += " up";
    for (int c = from_column; c < to_column; ++c) names += " right";
    for (int c = from_column; c > to_column; --c) names += " left";
    return names;
}

bool cell_shows_code(const Screen& screen, int row, int column, int code) {
    const int x = cell_x(column), y = cell_y(row);
    const int inside = count_colour(screen, x + 1, y + 1, x + cell_size - 1, y + cell_size - 1, 0);
    const int all = (cell_size - 1) * (cell_size - 1);
    if (code < 1 || code > cell::highest) return inside == all;
    const FixturePicture picture = cell_fixture(code);
    const int painted = (picture.width - 1) * (picture.height - 1);
    return count_colour(screen, x + 1, y + 1, x + picture.width - 1, y + picture.height - 1, picture.colour) ==
               painted &&
           inside == all - painted;
}

}  // namespace krz::test
