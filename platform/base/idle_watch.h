// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tells a driver when the program polling it is waiting for a key rather than
// busy: the screen unchanged and no tick paced over a few polls in a row, for
// a short grace time. The grace keeps a program that polls between steps of
// work that happen not to draw (the converter decoding rows below the screen)
// at full speed. Then the driver may sleep until a key comes. The window and
// the web driver share it, each on its own clock.

#include <cstdint>

namespace krz {

template <typename TimePoint, typename Duration>
class IdleWatch {
public:
    explicit constexpr IdleWatch(Duration grace) : grace_(grace) {}

    // A tick of play was paced: the program is busy.
    void paced() { paced_ = true; }

    // One poll, with the screen's generation then: true when the program waits.
    bool waiting(std::uint64_t generation, TimePoint now) {
        const bool idle = generation == generation_at_last_poll_ && !paced_;
        generation_at_last_poll_ = generation;
        paced_ = false;
        if (!idle) {
            idle_polls_ = 0;
        } else if (idle_polls_ < idle_polls_before_waiting) {
            if (idle_polls_++ == 0) idle_since_ = now;
        }
        return idle_polls_ >= idle_polls_before_waiting && now - idle_since_ >= grace_;
    }

private:
    static constexpr int idle_polls_before_waiting = 3;
    Duration grace_;
    std::uint64_t generation_at_last_poll_ = ~std::uint64_t{0};
    bool paced_ = false;
    int idle_polls_ = 0;
    TimePoint idle_since_{};
};

}  // namespace krz
