// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/play_loop.h"

#include "game/orb.h"
#include "game/room.h"
#include "game/saved_game.h"
#include "game/status_row.h"
#include "game/strength.h"
#include "game/tank.h"
#include "machine/keyboard.h"

namespace krz::game {

namespace {

constexpr int west_limit = 26;
constexpr int east_limit = 574;
constexpr int north_limit = 23;
constexpr int south_limit = 415;

// What space makes the command: it matches no command, so the tank stands.
const std::string standing_command = "a";

// Carries the tank into the neighbouring room (0: none, on the outer edges of
// the map, where the tank keeps its place beyond the limit), erasing it and
// putting the crossed coordinate at the opposite limit.
void cross_into(Game& game, int neighbour, int& coordinate, int opposite_limit) {
    if (neighbour == 0) return;
    game.room_number = neighbour;
    tank_toggle(game);
    coordinate = opposite_limit;
    game.room_signal = RoomSignal::room_changed;
}

// The four edges of the play area in turn, each on the values the one before left.
void check_edges(Game& game) {
    if (game.tank_x < west_limit) cross_into(game, west_of(game.room_number), game.tank_x, east_limit);
    if (game.tank_x > east_limit) cross_into(game, east_of(game.room_number), game.tank_x, west_limit);
    if (game.tank_y < north_limit) cross_into(game, north_of(game.room_number), game.tank_y, south_limit);
    if (game.tank_y > south_limit) cross_into(game, south_of(game.room_number), game.tank_y, north_limit);
    if (game.debug_display == 1) {
        locate(game.screen, 1, 25);
        print_text(game.screen, " Grid:");
        print_number(game.screen, game.room_number);
        print_text(game.screen, "Row:");
        print_number(game.screen, game.tank_y);
        print_text(game.screen, "Column");
        print_number(game.screen, game.tank_x);
        new_line(game.screen);
    }
}

void leave_room(Game& game) {
    game.orb_direction = Direction::orb_placed;
    game.room_signal = RoomSignal::none;
    if (game.orb_y >= 10) erase_orb(game);
    fill_box(game.screen, at(20, 15), at(620, 465), 0);
    put_energy_gauge(game);
}

// What a tick does with its key, told from the key before anything is done:
// the keys are then gone while the tick acts, so it holds nothing to destroy
// (in the page every call made while something is to be destroyed goes out
// through JavaScript and back for the exception machinery).
struct TickCommand {
    enum class Kind { none, move, quit, pause, speed, debug_off, debug_on, stand };
    Kind kind = Kind::none;
    Direction facing{};  // of a move
};

TickCommand command_of(const std::string& key) {
    using Kind = TickCommand::Kind;
    if (key == key::up) return {Kind::move, Direction::up};
    if (key == key::down) return {Kind::move, Direction::down};
    if (key == key::left) return {Kind::move, Direction::left};
    if (key == key::right) return {Kind::move, Direction::right};
    if (key == "Q" || key == "q") return {Kind::quit};
    if (key == "P" || key == "p") return {Kind::pause};
    if (key == "S" || key == "s") return {Kind::speed};
    if (key == "G") return {Kind::debug_off};
    if (key == "g") return {Kind::debug_on};
    if (key == " ") return {Kind::stand};
    return {};
}

// Four pixels the way it faces.
void move_tank(Game& game, Direction facing) {
    constexpr int step = 4;
    tank_toggle(game);
    game.tank_x += facing == Direction::left ? -step : facing == Direction::right ? step : 0;
    game.tank_y += facing == Direction::up ? -step : facing == Direction::down ? step : 0;
    // The check still sees the facing of the previous step.
    tank_step_check(game);
    put_picture(game, tank_picture(facing), game.tank_x, game.tank_y, Action::Or);
    game.tank_facing = facing;
}

void act_on(Game& game, const TickCommand& command) {
    switch (command.kind) {
    case TickCommand::Kind::none: break;
    case TickCommand::Kind::move: move_tank(game, command.facing); break;
    case TickCommand::Kind::quit: ask_save_and_quit(game); break;
    case TickCommand::Kind::pause:
        wait_key(game.machine);  // the key that ends the pause stays queued for the next tick
        break;
    case TickCommand::Kind::speed: game.speed = game.speed == 1 ? 2 : 1; break;
    case TickCommand::Kind::debug_off: game.debug_display = 0; break;
    case TickCommand::Kind::debug_on: game.debug_display = 1; break;
    case TickCommand::Kind::stand: game.command_key = standing_command; break;
    }
}

// The first read of a tick: a key becomes the command the tank keeps.
bool take_command_key(Game& game) {
    if (!poll_for_key(game.machine)) return false;
    game.command_key = game.machine.keys.take();
    return true;
}

// The start of a tick: its two reads of the keyboard and the edges. False
// when the tank has crossed into another room; otherwise the command the
// tick acts on. No key is kept from one read to the other: the tick holds
// nothing to destroy around its calls (see TickCommand).
bool read_keys(Game& game, TickCommand& command) {
    const bool first_pressed = take_command_key(game);
    game.previous_tank_y = game.tank_y;
    game.previous_tank_x = game.tank_x;
    check_edges(game);
    if (game.room_signal == RoomSignal::room_changed) {
        leave_room(game);
        return false;
    }
    if (game.room_signal == RoomSignal::strength_exhausted) lose_game(game);

    // A key pressed between the two reads is lost and the tick acts on the
    // first key alone (the command key now), or on nothing when there was none.
    const bool second_pressed = skip_key(game.machine);
    command = second_pressed && !first_pressed ? TickCommand{} : command_of(game.command_key);
    return true;
}

}  // namespace

void enter_room(Game& game) {
    read_room(game);
    draw_room(game);
    put_energy_gauge(game);
    tank_toggle(game);
    // The start room's overlay is XORed onto the play area; its pixels stop the tank.
    if (game.room_number == start_room) put_picture(game, Picture::krzkeys1, 250, 180, Action::Xor);
    while (!skip_key(game.machine)) {}
}

TickEnd play_tick(Game& game) {
    TickCommand command;
    if (!read_keys(game, command)) return TickEnd::room_entry;
    act_on(game, command);

    double period = tick_period_seconds;
    if (game.orb_y == 0) {
        if (game.speed == 2) period *= 2;
        if (game.orb_direction == Direction::orb_destroyed) clear_destroyed_orb(game);
    } else {
        orb_step(game);
    }
    if (game.debug_display == 1) {
        locate(game.screen, 1, 5);
        print_number(game.screen, static_cast<int>(game.orb_direction));
        new_line(game.screen);
    }
    show_strength(game);
    pace_tick(game.machine, period);
    return TickEnd::next_tick;
}

void play(Game& game) {
    asks(game.machine, Waiting::play);
    for (;;) {
        enter_room(game);
        while (play_tick(game) == TickEnd::next_tick) {}
    }
}

}  // namespace krz::game
