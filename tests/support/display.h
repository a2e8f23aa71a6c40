// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tests that open windows: they run on the display there is, or else again
// in a child under a virtual X server (xvfb-run), and are skipped when
// neither can be had.

#include <SDL2/SDL.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace krz {
class Driver;
struct Machine;
}  // namespace krz

namespace krz::test {

// Polls the driver for the milliseconds, a poll every 2 ms: long enough for
// what was pushed to be handed over (one key per short grace to a program
// that only polls) and for the frames to go out.
void poll_for(Driver& driver, Machine& machine, int milliseconds);

// A display to open windows on is named in the environment.
bool have_display();

// Why a test that wants a display skips here: with xvfb-run installed, the
// test named rerun_by runs it on a virtual display instead.
std::string off_display_reason(std::string_view rerun_by);

// The body of the one test that reruns this test program under xvfb-run,
// selecting the tests of the filter (a --gtest_filter pattern); it fails when
// any of them fails there. It skips when a display is here (the tests ran on
// it) or when xvfb-run is not installed. screen is Xvfb's: width x height x
// depth.
void rerun_on_virtual_display(std::string_view filter, std::string_view screen = "1280x1024x24");

// In such a rerun: a virtual X server of its own, with no window manager,
// where nothing but this program's windows shows, so what it shows can be
// read back (tests that do so skip elsewhere).
bool on_own_virtual_display();

// The whole X screen as it shows (through ImageMagick's import), 0xRRGGBB
// per pixel; empty when it cannot be read.
struct ScreenShot {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};
ScreenShot read_back_screen();

// A virtual game controller (SDL's virtual joystick), plugged in for the
// object's lifetime: a window driver open meanwhile hears it come and go.
class VirtualController {
public:
    VirtualController();
    ~VirtualController();
    VirtualController(const VirtualController&) = delete;
    VirtualController& operator=(const VirtualController&) = delete;
    // False when SDL would not make one (SDL_GetError tells why).
    bool ready() const { return joystick_ != nullptr; }
    void button(SDL_GameControllerButton button, bool down);
    void axis(SDL_GameControllerAxis axis, Sint16 value);

private:
    int device_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

}  // namespace krz::test
