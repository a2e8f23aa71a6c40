// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An episode's plan, what its author decides before the generator lays out
// the rest: the regions with their styles and walls, which region each room
// of the map belongs to, the doors and open ways between regions, and the
// rooms drawn by hand.
//
//   # comment
//   episode 1
//   seed 1101
//   orbs 10 20 30                            percent of the rooms first open at stage 1, 2, 3 ... with
//                                            an orb (a stage of the route ends with a key taken); the
//                                            last figure for the later stages
//   guards                                   every room of a key or the exit gets an orb
//   loops 35                                 percent of a region's spare links that are opened
//   middles 40                               percent of the links inside a region that meet the
//                                            rooms' edges in the middle, not at a ring corner
//   wide 30                                  percent of the links inside a region, between carved
//                                            rooms, widened to two or three cells where the floor allows
//   crossings 400                            changes tried to the rooms on the route, each kept where
//                                            the route then drives less ground it has seen
//   region A halls,pillars 1 B E The Granite Halls
//          letter, styles (one picked per room), frame block, inner block, wall pieces (E: E/F, H: H/I), name
//   map                                       then 10 rows of 10 region letters
//   door A B 2 [ROOM ROOM]                    the one way from region A into B, a door of code 2 in
//                                             B's room (between the two rooms named, if they are)
//   join A C                                  open ways between regions A and C
//   room 55 the start room                   then the room's 9 rows of 12 cell keys
//   landmark 33 the comb                     then 9 rows: drawn over the room laid out there
//   fitted 46 the stone face                 a landmark whose border takes the openings of the room
//                                            laid out there, wherever they are
//   crossed 46 the stone face                a fitted landmark met in the middle of its edges by the
//                                            links inside its region, so that the way leads through
//                                            its art (a wall across its ring road beside such an
//                                            opening, and an inner cell or three turned, where it must)
//
// A room drawn by hand keeps its openings; every other room is carved in a
// style of its region to meet them. A landmark is drawn by hand too, but
// over a room already laid out: it takes that room's openings (and must
// have them), so adding one to a plan changes no other room.

#include <array>
#include <map>
#include <string>
#include <vector>

#include "episode/level_file.h"

namespace krz::content {

enum class Style { halls, pillars, gates, pieces, corridors };
const char* style_name(Style style);

struct Region {
    char letter = 'A';
    std::vector<Style> styles;
    int frame_block = cell::wall_block_1;
    int inner_block = cell::wall_block_1;
    bool second_pieces = false;  // H/I in place of E/F
    std::string name;
};

struct RegionWay {
    char from = 'A';
    char to = 'A';
    int door = 0;                    // the door's code, 0 for open ways
    int from_room = 0, to_room = 0;  // where the door is, or 0 for the generator's choice
};

struct HandMadeRoom {
    int room = 0;
    std::string what;
    RoomGrid grid;
    bool fitted = false;   // a landmark that takes the laid-out room's openings
    bool crossed = false;  // and is met mid-edge, to be driven through
};

struct EpisodePlan {
    int episode = 1;
    unsigned seed = 1;
    std::vector<int> orb_chances{0};  // by stage, the last for the later ones
    bool guards = false;
    int loop_chance = 0;
    int middle_chance = 0;
    int wide_chance = 0;
    int crossing_tries = 0;
    std::vector<Region> regions;
    std::array<char, room_count + 1> region_of{};  // by room number
    std::vector<RegionWay> ways;
    std::vector<HandMadeRoom> hand_made;
    std::vector<HandMadeRoom> landmarks;

    const Region& region(int room) const;
    const HandMadeRoom* hand_made_room(int room) const;
    const HandMadeRoom* landmark_room(int room) const;
};

// Throws std::runtime_error naming the file and line of the first fault.
EpisodePlan read_episode_plan(const std::string& file);

}  // namespace krz::content
