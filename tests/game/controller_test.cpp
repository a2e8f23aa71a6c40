// SPDX-License-Identifier: GPL-3.0-or-later
// The game in a window under a virtual X server, played with a virtual game
// controller: the D-pad drives the tank, Start pauses, A ends the pause and
// the room entry's wait, Back asks to quit; the question takes its answer
// from the keyboard. And a player with nothing but the controller: at the
// title and at the question the D-pad picks what the screen offers and A
// makes it, so a game is started, played, saved and resumed.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "machine/failure.h"
#include "machine/keyboard.h"
#include "machine/machine.h"
#include "machine/program_main.h"
#include "platform/window/window_driver.h"
#include "tests/game/game_fixture.h"
#include "tests/support/display.h"

namespace krz {
namespace {

using test::VirtualController;

// The window driver with a player's hands on it: at set moments of the game
// it works the controller or types, and it counts the polls and ticks.
class PlayerAtTheWindow final : public Driver {
public:
    PlayerAtTheWindow(std::unique_ptr<Driver> window, VirtualController& controller)
        : window_(std::move(window)), controller_(controller) {}

    void poll(Machine& machine) override {
        window_->poll(machine);
        ++polls_;
        act(machine);
    }
    void pace(Machine& machine, double period_seconds) override {
        window_->pace(machine, period_seconds);
        ++ticks_;
        act(machine);
    }
    double clock_seconds() override { return window_->clock_seconds(); }
    void beep() override { window_->beep(); }
    void asks(const Asking& asking) override { window_->asks(asking); }
    void shut_down(Machine& machine) override { window_->shut_down(machine); }

    // Where the steps had got to, for a failure's message.
    std::string progress() const {
        return "step " + std::to_string(step_) + " after " + std::to_string(polls_) + " polls and " +
               std::to_string(ticks_) + " ticks";
    }

    int ticks_while_paused = -1;  // ticks of play between Start and the A that ends the pause
    bool questioned = false;      // Back was pressed and the answer typed

private:
    // One button pressed now and let go a moment later, as a thumb does: SDL
    // reads the controller only now and then, and must see it down.
    void press(SDL_GameControllerButton button) {
        controller_.button(button, true);
        held_ = button;
        let_go_at_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
    }

    void act(Machine& machine) {
        // A game that never gets where the steps expect ends the run, as a script running out would.
        if (std::chrono::steady_clock::now() > give_up_at_) throw ScriptEnd{};
        if (held_ != SDL_CONTROLLER_BUTTON_INVALID && std::chrono::steady_clock::now() >= let_go_at_) {
            controller_.button(held_, false);
            held_ = SDL_CONTROLLER_BUTTON_INVALID;
            return;
        }
        if (held_ != SDL_CONTROLLER_BUTTON_INVALID) return;
        switch (step_) {
        case 0:  // the title waits for a key, which the menu then takes: a new game
            if (polls_ < 5) return;
            machine.keys.press("1");
            ++step_;
            break;
        case 1:  // the room entry waits for a key: A
            if (polls_ < 30) return;
            press(SDL_CONTROLLER_BUTTON_A);
            ++step_;
            break;
        case 2:  // in play: the D-pad sends the tank right
            if (ticks_ < 3) return;
            press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
            ++step_;
            break;
        case 3:
            if (ticks_ < 12) return;
            press(SDL_CONTROLLER_BUTTON_START);
            paused_at_tick_ = ticks_;
            paused_at_poll_ = polls_;
            ++step_;
            break;
        case 4:  // a second of pause, then A ends it (and, queued on, stops the tank)
            if (polls_ < paused_at_poll_ + 60) return;
            ticks_while_paused = ticks_ - paused_at_tick_;
            press(SDL_CONTROLLER_BUTTON_A);
            ++step_;
            break;
        case 5:
            if (ticks_ < paused_at_tick_ + 8) return;
            press(SDL_CONTROLLER_BUTTON_BACK);
            asked_at_poll_ = polls_;
            ++step_;
            break;
        case 6:  // the question "Save This Game (y/n)" is answered at the keyboard
            if (polls_ < asked_at_poll_ + 20) return;
            machine.keys.press("y");
            machine.keys.press(key::enter);
            questioned = true;
            ++step_;
            break;
        default: break;
        }
    }

    std::unique_ptr<Driver> window_;
    VirtualController& controller_;
    int polls_ = 0;
    int ticks_ = 0;
    int step_ = 0;
    SDL_GameControllerButton held_ = SDL_CONTROLLER_BUTTON_INVALID;
    std::chrono::steady_clock::time_point let_go_at_{};
    int paused_at_tick_ = 0;
    int paused_at_poll_ = 0;
    int asked_at_poll_ = 0;
    std::chrono::steady_clock::time_point give_up_at_ = std::chrono::steady_clock::now() + std::chrono::seconds(30);
};

TEST(GameControllerXvfb, GameTestsPassOnAVirtualDisplay) { test::rerun_on_virtual_display("GameOnDisplay.*"); }

TEST(GameOnDisplay, TheControllerDrivesPausesAndQuits) {
    if (!test::have_display())
        GTEST_SKIP() << test::off_display_reason("GameControllerXvfb.GameTestsPassOnAVirtualDisplay");
    test::ScratchDir scratch;
    test::write_game_pictures(1);
    test::write_game_room(1, 55, {});
    std::string error;
    auto window = make_window_driver("krz1", error);
    ASSERT_NE(window, nullptr) << error;
    VirtualController controller;
    ASSERT_TRUE(controller.ready()) << SDL_GetError();
    PlayerAtTheWindow player(std::move(window), controller);

    const RunOutcome outcome = run_on_driver(test::game_program(1), player);
    ASSERT_EQ(outcome.status, exit_ended) << player.progress();
    EXPECT_TRUE(player.questioned);
    // Start held the play still: at most the tick it came in finished.
    EXPECT_GE(player.ticks_while_paused, 0);
    EXPECT_LE(player.ticks_while_paused, 1);
    // The saved game: a new game starts the tank at (75, 70) driving down;
    // the D-pad turned it right, by whole steps of 4 a tick. It went no
    // further than the twelve ticks before Start allow, and a few more while
    // Start and then the stop queued behind the A reach the game (the window
    // reads the controller at most once a millisecond): had the pause or the
    // stop failed, the eight ticks after the pause would have taken it 32 on.
    const auto lines = test::saved_lines(1);
    ASSERT_EQ(lines.size(), 8u);
    const int tank_y = std::stoi(lines[1]);
    const int tank_x = std::stoi(lines[2]);
    EXPECT_GT(tank_x, 75);
    EXPECT_EQ((tank_x - 75) % 4, 0);
    EXPECT_EQ((tank_y - 70) % 4, 0);
    EXPECT_LE((tank_x - 75) + (tank_y - 70), 4 * (12 + 4));
}

// A player whose hands are on the controller alone: each step waits for
// what the game asks (and a few polls, for the window to show it), then
// works the buttons of the step.
class ControllerOnlyPlayer final : public Driver {
public:
    struct Step {
        Waiting asked;                                  // what the step waits for the game to ask
        int ticks;                                      // and the ticks of play after that
        std::vector<SDL_GameControllerButton> buttons;  // pressed one after another
    };

    ControllerOnlyPlayer(std::unique_ptr<Driver> window, VirtualController& controller, std::vector<Step> steps)
        : window_(std::move(window)), controller_(controller), steps_(std::move(steps)) {}

    void poll(Machine& machine) override {
        window_->poll(machine);
        ++polls_;
        act();
    }
    void pace(Machine& machine, double period_seconds) override {
        window_->pace(machine, period_seconds);
        ++ticks_;
        act();
    }
    double clock_seconds() override { return window_->clock_seconds(); }
    void beep() override { window_->beep(); }
    void asks(const Asking& asking) override {
        window_->asks(asking);
        asked_ = asking.waiting;
        asked_at_poll_ = polls_;
        asked_at_tick_ = ticks_;
    }
    void shut_down(Machine& machine) override { window_->shut_down(machine); }

    std::string progress() const {
        return "step " + std::to_string(step_) + " of " + std::to_string(steps_.size()) + " after " +
               std::to_string(polls_) + " polls and " + std::to_string(ticks_) + " ticks";
    }
    bool all_done() const { return step_ == steps_.size(); }
    // The window's titles while the game asked for a choice, each as it
    // changed (the program's name alone left out).
    const std::vector<std::string>& titles() const { return titles_; }

private:
    // The title of this process's one window (SDL numbers windows from 1,
    // anew in each run of SDL).
    static std::string window_title() {
        for (Uint32 id = 1; id < 100; ++id) {
            if (SDL_Window* window = SDL_GetWindowFromID(id)) return SDL_GetWindowTitle(window);
        }
        return {};
    }

    void act() {
        if (asked_ == Waiting::choice) {
            // Until SDL has told the window of the controller, the title is the program's name alone.
            std::string title = window_title();
            if (title != "krz1" && (titles_.empty() || titles_.back() != title)) titles_.push_back(std::move(title));
        }
        const auto now = std::chrono::steady_clock::now();
        if (now > give_up_at_) throw ScriptEnd{};
        if (held_ != SDL_CONTROLLER_BUTTON_INVALID) {
            if (now < let_go_at_) return;
            controller_.button(held_, false);
            held_ = SDL_CONTROLLER_BUTTON_INVALID;
            next_press_at_ = now + std::chrono::milliseconds(50);
            return;
        }
        if (step_ == steps_.size() || now < next_press_at_) return;
        const Step& step = steps_[step_];
        if (asked_ != step.asked || polls_ < asked_at_poll_ + 10 || ticks_ < asked_at_tick_ + step.ticks) return;
        // One button down now and let go a moment later, as a thumb does:
        // SDL reads the controller only now and then, and must see it down.
        held_ = step.buttons[button_];
        controller_.button(held_, true);
        let_go_at_ = now + std::chrono::milliseconds(50);
        if (++button_ == step.buttons.size()) {
            button_ = 0;
            ++step_;
        }
    }

    std::unique_ptr<Driver> window_;
    VirtualController& controller_;
    std::vector<Step> steps_;
    Waiting asked_ = Waiting::play;
    int polls_ = 0;
    int ticks_ = 0;
    int asked_at_poll_ = 0;
    int asked_at_tick_ = 0;
    std::size_t step_ = 0;
    std::size_t button_ = 0;
    SDL_GameControllerButton held_ = SDL_CONTROLLER_BUTTON_INVALID;
    std::chrono::steady_clock::time_point let_go_at_{};
    std::chrono::steady_clock::time_point next_press_at_{};
    std::chrono::steady_clock::time_point give_up_at_ = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::vector<std::string> titles_;
};

TEST(GameOnDisplay, AControllerAloneStartsPlaysSavesAndResumes) {
    if (!test::have_display())
        GTEST_SKIP() << test::off_display_reason("GameControllerXvfb.GameTestsPassOnAVirtualDisplay");
    test::ScratchDir scratch;
    test::write_game_pictures(1);
    test::write_game_room(1, 55, {});
    using Step = ControllerOnlyPlayer::Step;
    // Each run opens its window anew, and with it SDL, so the controller is
    // plugged in anew after it.
    const auto run = [&](std::vector<Step> steps) -> std::vector<std::string> {
        std::string error;
        auto window = make_window_driver("krz1", error);
        EXPECT_NE(window, nullptr) << error;
        if (!window) return {};
        VirtualController controller;
        EXPECT_TRUE(controller.ready()) << SDL_GetError();
        ControllerOnlyPlayer player(std::move(window), controller, std::move(steps));
        const RunOutcome outcome = run_on_driver(test::game_program(1), player);
        EXPECT_EQ(outcome.status, exit_ended) << player.progress();
        EXPECT_TRUE(player.all_done()) << player.progress();
        return player.titles();
    };
    // The choice picked, in the window's title after the program's name.
    const auto picked = [](const std::string& label) {
        return "krz1 - " + label + " (A chooses, the D-pad picks another)";
    };

    // The title picks "New game" first: A starts it, A again ends the room
    // entry's wait and stops the tank; the D-pad drives it right; Back asks
    // to quit, where "Save and quit" is picked first: A saves.
    std::vector<std::string> titles =
        run({{Waiting::choice, 0, {SDL_CONTROLLER_BUTTON_A}},
             {Waiting::play, 0, {SDL_CONTROLLER_BUTTON_A}},
             {Waiting::play, 2, {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_DPAD_RIGHT}},
             {Waiting::play, 10, {SDL_CONTROLLER_BUTTON_BACK}},
             {Waiting::choice, 0, {SDL_CONTROLLER_BUTTON_A}}});
    EXPECT_EQ(titles, (std::vector<std::string>{picked("New game"), picked("Save and quit")}));
    const auto saved = test::saved_lines(1);
    ASSERT_EQ(saved.size(), 8u);
    const int saved_x = std::stoi(saved[2]);
    EXPECT_GT(saved_x, 75) << "the D-pad did not drive the tank right";

    // Down picks "Resume" and A makes it; A ends the room entry's wait and
    // Back at once asks to quit: the tank, driving down as every game
    // starts, has kept the column it was saved in (a new game would be
    // back at 75). "Save and quit" again.
    titles = run({{Waiting::choice, 0, {SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_A}},
                  {Waiting::play, 0, {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_BACK}},
                  {Waiting::choice, 0, {SDL_CONTROLLER_BUTTON_A}}});
    EXPECT_EQ(titles, (std::vector<std::string>{picked("New game"), picked("Resume"), picked("Save and quit")}));
    const auto resumed = test::saved_lines(1);
    ASSERT_EQ(resumed.size(), 8u);
    EXPECT_EQ(std::stoi(resumed[2]), saved_x) << "the game saved was not the one resumed";

    // At the question, down picks "Quit without saving": the save stays as it was.
    run({{Waiting::choice, 0, {SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_A}},
         {Waiting::play, 0, {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_DPAD_RIGHT}},
         {Waiting::play, 4, {SDL_CONTROLLER_BUTTON_BACK}},
         {Waiting::choice, 0, {SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_A}}});
    EXPECT_EQ(test::saved_lines(1), resumed);
}

}  // namespace
}  // namespace krz
