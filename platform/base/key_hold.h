// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The keys a person presses, held by the window and the web driver until the
// program can take them without losing one.
//
// A program that paces ticks reads the keyboard twice a tick and drops a key
// it meets on its second read. So a key goes to the program's queue at the
// end of a paced wait, one a tick and only when the queue is empty; the rest
// wait in order. A program that polls without pacing (a menu, a line being
// typed, a room's entry wait) gets the next key once it has polled a few
// times and a short grace has passed since the last tick or key: the reads
// of a tick follow its start far sooner than that. A key counts as going
// down when it is handed over, so a wait ends with its key in the queue.
// A repeat of a held key adds a key only when the driver holds none, so a
// key held down never piles up behind the program.

#include <deque>
#include <string>
#include <utility>

#include "machine/keyboard.h"

namespace krz {

template <typename TimePoint, typename Duration>
class KeyHold {
public:
    explicit constexpr KeyHold(Duration grace) : grace_(grace) {}

    // A key went down; repeat: the keyboard's repeat of a key held down.
    void pressed(std::string key, bool repeat) {
        if (repeat && !held_.empty()) return;
        held_.push_back(std::move(key));
    }

    // A paced wait ended: the next tick may take one key.
    void tick_ended(KeyQueue& queue, TimePoint now) {
        if (queue.keys.empty()) hand_one(queue);
        polls_ = 0;
        last_ = now;
    }

    // A poll outside a paced wait.
    void polled(KeyQueue& queue, TimePoint now) {
        if (held_.empty()) return;
        if (++polls_ < polls_before_handing || now - last_ < grace_) return;
        hand_one(queue);
        polls_ = 0;
        last_ = now;
    }

    bool holding() const { return !held_.empty(); }

private:
    static constexpr int polls_before_handing = 3;

    void hand_one(KeyQueue& queue) {
        if (held_.empty()) return;
        queue.press(std::move(held_.front()));
        held_.pop_front();
    }

    Duration grace_;
    std::deque<std::string> held_;
    int polls_ = 0;
    TimePoint last_{};
};

}  // namespace krz
