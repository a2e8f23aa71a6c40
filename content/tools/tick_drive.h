// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The route driven tick by tick with the orbs about: the tank moves four
// pixels a tick along the legs of the slide model, stopped by what the room
// draws (walls, closed doors, keys, the exit, still orb pictures, the start
// room's sign, the frame) and by the live orb's picture; the orb moves as the
// game moves it, its hunt rolls drawn from the game's generator reseeded from
// a clock that runs a tick's time per tick. A tank that does not dodge: it
// keeps driving into the orb until the orb meets it.

#include <array>
#include <string>
#include <vector>

#include "content/tools/slide_model.h"
#include "game/key_state.h"
#include "machine/random.h"

namespace krz::content {

inline constexpr int full_strength = 123;
inline constexpr int contact_cost = 13;

// The hits a tank of the given strength can still take without losing.
int hits_in_hand(int strength);

class TickDrive {
public:
    // A new game at the given time of day, in seconds.
    TickDrive(const Level& level, double start_seconds);

    // Drives one leg from where the tank stands; false when the tank is held
    // short of the leg's end for good (an orb that never comes for it).
    bool drive(const Leg& leg);

    // Hits taken; an orb that pins the tank for long without meeting it
    // counts as a hit too (a hold), since only dodging gets past it.
    int hits() const { return hits_; }
    int holds() const { return holds_; }
    const std::vector<int>& hit_rooms() const { return hit_rooms_; }  // the room of every hit, in turn
    int last_hold_room() const { return last_hold_room_; }
    // Rooms where a step of the tank was stopped only by wall pixels that an
    // orb had brushed: it eats holes into walls (OR on, XOR off), so there
    // the game's tank may stop elsewhere, or not at all.
    const std::vector<int>& doubtful_stops() const { return doubtful_stops_; }
    int strength() const { return full_strength - contact_cost * hits_; }
    int room() const { return room_; }
    int ticks() const { return ticks_; }
    bool won() const { return won_; }
    const std::string& failure() const { return failure_; }  // why the last drive fell short

private:
    void enter_room();
    void draw_room();
    bool probe_blocked(int x, int y, bool count_orb) const;
    bool ring_blocked(bool count_orb) const;
    bool stop_is_doubtful() const;
    void note_brushed_walls();
    void move_tank(int direction);
    bool check_edges();
    void orb_step();
    void tick(int direction);
    int roll();

    const Level* level_;
    RoomGrid grid_{};
    int room_ = start_room;
    int tank_x_ = 75, tank_y_ = 70, facing_ = 9;
    int tank_row_ = 0, tank_column_ = 0;
    // By key pair, as the game keeps them.
    std::array<game::KeyState, 4> key_states_{game::KeyState::not_found, game::KeyState::not_found,
                                              game::KeyState::not_found, game::KeyState::not_found};
    std::array<bool, room_count + 1> destroyed_{};
    int orb_x_ = 0, orb_y_ = 0, orb_direction_ = 5;
    int start_x_ = 0, start_y_ = 0;  // the live orb's start cell
    bool orb_moved_ = false;         // the live orb has left its start cell's picture
    bool held_by_orb_ = false;
    bool blocked_by_walls_ = false;  // the last step was undone, and would be without the orb
    int hits_ = 0;
    int holds_ = 0;
    struct Box {
        int x0, y0, x1, y1;
    };
    std::vector<Box> brushed_;  // wall pixels the orb has covered since the room was drawn
    std::vector<int> doubtful_stops_;
    std::vector<int> hit_rooms_;
    int last_hold_room_ = 0;
    int ticks_ = 0;
    bool won_ = false;
    std::string failure_;
    double clock_;
    Random random_;
};

}  // namespace krz::content
