// SPDX-License-Identifier: GPL-3.0-or-later
// The program's side of the window module's edge: what the module's side
// caught comes back as the exception the program's frames expect.

#include "platform/native/edge_driver.h"

#include <gtest/gtest.h>

#include <new>

#include "machine/failure.h"
#include "machine/machine.h"

namespace krz {
namespace {

// Answers every call with one outcome and counts the calls that came across.
class FixedEdge final : public WindowEdge {
public:
    // The counter is held by reference because the edge itself moves into the driver: the test
    // reads its own int afterwards, and that int must outlive the edge.
    FixedEdge(EdgeOutcome outcome, int& calls) : outcome_(outcome), calls_(calls) {}
    EdgeOutcome poll(Machine&) noexcept override { return count(); }
    EdgeOutcome clock_seconds(double& seconds) noexcept override {
        // Filled in before the outcome is returned, so a failing outcome comes with a reading too.
        seconds = 43200.5;
        return count();
    }
    EdgeOutcome pace(Machine&, double) noexcept override { return count(); }
    EdgeOutcome beep() noexcept override { return count(); }
    EdgeOutcome asks(const Asking&) noexcept override { return count(); }
    EdgeOutcome shut_down(Machine&) noexcept override { return count(); }
    EdgeOutcome name_window(std::string_view) noexcept override { return count(); }
    EdgeOutcome tell_failure(std::string_view) noexcept override { return count(); }

private:
    // Every override ends here, so one call across the edge adds exactly one, whatever the
    // outcome.
    EdgeOutcome count() {
        ++calls_;
        return outcome_;
    }
    EdgeOutcome outcome_;
    int& calls_;
};

enum class Thrown { nothing, program_end, bad_alloc };

// Turns the way a call ends into a value that can be compared. An exception of another type is not
// caught here and leaves through the caller.
template <class Call>
Thrown thrown_by(Call&& call) {
    try {
        call();
    } catch (const ProgramEnd&) {
        return Thrown::program_end;
    } catch (const std::bad_alloc&) {
        return Thrown::bad_alloc;
    }
    return Thrown::nothing;
}

TEST(EdgeDriver, EveryCallThrowsAgainWhatTheModuleCaught) {
    const struct {
        EdgeOutcome outcome;
        Thrown thrown;
    } cases[] = {
        {EdgeOutcome::done, Thrown::nothing},
        {EdgeOutcome::window_closed, Thrown::program_end},
        {EdgeOutcome::out_of_memory, Thrown::bad_alloc},
    };
    for (const auto& c : cases) {
        // Starts at zero for each outcome, and is declared before the driver so that it is
        // destroyed after the edge that refers to it.
        int calls = 0;
        auto driver = driver_over_edge(std::make_unique<FixedEdge>(c.outcome, calls));
        Machine machine(*driver);
        const int outcome = static_cast<int>(c.outcome);
        // Each call has its own thrown_by, so a ProgramEnd from poll does not keep the seven after
        // it from running.
        EXPECT_EQ(thrown_by([&] { driver->poll(machine); }), c.thrown) << "poll, outcome " << outcome;
        EXPECT_EQ(thrown_by([&] { driver->clock_seconds(); }), c.thrown) << "clock, outcome " << outcome;
        EXPECT_EQ(thrown_by([&] { driver->pace(machine, 0.05); }), c.thrown) << "pace, outcome " << outcome;
        EXPECT_EQ(thrown_by([&] { driver->beep(); }), c.thrown) << "beep, outcome " << outcome;
        EXPECT_EQ(thrown_by([&] { driver->asks({Waiting::key, {}}); }), c.thrown) << "asks, outcome " << outcome;
        EXPECT_EQ(thrown_by([&] { driver->name_window("title"); }), c.thrown) << "name, outcome " << outcome;
        EXPECT_EQ(thrown_by([&] { driver->shut_down(machine); }), c.thrown) << "shut down, outcome " << outcome;
        EXPECT_EQ(thrown_by([&] { driver->tell_failure("line"); }), c.thrown) << "tell, outcome " << outcome;
        // One for each of the eight calls above. A driver that threw again from memory after the
        // first window_closed, without crossing the edge, would leave 1 here.
        EXPECT_EQ(calls, 8) << "outcome " << outcome;
        EXPECT_FALSE(driver->hand_over_script()) << "a window hands over no script";
    }
}

TEST(EdgeDriver, TheClockComesAcross) {
    int calls = 0;
    auto driver = driver_over_edge(std::make_unique<FixedEdge>(EdgeOutcome::done, calls));
    // Exact comparison works because 43200.5 has an exact binary form, and a value cut to whole
    // seconds would give 43200 and fail.
    EXPECT_EQ(driver->clock_seconds(), 43200.5);
}

}  // namespace
}  // namespace krz
