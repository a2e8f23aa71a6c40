// SPDX-License-Identifier: GPL-3.0-or-later
// The window's full screen as the X server shows it, read back from a
// virtual display with no window manager: started full screen, and through
// Alt+Enter typed as real keys (xdotool) into full screen and out again. On
// 1366 x 768 the picture is fitted (one smooth step after a whole multiple),
// on 1280 x 1024 it is a whole multiple, nearest neighbour alone; either way
// the whole picture shows, centred, and back in the window as it was.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "machine/machine.h"
#include "machine/screen.h"
#include "platform/base/window_picture.h"
#include "platform/window/window_driver.h"
#include "tests/support/display.h"

namespace krz {
namespace {

TEST(WindowFullScreenXvfb, FittedOnA1366By768Display) {
    test::rerun_on_virtual_display("WindowFullScreen.*", "1366x768x24");
}

TEST(WindowFullScreenXvfb, WholeOnA1280By1024Display) {
    test::rerun_on_virtual_display("WindowFullScreen.*", "1280x1024x24");
}

// The window this process has open: SDL numbers windows from 1 as they open.
SDL_Window* the_open_window() {
    for (Uint32 id = 1; id < 10000; ++id)
        if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
    return nullptr;
}

std::uint32_t rgb(const Screen& screen, int colour) {
    const Rgb& c = screen.palette[static_cast<std::size_t>(colour)];
    return std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
}

class WindowFullScreen : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::on_own_virtual_display())
            GTEST_SKIP() << "not on a virtual display of its own: the WindowFullScreenXvfb tests run this on one";
        for (const char* tool : {"/usr/bin/xdotool", "/usr/bin/import"})
            if (!std::filesystem::exists(tool)) GTEST_SKIP() << "no " << tool;
    }
    void TearDown() override {
        if (machine_) driver_->shut_down(*machine_);
    }

    void open(bool full_screen) {
        std::string error;
        driver_ = make_window_driver("krz1", error, {"krz1", full_screen});
        ASSERT_NE(driver_, nullptr) << error;
        machine_ = std::make_unique<Machine>(*driver_);
        SDL_Rect bounds{};
        ASSERT_EQ(SDL_GetDisplayBounds(0, &bounds), 0) << SDL_GetError();
        screen_width_ = bounds.w;
        screen_height_ = bounds.h;
        // Four quarters of the screen in colours 1, 14 (top), 4 and 2.
        Screen& screen = machine_->screen;
        set_screen_mode(screen, 12);
        fill_box(screen, at(0, 0), at(319, 239), 1);
        fill_box(screen, at(320, 0), at(639, 239), 14);
        fill_box(screen, at(0, 240), at(319, 479), 4);
        fill_box(screen, at(320, 240), at(639, 479), 2);
        quarters_ = {rgb(screen, 1), rgb(screen, 14), rgb(screen, 4), rgb(screen, 2)};
    }

    // Polls a while: events and frames go out.
    void show() { test::poll_for(*driver_, *machine_, 300); }

    // Alt+Enter as real keys, to this program's window given the focus
    // first; then polls while the driver takes it.
    void alt_enter() {
        const std::string command = "window=$(xdotool search --onlyvisible --pid " + std::to_string(::getpid()) +
                                    " | head -n 1) && xdotool windowfocus --sync \"$window\" key alt+Return";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        show();
    }

    bool full_screen() const { return (SDL_GetWindowFlags(the_open_window()) & SDL_WINDOW_FULLSCREEN) != 0; }

    // What is wrong with the screen as it shows, where the picture should
    // fill area with black around it; empty when nothing is. Blends of the
    // quarters' colours are allowed only within two pixels of the edges
    // between them, and only where smooth is true.
    std::string wrong_with(const test::ScreenShot& shot, PixelRect area, bool smooth) const {
        if (shot.width != screen_width_ || shot.height != screen_height_) return "screen not read back";
        const int across = area.x + area.width / 2;
        const int down = area.y + area.height / 2;
        int blends_on_a_row = 0;
        for (int y = 0; y < shot.height; ++y) {
            for (int x = 0; x < shot.width; ++x) {
                const std::uint32_t shown = shot.at(x, y);
                const std::string where = " at " + std::to_string(x) + ", " + std::to_string(y);
                if (x < area.x || x >= area.x + area.width || y < area.y || y >= area.y + area.height) {
                    if (shown != 0) return "not black outside the picture" + where;
                    continue;
                }
                const std::uint32_t quarter = quarters_[(y < down ? 0 : 2) + (x < across ? 0 : 1)];
                if (shown == quarter) continue;
                const bool near_edge = std::abs(x - across) <= 2 || std::abs(y - down) <= 2;
                const bool a_quarter = std::find(quarters_.begin(), quarters_.end(), shown) != quarters_.end();
                if (!near_edge) return "not the quarter's colour" + where;
                if (!a_quarter && !smooth) return "blended" + where;
                if (!a_quarter && y == area.y + 1) ++blends_on_a_row;
            }
        }
        if (smooth && blends_on_a_row == 0) return "no smooth step across the edge";
        return {};
    }

    // Reads the screen back until it shows as expected (frames take their
    // time to go out after a change of size); what was wrong the last time.
    std::string shows(PixelRect area, bool smooth) {
        std::string wrong;
        for (int attempt = 0; attempt < 10; ++attempt) {
            show();
            wrong = wrong_with(test::read_back_screen(), area, smooth);
            if (wrong.empty()) break;
        }
        return wrong;
    }

    // Where a window shows its picture: at its whole multiple, centred on
    // the screen (the driver opens it there).
    PixelRect window_area() const {
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(the_open_window(), &width, &height);
        return {(screen_width_ - width) / 2, (screen_height_ - height) / 2, width, height};
    }

    PixelRect full_area() const { return full_screen_area(screen_width_, screen_height_); }
    bool fitted() const { return full_area().width % 640 != 0 || full_area().height % 480 != 0; }

    std::unique_ptr<Driver> driver_;
    std::unique_ptr<Machine> machine_;
    int screen_width_ = 0;
    int screen_height_ = 0;
    std::array<std::uint32_t, 4> quarters_{};
};

TEST_F(WindowFullScreen, AltEnterGoesToFullScreenAndBack) {
    open(false);
    const PixelRect window = window_area();
    EXPECT_EQ(window.width % 640, 0);
    EXPECT_EQ(window.width * 3, window.height * 4);
    EXPECT_EQ(shows(window, false), "");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        alt_enter();
        EXPECT_EQ(shows(full_area(), fitted()), "");
        EXPECT_TRUE(full_screen());
        alt_enter();
        EXPECT_EQ(shows(window, false), "");
        EXPECT_FALSE(full_screen());
        EXPECT_EQ(window_area(), window);
    }
    EXPECT_EQ(machine_->keys.presses, 0u);
}

TEST_F(WindowFullScreen, StartedFullScreenShowsTheWholePictureAndLeavesToAWindow) {
    open(true);
    EXPECT_EQ(shows(full_area(), fitted()), "");
    alt_enter();
    const PixelRect window = window_area();
    EXPECT_FALSE(full_screen());
    EXPECT_EQ(window.width % 640, 0);
    EXPECT_EQ(window.width * 3, window.height * 4);
    EXPECT_EQ(shows(window, false), "");
}

}  // namespace
}  // namespace krz
