// SPDX-License-Identifier: GPL-3.0-or-later
// The window module's one entry and its side of the edge (window_module.h).

#include "platform/window/window_module.h"

#include <memory>
#include <new>
#include <type_traits>

#include "machine/failure.h"
#include "platform/window/failure_box.h"
#include "platform/window/window_driver.h"

namespace krz {

namespace {

// Runs one call of the driver, catching what it throws.
template <class Call>
EdgeOutcome answer(Call&& call) noexcept {
    // Only these two kinds of exception become outcomes. Since the function is noexcept, anything
    // else the call throws ends the process through std::terminate instead of crossing the edge.
    try {
        call();
        return EdgeOutcome::done;
    } catch (const ProgramEnd&) {
        return EdgeOutcome::window_closed;
    } catch (const std::bad_alloc&) {
        return EdgeOutcome::out_of_memory;
    }
}

// Owns the driver, so deleting the edge also destroys the driver.
class ModuleSide final : public WindowEdge {
public:
    explicit ModuleSide(std::unique_ptr<Driver> driver) : driver_(std::move(driver)) {}

    EdgeOutcome poll(Machine& machine) noexcept override {
        return answer([&] { driver_->poll(machine); });
    }
    EdgeOutcome clock_seconds(double& seconds) noexcept override {
        // The assignment comes after the driver returns, so on any outcome but done, seconds keeps
        // the value the caller gave it.
        return answer([&] { seconds = driver_->clock_seconds(); });
    }
    EdgeOutcome pace(Machine& machine, double period_seconds) noexcept override {
        return answer([&] { driver_->pace(machine, period_seconds); });
    }
    EdgeOutcome beep() noexcept override {
        return answer([&] { driver_->beep(); });
    }
    EdgeOutcome asks(const Asking& asking) noexcept override {
        return answer([&] { driver_->asks(asking); });
    }
    EdgeOutcome shut_down(Machine& machine) noexcept override {
        return answer([&] { driver_->shut_down(machine); });
    }
    EdgeOutcome name_window(std::string_view title) noexcept override {
        return answer([&] { driver_->name_window(title); });
    }
    EdgeOutcome tell_failure(std::string_view line) noexcept override {
        return answer([&] { driver_->tell_failure(line); });
    }

private:
    std::unique_ptr<Driver> driver_;
};

class Module final : public WindowModule {
public:
    WindowEdge* open_window(std::string_view program_name, std::string& error,
                            const WindowChoices& window) noexcept override {
        try {
            auto driver = make_window_driver(program_name, error, window);
            if (!driver) return nullptr;
            // If this allocation fails, a unique_ptr still owns the driver and destroys it on the
            // way to the catch below.
            return new ModuleSide(std::move(driver));
        } catch (const std::bad_alloc&) {
            // Thirteen characters fit the string's own buffer in the common standard libraries, so
            // this needs no memory when there is none to get.
            error = "out of memory";
            return nullptr;
        }
    }
    void show_failure_box(std::string_view program_name, std::string_view line) noexcept override {
        // The krz:: is needed: the bare name would find this member and call itself without end.
        // The outcome is dropped, so running out of memory here goes unreported.
        answer([&] { krz::show_failure_box(program_name, line); });
    }
};

}  // namespace

}  // namespace krz

// C linkage keeps the name unmangled, matching window_module_entry_name, and default visibility
// exports it even from a build that hides its symbols.
extern "C" __attribute__((visibility("default"))) krz::WindowModule* krz_window_module() noexcept {
    // Built on the first call and shared by every later one; the caller gets a borrowed pointer.
    static krz::Module module;
    return &module;
}

// The entry keeps the type the loader casts it to.
static_assert(std::is_same_v<decltype(&krz_window_module), krz::WindowModuleEntry>);
