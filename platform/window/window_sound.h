// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The console bell of the window driver: a short square-wave tone through
// SDL audio. The device opens at the first beep; with no audio device every
// beep is silent and nothing fails.

#include <SDL2/SDL_audio.h>

namespace krz {

class WindowBell {
public:
    WindowBell() = default;
    WindowBell(const WindowBell&) = delete;
    WindowBell& operator=(const WindowBell&) = delete;
    ~WindowBell();

    void beep();
    // Lets a tone still playing finish (briefly), then closes the device.
    void close();

private:
    bool open();

    SDL_AudioDeviceID device_ = 0;
    bool tried_ = false;
    int sample_rate_ = 0;
};

}  // namespace krz
