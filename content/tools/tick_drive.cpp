// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/tools/tick_drive.h"

#include <algorithm>
#include <cmath>

#include "game/orb.h"

namespace krz::content {

namespace {

constexpr double tick_seconds = 1.0 / 30.0;
constexpr double entry_wait_seconds = 0.3;  // a player's key at every room entry
// Pixel limits for the tank's top left corner. Beyond one of them it changes rooms and is set on
// the opposite one.
constexpr int west_limit = 26, east_limit = 574, north_limit = 23, south_limit = 415;
// The code compares with `< door_opened`, so both other states must come before it in the enum.
constexpr game::KeyState key_not_found = game::KeyState::not_found, key_carried = game::KeyState::carried,
                         door_opened = game::KeyState::door_opened;
// These follow the four directions in orb_direction_, so one field holds both heading and state.
// Tests such as `>= placed` rely on that order.
constexpr int placed = 5, destroyed_pending = 6;
constexpr int hold_limit = 600;  // ticks, 20 seconds

// Unlike the slide model's is_wall, this range runs up to the exit, whose picture stops the tank's
// pixels too.
bool is_wall_picture(int code) {
    return code == cell::wall_block_1 || (code >= cell::wall_block_2 && code <= cell::exit_cell);
}

// Clamped to the room: at the edge the cell ahead is the cell itself. A value that is no
// direction, such as the initial facing_ of 9, also gives the cell itself.
std::pair<int, int> cell_ahead(int row, int column, int direction) {
    row += direction == up ? -1 : direction == down ? 1 : 0;
    column += direction == left ? -1 : direction == right ? 1 : 0;
    return {std::clamp(row, 1, room_rows), std::clamp(column, 1, room_columns)};
}

int reversed(int direction) {
    switch (direction) {
    case up: return down;
    case down: return up;
    case left: return right;
    case right: return left;
    default: return direction;
    }
}

}  // namespace

// Strength must stay at 1 or more. 123 gives 122 / 13 = 9 hits, which leave 6; 13 gives 0; and 0
// gives -1, already lost.
int hits_in_hand(int strength) { return strength >= 1 ? (strength - 1) / contact_cost : -1; }

// Keeps a pointer to the level, which must outlive this object.
TickDrive::TickDrive(const Level& level, double start_seconds) : level_(&level), clock_(start_seconds) { enter_room(); }

void TickDrive::enter_room() {
    // A fresh copy, so changes made on an earlier visit are gone; draw_room applies them again
    // from key_states_. orb_direction_ must be reset before that call, as draw_room places no orb
    // while a destroyed one is pending.
    grid_ = level_->room(room_);
    orb_direction_ = placed;
    draw_room();
    clock_ += entry_wait_seconds;
}

// What the game's room drawing does to the grid and the orb: opened doors and
// carried keys leave the grid; the last code-10 cell's orb goes live.
void TickDrive::draw_room() {
    // Also called in mid-visit, after a key, a door or a hit. The picture is then new: the brushed
    // marks go, and a live orb jumps back to its start cell while keeping its heading.
    brushed_.clear();
    // An orb_y_ of 0 means that no orb is live, which holds unless the scan below finds one.
    orb_x_ = orb_y_ = 0;
    orb_moved_ = false;
    for (int r = 1; r <= room_rows; ++r)
        for (int c = 1; c <= room_columns; ++c) {
            std::int16_t& code = grid_.at(r, c);
            if (const int door = key_pair_of_door(code);
                door >= 0 && key_states_[static_cast<std::size_t>(door)] == door_opened)
                code = cell::empty;
            else if (const int key = key_pair_of_key(code);
                     key >= 0 && key_states_[static_cast<std::size_t>(key)] == key_carried)
                code = cell::empty;
            else if (code == cell::orb_start && !destroyed_[static_cast<std::size_t>(room_)] &&
                     orb_direction_ < destroyed_pending) {
                orb_x_ = cell_x(c);
                orb_y_ = cell_y(r);
            }
        }
    start_x_ = orb_x_;
    start_y_ = orb_y_;
}

// Whether the screen pixel is not black, as the room is drawn.
bool TickDrive::probe_blocked(int x, int y, bool count_orb) const {
    if (x < 20 || x > 619 || y < 15 || y > 464) return true;  // the frame
    const bool orb_live = orb_y_ >= 10;
    if (count_orb && orb_live && x >= orb_x_ && x <= orb_x_ + 40 && y >= orb_y_ && y <= orb_y_ + 40) return true;
    if (room_ == start_room && x >= 250 && x < 450 && y >= 180 && y < 260) return true;  // the sign
    const int column = (x - 20) / cell_size + 1, row = (y - 15) / cell_size + 1;
    const int code = grid_.at(row, column);
    if (is_wall_picture(code)) return true;
    // Carrying the key is not enough here: the door's pixels block until move_tank has opened it.
    if (const int door = key_pair_of_door(code); door >= 0)
        return key_states_[static_cast<std::size_t>(door)] < door_opened;
    if (const int key = key_pair_of_key(code); key >= 0)
        return key_states_[static_cast<std::size_t>(key)] == key_not_found;
    if (code == cell::orb_start && !destroyed_[static_cast<std::size_t>(room_)] && orb_direction_ < destroyed_pending) {
        // Every code-10 cell shows the orb; the live one's picture moves off with its first step.
        const bool live_start = cell_x(column) == start_x_ && cell_y(row) == start_y_;
        // The live orb's own still picture counts as the orb and not as a wall, so a stop against
        // it is a hold and does not end the leg.
        return live_start ? count_orb && !orb_moved_ : true;
    }
    return false;
}

bool TickDrive::ring_blocked(bool count_orb) const {
    // Eight points one pixel outside the tank's square of 41 pixels: its corners and the middles
    // of its sides. At tank_x_ = 75 they lie at x = 74, 95 and 116.
    const int x = tank_x_, y = tank_y_;
    const int ring[8][2] = {{x - 1, y - 1},   {x - 1, y + 20}, {x - 1, y + 41},  {x + 20, y - 1},
                            {x + 20, y + 41}, {x + 41, y - 1}, {x + 41, y + 20}, {x + 41, y + 41}};
    return std::any_of(std::begin(ring), std::end(ring),
                       [&](const int* p) { return probe_blocked(p[0], p[1], count_orb); });
}

// Whether every ring point that stops the tank lies on wall pixels an orb brushed.
bool TickDrive::stop_is_doubtful() const {
    const int x = tank_x_, y = tank_y_;
    const int ring[8][2] = {{x - 1, y - 1},   {x - 1, y + 20}, {x - 1, y + 41},  {x + 20, y - 1},
                            {x + 20, y + 41}, {x + 41, y - 1}, {x + 41, y + 20}, {x + 41, y + 41}};
    bool any = false;
    for (const auto& p : ring) {
        // The orb is left out, since the question is about what the walls do.
        if (!probe_blocked(p[0], p[1], false)) continue;
        const bool brushed = std::any_of(brushed_.begin(), brushed_.end(), [&](const Box& b) {
            return p[0] >= b.x0 && p[0] <= b.x1 && p[1] >= b.y0 && p[1] <= b.y1;
        });
        // One blocking point on untouched pixels is enough to make the stop certain.
        if (!brushed) return false;
        any = true;
    }
    // False when no point blocks at all.
    return any;
}

// The parts of wall cells under the orb's picture.
void TickDrive::note_brushed_walls() {
    // The orb's picture can reach over its own cell's border, so the cells around it are looked at
    // too, within the room.
    for (int r = std::max(1, row_of(orb_y_) - 1); r <= std::min(room_rows, row_of(orb_y_) + 1); ++r)
        for (int c = std::max(1, column_of(orb_x_) - 1); c <= std::min(room_columns, column_of(orb_x_) + 1); ++c) {
            // Other codes count as walls here, keys and doors included.
            if (grid_.at(r, c) == cell::empty || grid_.at(r, c) == cell::orb_start) continue;
            const Box cell_box{cell_x(c), cell_y(r), cell_x(c) + cell_size - 1, cell_y(r) + cell_size - 1};
            const Box under{std::max(cell_box.x0, orb_x_), std::max(cell_box.y0, orb_y_),
                            std::min(cell_box.x1, orb_x_ + 40), std::min(cell_box.y1, orb_y_ + 40)};
            // Without an overlap the box comes out inverted, its start beyond its end, and is
            // dropped.
            if (under.x0 <= under.x1 && under.y0 <= under.y1) brushed_.push_back(under);
        }
}

// The tank's step and its check of the cell ahead, in the direction of the previous step.
void TickDrive::move_tank(int direction) {
    // The step is made first and tested at its new place; these values undo it if the ring is
    // blocked.
    const int previous_x = tank_x_, previous_y = tank_y_;
    tank_x_ += direction == left ? -4 : direction == right ? 4 : 0;
    tank_y_ += direction == up ? -4 : direction == down ? 4 : 0;
    // Row and column are not set back when the step is undone. The orb's contact test and the end
    // test in drive both read them.
    tank_column_ = column_of(tank_x_);
    tank_row_ = row_of(tank_y_);
    // Must come before facing_ is updated: on the first tick after a turn the tank still looks at
    // the cell ahead in the old direction.
    const auto [row, column] = cell_ahead(tank_row_, tank_column_, facing_);
    std::int16_t& ahead = grid_.at(row, column);
    facing_ = direction;
    blocked_by_walls_ = false;
    bool test_walls = true;
    if (const int key = key_pair_of_key(ahead); key >= 0) {
        ahead = cell::empty;
        key_states_[static_cast<std::size_t>(key)] = key_carried;
        draw_room();
        test_walls = key == key_pair_of_key(cell::key04);  // only key 9 keeps the wall test
    } else if (const int door = key_pair_of_door(ahead);
               door >= 0 && key_states_[static_cast<std::size_t>(door)] == key_carried) {
        // The door opens before the ring is probed, and that probe is skipped, so the step towards
        // it stands.
        key_states_[static_cast<std::size_t>(door)] = door_opened;
        ahead = cell::empty;
        draw_room();
        test_walls = false;
    } else if (ahead == cell::exit_cell) {
        won_ = true;
        return;
    }
    if (test_walls && ring_blocked(true)) {
        // Probed again without the orb to learn who stopped the tank. If the walls alone would,
        // the leg is over; otherwise the orb holds it and drive keeps pushing.
        blocked_by_walls_ = ring_blocked(false);
        if (blocked_by_walls_ && !brushed_.empty() && stop_is_doubtful()) doubtful_stops_.push_back(room_);
        held_by_orb_ = !blocked_by_walls_;
        tank_x_ = previous_x;
        tank_y_ = previous_y;
    } else {
        held_by_orb_ = false;
    }
}

bool TickDrive::check_edges() {
    const int before = room_;
    // Leaving at x = 22 to the west puts the tank at x = 574 in the new room. That is not above
    // east_limit, so the next test does not send it straight back.
    auto cross = [&](int next, int& coordinate, int limit) {
        if (next == 0) return;
        room_ = next;
        coordinate = limit;
    };
    if (tank_x_ < west_limit) cross(west_of(room_), tank_x_, east_limit);
    if (tank_x_ > east_limit) cross(east_of(room_), tank_x_, west_limit);
    if (tank_y_ < north_limit) cross(north_of(room_), tank_y_, south_limit);
    if (tank_y_ > south_limit) cross(south_of(room_), tank_y_, north_limit);
    if (room_ == before) return false;
    // Must follow the change of room_, which enter_room uses to choose the grid.
    enter_room();
    return true;
}

int TickDrive::roll() {
    // Reseeded from the clock in hundredths of a second for each roll, so the same clock reading
    // gives the same roll and a run can be repeated from its start time.
    seed_random(random_, static_cast<float>(std::round(clock_ * 100.0) / 100.0));
    return static_cast<int>(std::floor(static_cast<double>(random(random_)) * 9.0));
}

// The game's orb step: move, hunt, keep inside, contact, look ahead.
void TickDrive::orb_step() {
    if (orb_y_ < 10) return;
    // A newly placed orb sets off to the left.
    if (orb_direction_ >= placed) orb_direction_ = left;
    orb_moved_ = true;
    orb_x_ += orb_direction_ == left ? -4 : orb_direction_ == right ? 4 : 0;
    orb_y_ += orb_direction_ == up ? -4 : orb_direction_ == down ? 4 : 0;
    const int hunt_roll = roll();
    // Rolls up to 3 hunt left or up, rolls from 7 hunt right or down, and 4 to 6 keep the heading.
    // The vertical test comes second and wins when both apply.
    if (hunt_roll <= 3) {
        if (tank_x_ < orb_x_) orb_direction_ = left;
        if (tank_y_ < orb_y_) orb_direction_ = up;
    } else if (hunt_roll >= 7) {
        if (tank_x_ > orb_x_) orb_direction_ = right;
        if (tank_y_ > orb_y_) orb_direction_ = down;
    }
    // Past a limit the step is taken back and the orb turned inward, whatever the hunt chose.
    if (orb_x_ > game::orb_east_limit) orb_x_ -= 4, orb_direction_ = left;
    if (orb_x_ < game::orb_west_limit) orb_x_ += 4, orb_direction_ = right;
    if (orb_y_ > game::orb_south_limit) orb_y_ -= 4, orb_direction_ = up;
    if (orb_y_ < game::orb_north_limit) orb_y_ += 4, orb_direction_ = down;
    note_brushed_walls();
    const int column = column_of(orb_x_), row = row_of(orb_y_);
    // Contact means sharing a cell, not touching pixels, so an orb can press against the tank
    // without a hit. The destroyed_ flag keeps this room's orbs away for the rest of the run.
    if (row == tank_row_ && column == tank_column_) {
        orb_y_ = 0;
        orb_direction_ = destroyed_pending;
        destroyed_[static_cast<std::size_t>(room_)] = true;
        ++hits_;
        hit_rooms_.push_back(room_);
        return;
    }
    const auto [ahead_row, ahead_column] = cell_ahead(row, column, orb_direction_);
    // Start cells keep their code in the grid, so the orb turns round before them as it does
    // before walls.
    if (grid_.at(ahead_row, ahead_column) != cell::empty) orb_direction_ = reversed(orb_direction_);
}

void TickDrive::tick(int direction) {
    // A tick that crosses an edge ends with the new room's entry.
    if (!check_edges()) {
        move_tank(direction);
        if (won_) return;
        if (orb_y_ == 0) {
            // The tick after a hit redraws the room. The orb state is reset afterwards, so that
            // draw_room still sees the orb as destroyed.
            if (orb_direction_ == destroyed_pending) {
                draw_room();
                orb_direction_ = placed;
            }
        } else {
            orb_step();
        }
    }
    // The winning tick returns earlier and is not counted.
    clock_ += tick_seconds;
    ++ticks_;
}

bool TickDrive::drive(const Leg& leg) {
    // Long enough for the leg and for orbs in the way to meet the tank.
    const int limit = ticks_ + (leg.cells + 2) * cell_size / 4 + 4 * hold_limit;
    int held_ticks = 0;
    while (ticks_ < limit) {
        tick(leg.direction);
        // Counts ticks in a row: one free step starts it again from 0.
        held_ticks = held_by_orb_ ? held_ticks + 1 : 0;
        // Leaves the same state as a contact in orb_step, so the next tick clears the orb away in
        // the same manner.
        if (held_ticks > hold_limit && orb_y_ >= 10) {
            // An orb that pins the tank without meeting it: the player must
            // dodge or take the hit; counted as the hit.
            orb_y_ = 0;
            orb_direction_ = destroyed_pending;
            destroyed_[static_cast<std::size_t>(room_)] = true;
            ++hits_;
            hit_rooms_.push_back(room_);
            ++holds_;
            last_hold_room_ = room_;
            held_ticks = 0;
        }
        // A win on a leg that was not planned to win counts as a failure.
        if (won_) return leg.won;
        if (blocked_by_walls_) {
            blocked_by_walls_ = false;
            // A stop by the walls ends the leg either way; it is a success just in the cell the
            // slide model predicted.
            if (room_ == leg.to.room && tank_row_ == leg.to.row && tank_column_ == leg.to.column) return true;
            failure_ = "stopped by the walls in room " + std::to_string(room_) + " short of the leg's end";
            return false;
        }
    }
    failure_ = std::string(held_by_orb_ ? "held by an orb" : "held") + " in room " + std::to_string(room_);
    return false;
}

}  // namespace krz::content
