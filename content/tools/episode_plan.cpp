// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/tools/episode_plan.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "content/tools/level_text.h"

namespace krz::content {

namespace {

// Reads an episode plan from its text file into an EpisodePlan and answers lookups of a room's
// region or hand-drawn content. The reader takes one line at a time and picks a branch by its
// first word; map and room blocks then pull their following rows through the same line reader,
// which keeps the line count right for error messages. A fault ends the reading with an exception,
// so no half-read plan is returned. The names here must stay in the order of the Style enum,
// because positions are cast to Style and back.
constexpr std::array<const char*, 5> style_names{"halls", "pillars", "gates", "pieces", "corridors"};

}  // namespace

const char* style_name(Style style) { return style_names[static_cast<std::size_t>(style)]; }

// Searches by letter, so the first region declared with a letter wins. The room number indexes
// region_of directly, entry 0 being unused.
const Region& EpisodePlan::region(int room) const {
    for (const Region& r : regions)
        if (r.letter == region_of[static_cast<std::size_t>(room)]) return r;
    throw std::runtime_error("room " + std::to_string(room) + " lies in no region");
}

namespace {

// The pointer leads into the vector itself and is valid only until that vector changes; null means
// the room isn't in it.
const HandMadeRoom* find_room(const std::vector<HandMadeRoom>& rooms, int room) {
    for (const HandMadeRoom& r : rooms)
        if (r.room == room) return &r;
    return nullptr;
}

}  // namespace

const HandMadeRoom* EpisodePlan::hand_made_room(int room) const { return find_room(hand_made, room); }
const HandMadeRoom* EpisodePlan::landmark_room(int room) const { return find_room(landmarks, room); }

EpisodePlan read_episode_plan(const std::string& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error(file + ": cannot be read");
    EpisodePlan plan;
    int line_number = 0;
    // Captures the counter by reference, so the message names the line read last, even inside a
    // map or room block.
    auto bad = [&](const std::string& why) {
        throw std::runtime_error(file + ":" + std::to_string(line_number) + ": " + why);
    };
    auto next_line = [&](std::string& line) {
        while (std::getline(in, line)) {
            // Counted before the skipping below, so comments and blank lines don't shift the
            // reported numbers.
            ++line_number;
            // Files with CR LF line ends would otherwise fail the exact length checks, a map row
            // counting 11 characters instead of 10.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty() || line[0] == '#') continue;
            return true;
        }
        return false;
    };
    auto cell_of = [&](char key) {
        const auto code = cell_of_key(key);
        if (!code) bad(std::string("no cell key '") + key + "'");
        // Reached only with a value, since bad() throws.
        return *code;
    };
    bool has_map = false;
    for (std::string line; next_line(line);) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "episode") {
            words >> plan.episode;
        } else if (word == "seed") {
            words >> plan.seed;
        } else if (word == "orbs") {
            // The figures replace the default single 0, or those of an earlier orbs line, rather
            // than adding to them.
            plan.orb_chances.clear();
            for (int chance; words >> chance;) plan.orb_chances.push_back(chance);
            if (plan.orb_chances.empty()) bad("orbs PERCENT...");
        } else if (word == "guards") {
            plan.guards = true;
        } else if (word == "middles") {
            words >> plan.middle_chance;
        } else if (word == "wide") {
            words >> plan.wide_chance;
        } else if (word == "crossings") {
            words >> plan.crossing_tries;
        } else if (word == "loops") {
            words >> plan.loop_chance;
        } else if (word == "region") {
            Region region;
            std::string letter, styles, frame, inner, pieces;
            words >> letter >> styles >> frame >> inner >> pieces;
            if (letter.size() != 1 || frame.size() != 1 || inner.size() != 1 || pieces.size() != 1)
                bad("region LETTER STYLES FRAME INNER PIECES NAME");
            region.letter = letter[0];
            // The styles are one word split at commas, so "halls,pillars" gives two entries, and a
            // blank after the comma would push the remaining fields along.
            std::istringstream names(styles);
            for (std::string name; std::getline(names, name, ',');) {
                std::size_t k = 0;
                while (k < style_names.size() && name != style_names[k]) ++k;
                if (k == style_names.size()) bad("no style \"" + name + "\"");
                region.styles.push_back(static_cast<Style>(k));
            }
            if (region.styles.empty()) bad("a region needs a style");
            region.frame_block = cell_of(frame[0]);
            region.inner_block = cell_of(inner[0]);
            region.second_pieces = pieces == "H" || pieces == "h";
            // Takes the rest of the line after skipping blanks, so a name may hold several words.
            std::getline(words >> std::ws, region.name);
            plan.regions.push_back(region);
        } else if (word == "map") {
            for (int map_row_number = 1; map_row_number <= map_size; ++map_row_number) {
                if (!next_line(line) || line.size() != map_size) bad("a map row is 10 region letters");
                // Rooms are numbered from 1 along the map rows: the first letter of map row 2 goes
                // to (2 - 1) * 10 + 0 + 1 = 11.
                for (int k = 0; k < map_size; ++k)
                    plan.region_of[static_cast<std::size_t>((map_row_number - 1) * map_size + k + 1)] =
                        line[static_cast<std::size_t>(k)];
            }
            has_map = true;
        } else if (word == "door" || word == "join") {
            std::string from, to;
            RegionWay way;
            words >> from >> to;
            if (word == "door") words >> way.door;
            // The stream test also covers a missing or unreadable door code. A join reads no code
            // and keeps door at 0, which marks an open way.
            if (from.size() != 1 || to.size() != 1 || !words ||
                (word == "door" && (way.door < cell::door_g || way.door > cell::door_y)))
                bad(word == "door" ? "door FROM TO DOORCODE" : "join FROM TO");
            way.from = from[0];
            way.to = to[0];
            // Naming rooms is optional but takes both: without a first number the pair stays 0 for
            // the generator's choice, while a first number without a second is an error.
            if (word == "door" && words >> way.from_room && !(words >> way.to_room))
                bad("door FROM TO DOORCODE [ROOM ROOM]");
            plan.ways.push_back(way);
        } else if (word == "room" || word == "landmark" || word == "fitted" || word == "crossed") {
            HandMadeRoom room;
            // A crossed room is also a fitted one, so code that tests fitted covers both.
            room.fitted = word == "fitted" || word == "crossed";
            room.crossed = word == "crossed";
            words >> room.room;
            if (!words || room.room < 1 || room.room > room_count) bad(word + " NUMBER WHAT");
            // Looks in both lists, so a room number can be used once across all four kinds of
            // line.
            if (plan.hand_made_room(room.room) || plan.landmark_room(room.room))
                bad("room " + std::to_string(room.room) + " is drawn twice");
            std::getline(words >> std::ws, room.what);
            for (int row = 1; row <= room_rows; ++row) {
                // Reuses the loop's line variable, so the outer loop goes on after the block's
                // last row. Comments may stand between the rows.
                if (!next_line(line) || line.size() != room_columns) bad("a room row is 12 cell keys");
                for (int column = 1; column <= room_columns; ++column)
                    room.grid.at(row, column) =
                        static_cast<std::int16_t>(cell_of(line[static_cast<std::size_t>(column - 1)]));
            }
            (word == "room" ? plan.hand_made : plan.landmarks).push_back(room);
        } else {
            bad("unknown line \"" + line + "\"");
        }
    }
    if (!has_map) bad("the plan has no map");
    // Looks up every room just for the exception it throws on a letter without a region. Waiting
    // until the end lets the map come before the region lines, and later calls of region() for
    // rooms 1..100 then find a match.
    for (int room = 1; room <= room_count; ++room) (void)plan.region(room);
    return plan;
}

}  // namespace krz::content
