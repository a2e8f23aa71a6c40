// SPDX-License-Identifier: GPL-3.0-or-later
// The web driver for play in the page (a script run in the page has its own,
// in web_script_driver.cpp).
//
// Frames go out at polls and paced waits, at most once per display frame, so
// a picture half drawn is never shown. The browser gets its turn at every
// paced wait and, for a program busy without pacing, every few milliseconds.
// A program that keeps polling without drawing is waiting for a key: after a
// short grace each poll sleeps in the browser until a key comes or a while
// has passed, so the page costs next to no CPU.
//
// Keys are held by the driver and handed to the program as it can take them
// without losing one (key_hold.h); ticks keep one beat (tick_clock.h), which
// stands still while the page cannot be seen.
//
// While the canvas has been still for a while and no key is held, a paced
// wait sleeps across the next three ticks too, waking early for a key: the
// ticks it slept over then run at once, without the keys that came after
// their times, and the tick after them keeps the beat. Each tick still gets
// the keys it would have got, and a still picture wakes the page a quarter
// as often; only a change no key caused, after a still spell, can show up to
// three ticks (a tenth of a second) late, once.
//
// Saved files: the files the program writes into its folder are kept in the
// browser's storage. When the program has written some, the next poll (or
// its end, by end_program) stores them, all or none; a refused write ends in
// the failure path as "Disk full", and the storage keeps what it held before.

#include "platform/web/web_driver.h"

#include <emscripten.h>

#include <algorithm>
#include <string>

#include "machine/failure.h"
#include "machine/machine.h"
#include "platform/base/idle_watch.h"
#include "platform/base/key_hold.h"
#include "platform/base/tick_clock.h"
#include "platform/web/web_page.h"

// What the program waits for, to the page (Module.page.asks): the kind, and
// the choices one a line, their keys and their label apart by a tab.
// clang-format off
EM_JS(void, page_asks, (const char* waiting, const char* choices), {
    Module.page.asks(UTF8ToString(waiting), UTF8ToString(choices));
});
// clang-format on

namespace krz {
namespace {

const char* waiting_name(Waiting waiting) {
    switch (waiting) {
    case Waiting::play: return "play";
    case Waiting::key: return "key";
    case Waiting::choice: return "choice";
    case Waiting::line: return "line";
    }
    return "play";
}

constexpr double frame_milliseconds = 1000.0 / 60.0;
// A program busy without pacing hands the browser its turn this often; one
// that paces its ticks has turns at its paced waits.
constexpr double busy_turn_milliseconds = 10.0;
constexpr double paced_loop_milliseconds = 250.0;
// How long a program must have been drawing nothing before a poll may sleep,
// as in the window.
constexpr double idle_grace_milliseconds = 20.0;
// A waiting program wakes this often without a key: a wait with a time
// limit must see the clock, and ends at most this late. A key wakes it at
// once; the fewer wakes, the nearer to free a waiting page is.
constexpr int idle_sleep_milliseconds = 250;
// How long the canvas must have been still before a paced wait may sleep
// across ticks, and across how many.
constexpr double still_milliseconds = 250.0;
constexpr int still_ticks_slept = 3;
constexpr double longest_tick_milliseconds = 3600.0 * 1000.0;

class WebDriver final : public Driver {
public:
    void poll(Machine& machine) override;
    double clock_seconds() override { return web::page_seconds_of_day(); }
    void pace(Machine& machine, double period_seconds) override;
    void beep() override { web::page_beep(); }
    void asks(const Asking& asking) override {
        std::string choices;
        for (const Choice& choice : asking.choices) {
            choices.append(choice.keys).append("\t").append(choice.label).append("\n");
        }
        page_asks(waiting_name(asking.waiting), choices.c_str());
    }
    void keep_files() override;
    void shut_down(Machine& machine) override;

private:
    void take_keys(Machine& machine);
    void present_when_due(const Screen& screen, double now);
    bool may_sleep_across_ticks(const Screen& screen, double now);
    // A paced wait over at now: the tick counted, the browser's turn had.
    void count_tick(double now) {
        web::page_ticked();
        last_turn_ = now;
        last_paced_ = now;
    }

    web::PageCanvas canvas_;
    double last_present_ = -frame_milliseconds;
    double last_change_ = 0;  // when the canvas last got something new
    // The tick running is one a wait slept over: it gets no keys, and its
    // own wait ends at its time without a turn when that time has passed.
    bool catching_up_ = false;
    double last_turn_ = 0;
    IdleWatch<double, double> idle_{idle_grace_milliseconds};
    KeyHold<double, double> keys_{idle_grace_milliseconds};
    TickClock<double, double> beat_;
    double last_paced_ = -paced_loop_milliseconds;
    bool storage_refused_ = false;
};

void WebDriver::take_keys(Machine& machine) {
    std::string name;
    bool repeat = false;
    while (web::next_page_key(name, repeat)) {
        std::string key;
        if (key_of_name(name, key)) {
            keys_.pressed(std::move(key), repeat);
        } else if (!repeat) {
            machine.keys.press_without_text();  // a key that gives nothing to read still ends a wait
        }
    }
}

void WebDriver::present_when_due(const Screen& screen, double now) {
    if (now - last_present_ < frame_milliseconds) return;
    if (canvas_.show(screen)) last_change_ = now;
    last_present_ = now;
}

bool WebDriver::may_sleep_across_ticks(const Screen& screen, double now) {
    if (catching_up_ || keys_.holding() || now - last_change_ < still_milliseconds) return false;
    // What a frame limit held back counts as a change.
    if (!canvas_.show(screen)) return true;
    last_change_ = now;
    return false;
}

void WebDriver::keep_files() {
    // After a refusal the program is on its way out through the failure
    // path: its wait for a key must not fail again.
    if (storage_refused_ || !web::storage_changed()) return;
    std::string failed_file;
    if (web::sync_storage(failed_file)) return;
    storage_refused_ = true;
    fail(failure_text::disk_full, failed_file);
}

void WebDriver::poll(Machine& machine) {
    const double now = web::page_milliseconds();
    const bool waiting = idle_.waiting(machine.screen.generation, now);
    keep_files();
    // A tick's reads come right after the wait before it: a program polling
    // long after it (a screen that waits for a key once the tick ended the
    // game) takes keys again.
    if (catching_up_ && now - last_paced_ >= idle_grace_milliseconds) catching_up_ = false;
    if (!catching_up_) {
        take_keys(machine);
        keys_.polled(machine.keys, now);
    }
    present_when_due(machine.screen, now);

    if (waiting && !keys_.holding()) {
        canvas_.show(machine.screen);  // what the program waits with is on the canvas
        web::wait_for_page_key(idle_sleep_milliseconds);
    } else if (now - last_turn_ >= busy_turn_milliseconds && now - last_paced_ >= paced_loop_milliseconds) {
        web::give_turn(0);
    } else {
        return;
    }
    last_turn_ = web::page_milliseconds();
    if (!catching_up_) take_keys(machine);
}

void WebDriver::pace(Machine& machine, double period_seconds) {
    idle_.paced();
    if (!(period_seconds > 0.0)) period_seconds = 0.0;
    const double period = std::min(period_seconds * 1000.0, longest_tick_milliseconds);
    present_when_due(machine.screen, web::page_milliseconds());
    if (web::page_hidden()) {
        // The game's time stands still until the page is seen again.
        canvas_.show(machine.screen);
        web::wait_until_page_shown();
        beat_.stop();
    }
    double now = web::page_milliseconds();
    const double due = beat_.next(now, period, catching_up_ ? still_ticks_slept : 1);
    if (catching_up_ && beat_.beat() + period <= now) {
        // The tick after the next was due already: the next one is slept
        // over too and runs at once.
        count_tick(now);
        return;
    }
    if (catching_up_) {
        // The last tick slept over: the rest of its wait when a key woke the
        // page before its time, then the beat as ever.
        if (due > now) web::give_turn(static_cast<int>(due - now));
        catching_up_ = false;
    } else if (may_sleep_across_ticks(machine.screen, now)) {
        web::wait_for_page_key(static_cast<int>(due + still_ticks_slept * period - now));
        now = web::page_milliseconds();
        if (now < due) {
            web::give_turn(static_cast<int>(due - now));
        } else {
            // The next tick's time has passed: it runs now, without the keys
            // that came since, and so do those after it whose times have passed.
            catching_up_ = true;
            count_tick(now);
            return;
        }
    } else {
        web::give_turn(static_cast<int>(due - now));  // late or not, the browser gets its turn
    }
    now = web::page_milliseconds();
    count_tick(now);
    take_keys(machine);
    keys_.tick_ended(machine.keys, now);
    present_when_due(machine.screen, now);
}

void WebDriver::shut_down(Machine& machine) {
    canvas_.show(machine.screen);
    // Past the program's end no failure path is left: a refused write here
    // is told by the page, and the storage keeps what it held before.
    std::string failed_file;
    if (!storage_refused_ && web::storage_changed()) web::sync_storage(failed_file);
}

}  // namespace

std::unique_ptr<Driver> make_web_driver() { return std::make_unique<WebDriver>(); }

}  // namespace krz
