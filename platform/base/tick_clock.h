// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The beat of paced ticks, one for the window and the web driver. Each tick
// is due one period after the one before, so a tick a little late is made
// up by the next coming sooner and the pace stays even; a tick late by a
// whole period or more (the machine was busy) starts the count again from
// now rather than racing through the ticks missed. A driver that slept
// across ticks on purpose lets them keep their times: then a tick may be as
// many periods behind as were slept across. While the program cannot be
// seen its driver stops the clock, and the next tick starts afresh.

namespace krz {

template <typename TimePoint, typename Duration>
class TickClock {
public:
    // The time the tick asked for now is due: now, or later in the period.
    // Behind by periods_kept periods or more, the count starts from now.
    TimePoint next(TimePoint now, Duration period, int periods_kept = 1) {
        const TimePoint target = last_ + period;
        if (!running_ || now >= target + period * periods_kept) {
            running_ = true;
            last_ = now;
            return now;
        }
        last_ = target;
        return target < now ? now : target;
    }

    // The time the last tick asked for was due by the beat, even when it
    // came later: a driver catching up sees from it how far behind it is.
    TimePoint beat() const { return last_; }

    void stop() { running_ = false; }

private:
    bool running_ = false;
    TimePoint last_{};
};

}  // namespace krz
