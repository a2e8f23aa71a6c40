// SPDX-License-Identifier: GPL-3.0-or-later
// The web driver for a script run in the page: the headless driver does all
// that counts, so the screens, files and clock are exactly the headless
// driver's; this one shows the screen on the canvas now and then and hands
// the browser its turn, so the page stays alive while the script runs.

#include "machine/machine.h"
#include "platform/web/web_driver.h"
#include "platform/web/web_page.h"

namespace krz {
namespace {

class WebScriptDriver final : public Driver {
public:
    explicit WebScriptDriver(std::unique_ptr<HeadlessDriver> script) : script_(std::move(script)) {}

    void poll(Machine& machine) override {
        // The page's clock is a call out of the WebAssembly: asked only every
        // so many polls, which still come a few microseconds apart.
        if (++polls_since_clock_ >= polls_per_clock) {
            polls_since_clock_ = 0;
            if (web::page_milliseconds() - last_turn_ >= script_turn_milliseconds) {
                canvas_.show(machine.screen);
                web::give_turn(0);
                last_turn_ = web::page_milliseconds();
            }
        }
        script_->poll(machine);
    }
    double clock_seconds() override { return script_->clock_seconds(); }
    void pace(Machine& machine, double period_seconds) override { script_->pace(machine, period_seconds); }
    void beep() override { script_->beep(); }
    std::optional<std::string> hand_over_script() override { return script_->hand_over_script(); }
    void shut_down(Machine& machine) override { canvas_.show(machine.screen); }

private:
    // A script runs as fast as it can; the canvas follows it this often.
    static constexpr double script_turn_milliseconds = 50.0;
    static constexpr int polls_per_clock = 64;

    std::unique_ptr<HeadlessDriver> script_;
    web::PageCanvas canvas_;
    double last_turn_ = 0;
    int polls_since_clock_ = polls_per_clock;  // the first poll shows the screen and gives a turn
};

}  // namespace

std::unique_ptr<Driver> make_web_script_driver(std::unique_ptr<HeadlessDriver> script) {
    return std::make_unique<WebScriptDriver>(std::move(script));
}

}  // namespace krz
