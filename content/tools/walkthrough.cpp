// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/tools/walkthrough.h"

#include <set>

namespace krz::content {

namespace {

// A tick polls the keyboard twice and moves the tank 4 pixels: 25 polls a cell.
constexpr int polls_per_cell = 2 * cell_size / 4;
constexpr int press_every = 20;  // polls between presses while rooms are crossed
constexpr int leg_margin = 80;   // a redraw, a blocked first step, an entry wait
constexpr int orb_margin = 400;  // an orb in the way until it meets the tank

bool has_orb(const Level& level, int room) {
    for (auto code : level.room(room).cells)
        if (code == cell::orb_start) return true;
    return false;
}

}  // namespace

std::string walkthrough_script(const Level& level, const Route& route, int episode, const std::string& text_file) {
    std::string out = "# Plays episode " + std::to_string(episode) + " from the title menu to the won screen:\n" +
                      "# the solver's route of " + std::to_string(route.legs.size()) + " legs, " +
                      std::to_string(route.cells) + " cells.\n";
    out += "wait 5\n# new game\nkey 1\nwait 5\n";
    for (std::size_t i = 0; i < route.legs.size(); ++i) {
        const Leg& leg = route.legs[i];
        const bool last = i + 1 == route.legs.size();
        std::set<int> rooms{leg.from.room};
        rooms.insert(leg.rooms_entered.begin(), leg.rooms_entered.end());
        int polls =
            polls_per_cell * (leg.cells + 1) + leg_margin + press_every * static_cast<int>(leg.rooms_entered.size());
        for (int room : rooms)
            if (has_orb(level, room)) polls += orb_margin;
        out += "# leg " + std::to_string(i + 1) + ": " + direction_key(leg.direction) + " from room " +
               std::to_string(leg.from.room) + " row " + std::to_string(leg.from.row) + " column " +
               std::to_string(leg.from.column) + ", " + std::to_string(leg.cells) + " cells" +
               (leg.won ? ", to the exit\n" : "\n");
        const std::string press =
            std::string("key ") + direction_key(leg.direction) + " " + direction_key(leg.direction) + "\n";
        const bool repeat = last || !leg.rooms_entered.empty();
        for (int done = 0; done < polls; done += repeat ? press_every : polls) {
            if (last) out += "text " + text_file + "\n";
            out += press + "wait " + std::to_string(repeat ? press_every : polls) + "\n";
        }
    }
    out += "wait 50\ntext " + text_file + "\nkey space\nwait 5\n";
    return out;
}

}  // namespace krz::content
