// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/native/edge_driver.h"

#include <new>

#include "machine/failure.h"

namespace krz {

namespace {

// Turns the outcomes a WindowEdge returns into exceptions on the program's side of the edge.
// driver_over_edge wraps an edge in an EdgeDriver, whose overrides forward to the edge and pass
// the result through here: done returns, a closed window throws ProgramEnd, and out_of_memory
// throws a new std::bad_alloc.
void throw_again(EdgeOutcome outcome) {
    switch (outcome) {
    case EdgeOutcome::done: return;
    case EdgeOutcome::window_closed: throw ProgramEnd{};
    case EdgeOutcome::out_of_memory: throw std::bad_alloc{};
    }
}

class EdgeDriver final : public Driver {
public:
    explicit EdgeDriver(std::unique_ptr<WindowEdge> edge) : edge_(std::move(edge)) {}

    void poll(Machine& machine) override { throw_again(edge_->poll(machine)); }
    double clock_seconds() override {
        double seconds = 0;
        // The time comes back through the argument because the return value carries the outcome;
        // it is handed on only when this call does not throw.
        throw_again(edge_->clock_seconds(seconds));
        return seconds;
    }
    void pace(Machine& machine, double period_seconds) override { throw_again(edge_->pace(machine, period_seconds)); }
    void beep() override { throw_again(edge_->beep()); }
    void asks(const Asking& asking) override { throw_again(edge_->asks(asking)); }
    void shut_down(Machine& machine) override { throw_again(edge_->shut_down(machine)); }
    void name_window(std::string_view title) override { throw_again(edge_->name_window(title)); }
    void tell_failure(std::string_view line) override { throw_again(edge_->tell_failure(line)); }

private:
    // Owned here, so the edge is destroyed along with the driver.
    std::unique_ptr<WindowEdge> edge_;
};

}  // namespace

std::unique_ptr<Driver> driver_over_edge(std::unique_ptr<WindowEdge> edge) {
    return std::make_unique<EdgeDriver>(std::move(edge));
}

}  // namespace krz
