// SPDX-License-Identifier: GPL-3.0-or-later
// solve LEVELFILE EPISODE [WALKTHROUGH.script TEXTFILE]
//
// Shows that the episode's exit can be reached from the start: prints the
// keys needed and the shortest route, leg by leg, and fails when there is
// none. Then what the orbs cost on that route and an explorer, stage by
// stage, and fails when that breaks the episode's strength budget. With a
// script name it also writes the walkthrough of that route.

#include <bitset>
#include <cmath>
#include <fstream>
#include <iostream>
#include <set>
#include <string>

#include "content/tools/orb_report.h"
#include "content/tools/route_figures.h"
#include "content/tools/solver.h"
#include "content/tools/tick_drive.h"
#include "content/tools/tool_main.h"
#include "content/tools/walkthrough.h"

// Solves the level, prints the route and its figures, measures the orbs on it and checks the
// strength budget, in that order, because each later step needs the route found first. The exit
// code is 2 for wrong usage and 1 for an unreachable exit or a broken budget. The walkthrough is
// written last, so a level that fails either check gets no script.
int main(int argc, char** argv) {
    using namespace krz::content;
    // argc counts the program name: two arguments, or four when the script and text names are
    // given together.
    if (argc != 3 && argc != 5) {
        std::cerr << "usage: solve LEVELFILE EPISODE [WALKTHROUGH.script TEXTFILE]\n";
        return 2;
    }
    return run_tool("solve", [&] {
        const Level level = read_level_file(argv[1]);
        const Route route = solve(level);
        if (!route.found) {
            std::cout << argv[1] << ": the exit cannot be reached from the start (" << route.states_seen
                      << " states searched)\n";
            return 1;
        }
        // Legs list just the rooms they cross into, so the start room is put in by hand. The set
        // counts a room once however often the route returns to it.
        std::set<int> rooms{krz::start_room};
        for (const Leg& leg : route.legs) rooms.insert(leg.rooms_entered.begin(), leg.rooms_entered.end());
        // The route may pick up a key it could do without; this runs the search again for each key
        // held at the exit to tell them apart.
        const KeySet needed = keys_needed(level, route);
        std::cout << argv[1] << ": the exit is reached in " << route.legs.size() << " legs, " << route.cells
                  << " cells, through " << rooms.size() << " rooms\n  keys needed:";
        // Decides on the word "none" and is printed as the total: needed = 5 gives "green magenta
        // (2)".
        int count = 0;
        for (int pair = 0; pair < 4; ++pair)
            if (needed & (1u << pair)) std::cout << " " << key_pair_name(pair), ++count;
        std::cout << (count ? "" : " none") << " (" << count << ")\n"
                  << "  a tank free to stop in any cell needs " << free_route_cells(level) << " cells\n"
                  << "  route (direction, cells, >room entered last):";
        // A leg to the right over 7 cells that ends in room 56 prints as "R7>56". Where a leg
        // crosses several rooms, just the last is shown. A final leg that starts next to the exit
        // prints 0 cells.
        for (const Leg& leg : route.legs) {
            std::cout << " " << direction_letter(leg.direction) << leg.cells;
            if (!leg.rooms_entered.empty()) std::cout << ">" << leg.rooms_entered.back();
        }
        std::cout << "\n";
        // std::stoi throws when the argument does not begin with a number; the route has been
        // printed by then.
        const int episode = std::stoi(argv[2]);
        const OpeningKinds openings = opening_kinds(level);
        // Tenths of a percent: a goal such as "below 35 %" is told from 35.1 % at a glance.
        auto percent = [](double share) { return std::round(share * 1000) / 10; };
        // A share of 0.3512 prints as 35.1: percent rounds 351.2 to 351 and divides by ten.
        std::cout << "  carried back: " << percent(carried_back_share(route))
                  << " % of the route's cells driven in rooms it comes back to; " << percent(known_ground_share(route))
                  << " % in legs that enter no new room, " << percent(known_rooms_share(route))
                  << " % of them in rooms seen on an earlier visit\n  openings: " << openings.corner
                  << " at ring corners, " << openings.middle << " mid-edge, " << openings.wide << " two or three wide; "
                  << openings.rooms_crossed << " rooms with a mid-edge or wide opening\n  rooms on the route:";
        // The set is sorted, so these are in rising order of number and not in the order driven.
        for (int room : rooms) std::cout << " " << room;
        const std::vector<int> crossed = rooms_crossed_through_middle(route, {rooms.begin(), rooms.end()});
        std::cout << "\n  rooms driven through the middle (" << crossed.size() << "):";
        for (int room : crossed) std::cout << " " << room;
        std::cout << "\n";
        const OrbReport orbs = measure_orbs(level, route);
        std::cout << "  orbs: hits on the route " << orbs.hits_min << "-" << orbs.hits_max << " over "
                  << orb_start_times().size()
                  << " start times\n  stage  keys held  legs  orb rooms  hits  rooms open  orbs open (new)  explorer "
                     "strength (hits in hand)\n";
        for (std::size_t s = 0; s < orbs.stages.size(); ++s) {
            // The bitset prints the highest bit first, so pair 0, green, is the rightmost digit of
            // "keys held": 0011 means green and cyan.
            const StageFigures& stage = orbs.stages[s];
            std::cout << "  " << s + 1 << "      " << std::bitset<4>(stage.keys) << "       " << stage.legs << "    "
                      << stage.orb_rooms << "          " << stage.hits_min << "-" << stage.hits_max << "   "
                      << stage.rooms_open << "          " << stage.orbs_open << " (" << stage.orbs_new << ")"
                      << "       " << stage.explorer_strength << " (" << hits_in_hand(stage.explorer_strength) << ")"
                      << (stage.explorer_failure.empty() ? "" : ", " + stage.explorer_failure) << "\n";
        }
        // All faults are printed before the tool fails, so one run shows everything that is over
        // the budget.
        const std::vector<std::string> faults = budget_faults(orbs, strength_budget(episode));
        for (const std::string& fault : faults) std::cout << argv[1] << ": over the strength budget: " << fault << "\n";
        if (!faults.empty()) return 1;
        if (argc == 5) {
            std::ofstream out(argv[3]);
            out << walkthrough_script(level, route, episode, argv[4]);
            // A stream that could not be opened stays failed and ignores the write, so this one
            // test covers both the opening and the insertion.
            if (!out) throw std::runtime_error(std::string(argv[3]) + ": cannot be written");
        }
        return 0;
    });
}
