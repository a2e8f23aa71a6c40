// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/display.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "machine/driver.h"
#include "machine/machine.h"

namespace krz::test {

void poll_for(Driver& driver, Machine& machine, int milliseconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < until) {
        driver.poll(machine);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

namespace {
constexpr const char* xvfb_run = "/usr/bin/xvfb-run";
// Set for the rerun's child alone.
constexpr const char* own_display_variable = "KRZ_TEST_OWN_VIRTUAL_DISPLAY";
}  // namespace

bool have_display() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return true;
    }
    return false;
}

std::string off_display_reason(std::string_view rerun_by) {
    if (!std::filesystem::exists(xvfb_run)) return "no display, and no xvfb-run (scripts/setup.sh installs xvfb)";
    return "no display here: " + std::string(rerun_by) + " runs this on a virtual display";
}

void rerun_on_virtual_display(std::string_view filter, std::string_view screen) {
    if (have_display()) GTEST_SKIP() << "a display is here: the tests ran on it";
    if (!std::filesystem::exists(xvfb_run)) GTEST_SKIP() << "no display and no xvfb-run";
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // The window driver draws into the window's surface, which X11 takes from
    // shared memory, so no GL driver is loaded: those are unloaded again
    // before the leak check, and what they keep could not be told apart from
    // a leak of ours. What SDL's libraries keep for good is suppressed, for
    // the child alone, by the file beside this one.
    const std::string suppressions = (std::filesystem::path(__FILE__).parent_path() / "window_lsan.supp").string();
    // Every test opens and closes its own connection to the X server, and an
    // X server resets when its last client leaves: a window opened during
    // the reset finds no display. -noreset keeps the server as it is. The
    // sanitizer's own option parser splits at blanks, so the path is quoted
    // for it too.
    const std::string command = "LSAN_OPTIONS='suppressions=\"" + suppressions + "\"' SDL_AUDIODRIVER=dummy " +
                                own_display_variable + "=1 " + xvfb_run + " -a -s '-screen 0 " + std::string(screen) +
                                " -noreset' '" + self + "' --gtest_filter='" + std::string(filter) + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << command;
    EXPECT_EQ(WEXITSTATUS(status), 0) << command;
}

bool on_own_virtual_display() { return have_display() && std::getenv(own_display_variable) != nullptr; }

ScreenShot read_back_screen() {
    ScreenShot shot;
    std::FILE* pipe = ::popen("import -window root -depth 8 ppm:- 2>/dev/null", "r");
    if (pipe == nullptr) return shot;
    // A binary PPM: "P6", width, height, 255, one blank, then RGB bytes.
    int width = 0;
    int height = 0;
    int most = 0;
    if (std::fscanf(pipe, "P6 %d %d %d", &width, &height, &most) == 3 && most == 255 && width > 0 && height > 0 &&
        std::fgetc(pipe) != EOF) {
        std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
        if (std::fread(rgb.data(), 1, rgb.size(), pipe) == rgb.size()) {
            shot.width = width;
            shot.height = height;
            shot.pixels.resize(rgb.size() / 3);
            for (std::size_t i = 0; i < shot.pixels.size(); ++i)
                shot.pixels[i] = std::uint32_t{rgb[3 * i]} << 16 | std::uint32_t{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];
        }
    }
    ::pclose(pipe);
    return shot;
}

VirtualController::VirtualController() {
    device_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                        SDL_CONTROLLER_BUTTON_MAX, 0);
    if (device_ >= 0) joystick_ = SDL_JoystickOpen(device_);
}

VirtualController::~VirtualController() {
    if (joystick_ != nullptr) SDL_JoystickClose(joystick_);
    if (device_ >= 0) SDL_JoystickDetachVirtual(device_);
}

void VirtualController::button(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, button, down ? SDL_PRESSED : SDL_RELEASED);
}

void VirtualController::axis(SDL_GameControllerAxis axis, Sint16 value) {
    SDL_JoystickSetVirtualAxis(joystick_, axis, value);
}

}  // namespace krz::test
