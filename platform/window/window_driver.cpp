// SPDX-License-Identifier: GPL-3.0-or-later
// The window driver: the frame buffer in a resizable SDL window with the
// game's icon, keys from SDL's keyboard and text events and from game
// controllers, the bell through SDL audio; the mouse pointer hides at rest.
//
// Frames go out only at polls and paced waits, and at most once per display
// refresh, so a picture half drawn (an XOR erase before its redraw) is never
// shown. A frame is drawn by the driver itself into the window's surface,
// scaled and letterboxed (in full screen fitted: a whole multiple, then one
// smooth step, fitted_picture.h), and only the rectangles that changed since
// the frame before are drawn and sent: a game in play changes a few thousand
// pixels a tick, and going through a renderer (software GL on a machine
// without a GPU) would cost most of a core. A program that keeps polling
// without drawing is waiting for a key: after a short grace its polls sleep
// in SDL until an event comes or the next frame is due, so it costs almost no
// CPU.
//
// Keys are held by the driver and handed to the program as it can take them
// without losing one (key_hold.h); ticks keep one beat (tick_clock.h), which
// stands still while the window is minimised, hidden or without the focus.

#include "platform/window/window_driver.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "machine/failure.h"
#include "machine/machine.h"
#include "platform/base/fitted_picture.h"
#include "platform/base/idle_watch.h"
#include "platform/base/key_hold.h"
#include "platform/base/screen_files.h"
#include "platform/base/tick_clock.h"
#include "platform/base/window_picture.h"
#include "platform/window/failure_box.h"
#include "platform/window/window_controller.h"
#include "platform/window/window_icon.h"
#include "platform/window/window_keys.h"
#include "platform/window/window_sound.h"

namespace krz {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// SDL is asked for new events at most this often: a program may poll millions
// of times a second between the steps of its work.
constexpr auto pump_interval = milliseconds(1);
// How long a program must have been drawing nothing before a poll may sleep.
constexpr auto idle_grace = milliseconds(20);
constexpr int fallback_refresh_hertz = 60;
constexpr int presenting_share = 4;  // presenting takes at most 1/4 of the time
// A tick longer than this is taken as this (a bad period must not overflow the clock).
constexpr double longest_tick_seconds = 3600.0;
constexpr int base_width = 640;
constexpr int base_height = 480;
constexpr int window_decoration_allowance = 64;
constexpr int most_screenshots = 999;
constexpr int window_icon_size = 64;
// The mouse plays no part: its pointer hides when it has not moved for this long.
constexpr auto pointer_rest = milliseconds(2000);
// How often a waiting program looks for events while a controller is plugged in.
constexpr auto controller_look_interval = milliseconds(5);

std::string one_line(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

class WindowDriver final : public Driver {
public:
    WindowDriver(std::string_view program_name, const WindowChoices& choices)
        : program_name_(program_name), choices_(choices) {
        if (choices_.title.empty()) choices_.title = program_name_;
    }
    WindowDriver(const WindowDriver&) = delete;
    WindowDriver& operator=(const WindowDriver&) = delete;
    ~WindowDriver() override { close_all(); }

    bool open(std::string& error);

    void poll(Machine& machine) override;
    double clock_seconds() override;
    void pace(Machine& machine, double period_seconds) override;
    void beep() override { bell_.beep(); }
    void asks(const Asking& asking) override;
    void shut_down(Machine&) override { close_all(); }
    void name_window(std::string_view title) override;
    void tell_failure(std::string_view line) override { show_failure_box(program_name_, line); }

private:
    void take_events(Machine& machine, Clock::time_point now);
    void take_events_when_due(Machine& machine, Clock::time_point now);
    void take_queued_events(Machine& machine);
    void handle(Machine& machine, const SDL_Event& event);
    void key_down(Machine& machine, const SDL_KeyboardEvent& event);
    bool in_sight() const { return !hidden_ && !unfocused_; }
    void wait_until_in_sight(Machine& machine);
    bool frame_waiting(const Screen& screen) const;
    Clock::time_point next_frame_time() const { return last_present_ + present_interval_; }
    void present_when_due(const Screen& screen, Clock::time_point now);
    void present(const Screen& screen);
    SDL_Surface* canvas_for(SDL_Surface* surface);
    // Sleeps until an event comes or the time is up, then takes the events.
    void wait_for_events(Machine& machine, Clock::duration longest);
    void show_icon();
    void hide_resting_pointer(Clock::time_point now);
    void pointer_moved();
    void controller_added(int device_index);
    void controller_removed(SDL_JoystickID instance);
    void controller_axis(Machine& machine, const SDL_ControllerAxisEvent& event);
    void controller_pressed(Machine& machine, const ControllerChoices::Press& press);
    void show_pick();
    void toggle_full_screen();
    void save_screenshot(const Screen& screen) const;
    void close_all();

    std::string program_name_;
    WindowChoices choices_;
    bool video_started_ = false;
    SDL_Window* window_ = nullptr;
    // Where frames are drawn when the window's surface is not 32 bits a
    // pixel; they are blitted from here to the window.
    SDL_Surface* shadow_ = nullptr;
    WindowBell bell_;
    // Where the window goes back to from full screen.
    SDL_Rect windowed_{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, base_width, base_height};
    bool closed_ = false;  // the window was closed: every later poll ends the program

    // The pointer and the game controllers.
    bool pointer_shown_ = true;
    Clock::time_point pointer_moved_at_{};
    bool controllers_started_ = false;
    struct Controller {
        SDL_GameController* handle;
        SDL_JoystickID instance;
        StickArrows stick;
    };
    std::vector<Controller> controllers_;
    ControllerChoices choosing_;
    std::string shown_title_;  // what the window's title says now

    // Frames.
    Clock::duration frame_interval_ = std::chrono::microseconds(1'000'000 / fallback_refresh_hertz);
    // Frames go out once per refresh, or less often when presenting is slow
    // (a big window redrawn whole): at most a quarter of a busy program's time.
    Clock::duration present_interval_ = frame_interval_;
    Clock::time_point last_present_{};
    std::uint64_t presented_generation_ = std::numeric_limits<std::uint64_t>::max();
    bool redraw_ = true;  // the window needs the whole frame again (exposed, resized)
    // What the window shows, to draw only what changed: the picture in its
    // mode and palette, and the surface it went to.
    const ModeInfo* shown_mode_ = nullptr;
    Palette shown_palette_{};
    std::vector<std::uint8_t> shown_picture_;
    std::vector<std::uint8_t> next_picture_;
    SDL_Surface* shown_surface_ = nullptr;
    int shown_surface_width_ = 0;
    int shown_surface_height_ = 0;
    PictureFit fit_;  // the full screen's, for the picture's size and the area it fills

    // Events and idleness.
    Clock::time_point last_pump_{};
    int keys_awaiting_text_ = 0;   // keys gone down whose character may come as text input
    bool modifier_alone_ = false;  // a modifier is down and no other key went down since
    IdleWatch<Clock::time_point, Clock::duration> idle_{idle_grace};

    KeyHold<Clock::time_point, Clock::duration> keys_{idle_grace};
    bool text_repeats_ = false;  // the text input to come is a held key's repeat

    // Paced ticks; the window minimised, hidden or without the focus stops them.
    TickClock<Clock::time_point, Clock::duration> beat_;
    bool hidden_ = false;
    bool unfocused_ = false;
};

bool WindowDriver::open(std::string& error) {
    // SDL would fall back to drawing off screen, where nobody sees the window
    // or can type into it; and Wayland without a runtime folder can only
    // print a complaint of its own. Unless the user chose a video driver,
    // only those that can show a window are tried.
    const bool driver_chosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
#if defined(__linux__)
    if (!driver_chosen) {
        const char* runtime_folder = std::getenv("XDG_RUNTIME_DIR");
        const bool wayland_possible = runtime_folder != nullptr && *runtime_folder != '\0';
        SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland_possible ? "x11,wayland,KMSDRM" : "x11,KMSDRM");
    }
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = one_line("no display to open a window on (" + std::string(SDL_GetError()) + ")");
        return false;
    }
    video_started_ = true;
    const std::string video_driver = SDL_GetCurrentVideoDriver();
    if (!driver_chosen && (video_driver == "offscreen" || video_driver == "dummy")) {
        error = "no display to open a window on";
        return false;
    }
    // X11 can take the surface's pixels straight (shared memory); SDL would
    // otherwise put a GL renderer under the surface. The environment's
    // SDL_FRAMEBUFFER_ACCELERATION, if set, still wins.
    if (video_driver == "x11") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");

    // The largest whole multiple of 640 x 480 that fits on the display.
    int scale = 1;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
        scale = std::max(1, std::min(usable.w / base_width, (usable.h - window_decoration_allowance) / base_height));
    const Uint32 flags = SDL_WINDOW_RESIZABLE | (choices_.full_screen ? Uint32{SDL_WINDOW_FULLSCREEN_DESKTOP} : 0u);
    // Full screen from the start: the window is made the display's size at
    // its corner, since without a window manager nobody would move or resize
    // a centred window of another size (it would show offset and cut off).
    SDL_Rect place{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, base_width * scale, base_height * scale};
    windowed_ = place;
    SDL_Rect display_bounds{};
    if (choices_.full_screen && SDL_GetDisplayBounds(0, &display_bounds) == 0) place = display_bounds;
    window_ = SDL_CreateWindow(choices_.title.c_str(), place.x, place.y, place.w, place.h, flags);
    shown_title_ = choices_.title;
    if (window_ == nullptr) {
        error = one_line("cannot open a window: " + std::string(SDL_GetError()));
        return false;
    }
    SDL_SetWindowMinimumSize(window_, base_width / 2, base_height / 2);
    show_icon();
    if (SDL_GetWindowSurface(window_) == nullptr) {
        error = one_line("cannot draw in the window: " + std::string(SDL_GetError()));
        return false;
    }
    SDL_DisplayMode display{};
    const int display_index = SDL_GetWindowDisplayIndex(window_);
    if (SDL_GetCurrentDisplayMode(display_index < 0 ? 0 : display_index, &display) == 0 && display.refresh_rate >= 30 &&
        display.refresh_rate <= 360)
        frame_interval_ = std::chrono::microseconds(1'000'000 / display.refresh_rate);
    SDL_StartTextInput();
    // The mouse plays no part but for its pointer, which hides when it rests:
    // only its motion is heard, the rest would just wake a waiting program.
    for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL}) SDL_EventState(type, SDL_IGNORE);
    pointer_moved_at_ = Clock::now();
    // Controllers come and go as they are plugged in (those there already
    // arrive as added too); a machine without any still plays.
    controllers_started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    return true;
}

void WindowDriver::close_all() {
    bell_.close();
    for (const Controller& controller : controllers_) SDL_GameControllerClose(controller.handle);
    controllers_.clear();
    if (controllers_started_) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        controllers_started_ = false;
    }
    if (shadow_ != nullptr) SDL_FreeSurface(shadow_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    shadow_ = nullptr;
    shown_surface_ = nullptr;
    window_ = nullptr;
    if (video_started_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
        video_started_ = false;
    }
}

void WindowDriver::name_window(std::string_view title) {
    choices_.title = std::string(title);
    show_pick();
}

void WindowDriver::asks(const Asking& asking) {
    choosing_.asked(asking);
    show_pick();
}

// With a controller plugged in, the choice its D-pad has picked at a menu or
// a question is shown in the window's title, after the program's name.
void WindowDriver::show_pick() {
    const std::string label = controllers_.empty() ? std::string() : choosing_.picked_label();
    const std::string title =
        label.empty() ? choices_.title : choices_.title + " - " + label + " (A chooses, the D-pad picks another)";
    if (window_ == nullptr || title == shown_title_) return;
    SDL_SetWindowTitle(window_, title.c_str());
    shown_title_ = title;
}

// Picking another choice presses nothing the program reads, but it is a key
// going down: a wait for any key ends (the title's, so the menu shows).
void WindowDriver::controller_pressed(Machine& machine, const ControllerChoices::Press& press) {
    for (const std::string& key : press.keys) keys_.pressed(key, false);
    if (!press.picked) return;
    machine.keys.press_without_text();
    show_pick();
}

void WindowDriver::poll(Machine& machine) {
    if (closed_ || window_ == nullptr) throw ProgramEnd{};
    const Clock::time_point now = Clock::now();
    const bool waiting = idle_.waiting(machine.screen.generation, now);
    if (!waiting) take_events_when_due(machine, now);
    keys_.polled(machine.keys, now);
    present_when_due(machine.screen, now);
    if (!waiting || keys_.holding()) return;

    // Waiting for a key: sleep until an event comes or a frame is due.
    Clock::duration longest = frame_interval_;
    if (frame_waiting(machine.screen)) longest = std::min(longest, next_frame_time() - now);
    wait_for_events(machine, longest);
    keys_.polled(machine.keys, Clock::now());
    present_when_due(machine.screen, Clock::now());
}

void WindowDriver::pace(Machine& machine, double period_seconds) {
    if (closed_ || window_ == nullptr) throw ProgramEnd{};
    idle_.paced();
    if (!(period_seconds > 0.0)) period_seconds = 0.0;
    period_seconds = std::min(period_seconds, longest_tick_seconds);
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period_seconds));

    take_events_when_due(machine, Clock::now());
    present_when_due(machine.screen, Clock::now());
    if (!in_sight()) {
        wait_until_in_sight(machine);
        beat_.stop();
    }
    const Clock::time_point target = beat_.next(Clock::now(), period);
    Clock::time_point now;
    while ((now = Clock::now()) < target) {
        Clock::time_point until = target;
        if (frame_waiting(machine.screen)) until = std::min(until, next_frame_time());
        // SDL sleeps in whole milliseconds: the last stretch is slept exactly.
        if (until - now > milliseconds(2)) {
            wait_for_events(machine, until - now - milliseconds(1));
        } else {
            std::this_thread::sleep_until(until);
            take_events(machine, Clock::now());
        }
        present_when_due(machine.screen, Clock::now());
    }
    keys_.tick_ended(machine.keys, Clock::now());
}

// The game's time stands still until the window is seen again: no tick, and
// no key made up for the time away.
void WindowDriver::wait_until_in_sight(Machine& machine) {
    while (!in_sight()) {
        wait_for_events(machine, frame_interval_);
        present_when_due(machine.screen, Clock::now());
    }
}

double WindowDriver::clock_seconds() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t whole = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&whole, &local);
    double fraction = std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(whole)).count();
    fraction = std::clamp(fraction, 0.0, 0.999999);
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
}

void WindowDriver::take_events_when_due(Machine& machine, Clock::time_point now) {
    if (now - last_pump_ >= pump_interval) take_events(machine, now);
}

void WindowDriver::take_events(Machine& machine, Clock::time_point now) {
    last_pump_ = now;
    SDL_PumpEvents();
    take_queued_events(machine);
}

void WindowDriver::take_queued_events(Machine& machine) {
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handle(machine, event);
    // A key's text input comes in the same batch as the key itself; a key
    // that gave none still went down.
    for (; keys_awaiting_text_ > 0; --keys_awaiting_text_) machine.keys.press_without_text();
    hide_resting_pointer(Clock::now());
    if (closed_) throw ProgramEnd{};
}

void WindowDriver::handle(Machine& machine, const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT: closed_ = true; break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: closed_ = true; break;
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED: hidden_ = true; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: unfocused_ = true; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: unfocused_ = false; break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
            hidden_ = false;
            redraw_ = true;
            break;
        default: break;
        }
        break;
    case SDL_KEYDOWN: key_down(machine, event.key); break;
    case SDL_KEYUP:
        if (window_key(event.key.keysym.sym, event.key.keysym.scancode, event.key.keysym.mod).action ==
                WindowKeyAction::modifier &&
            modifier_alone_) {
            machine.keys.press_without_text();
        }
        modifier_alone_ = false;
        break;
    case SDL_MOUSEMOTION: pointer_moved(); break;
    case SDL_CONTROLLERDEVICEADDED: controller_added(event.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: controller_removed(event.cdevice.which); break;
    case SDL_CONTROLLERBUTTONDOWN: controller_pressed(machine, choosing_.button(event.cbutton.button)); break;
    case SDL_CONTROLLERAXISMOTION: controller_axis(machine, event.caxis); break;
    case SDL_TEXTINPUT:
        if (keys_awaiting_text_ > 0) --keys_awaiting_text_;
        for (const char glyph : typed_text_keys(event.text.text)) keys_.pressed(std::string(1, glyph), text_repeats_);
        text_repeats_ = false;
        break;
    default: break;
    }
}

// Modifiers count as a key going down only when tapped alone (on release), so
// that Alt+Enter or Ctrl with another key does not end a wait by itself.
void WindowDriver::key_down(Machine& machine, const SDL_KeyboardEvent& event) {
    const WindowKey meaning = window_key(event.keysym.sym, event.keysym.scancode, event.keysym.mod);
    const bool repeat = event.repeat != 0;
    if (meaning.action != WindowKeyAction::modifier) modifier_alone_ = false;
    switch (meaning.action) {
    case WindowKeyAction::key: keys_.pressed(meaning.key, repeat); break;
    case WindowKeyAction::text_or_nothing:
        // A held key repeats through its text input alone.
        if (!repeat) ++keys_awaiting_text_;
        text_repeats_ = repeat;
        break;
    case WindowKeyAction::modifier:
        if (!repeat) modifier_alone_ = true;
        break;
    case WindowKeyAction::toggle_full_screen:
        if (!repeat) toggle_full_screen();
        break;
    case WindowKeyAction::screenshot:
        if (!repeat) save_screenshot(machine.screen);
        break;
    }
}

bool WindowDriver::frame_waiting(const Screen& screen) const {
    return redraw_ || screen.generation != presented_generation_;
}

void WindowDriver::present_when_due(const Screen& screen, Clock::time_point now) {
    if (!frame_waiting(screen) || now < next_frame_time()) return;
    present(screen);
    last_present_ = now;
    present_interval_ = std::max(frame_interval_, presenting_share * (Clock::now() - now));
}

// Draws what changed since the frame before, or the whole window when its
// surface is new (resized, full screen toggled), when it was exposed, or
// when the mode or the palette changed. A screen drawn again but unchanged
// sends nothing.
void WindowDriver::present(const Screen& screen) {
    presented_generation_ = screen.generation;
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    SDL_Surface* canvas = surface == nullptr ? nullptr : canvas_for(surface);
    if (canvas == nullptr) return;  // tried again at the next change or resize
    window_picture(screen, next_picture_);
    const bool whole = redraw_ || surface != shown_surface_ || surface->w != shown_surface_width_ ||
                       surface->h != shown_surface_height_ || screen.mode != shown_mode_ ||
                       screen.palette != shown_palette_;
    const PictureSize size = picture_size(screen);
    const std::vector<PixelRect> parts = whole ? std::vector<PixelRect>{{0, 0, size.width, size.height}}
                                               : changed_rects(shown_picture_, next_picture_, size);
    std::swap(shown_picture_, next_picture_);
    shown_mode_ = screen.mode;
    shown_palette_ = screen.palette;
    shown_surface_ = surface;
    shown_surface_width_ = surface->w;
    shown_surface_height_ = surface->h;
    redraw_ = false;
    if (parts.empty()) return;

    std::array<std::uint32_t, 16> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = SDL_MapRGB(canvas->format, screen.palette[i].r, screen.palette[i].g, screen.palette[i].b);
    if (whole) SDL_FillRect(canvas, nullptr, SDL_MapRGB(canvas->format, 0, 0, 0));
    if (SDL_MUSTLOCK(canvas) && SDL_LockSurface(canvas) != 0) {
        redraw_ = true;  // nothing drawn: the next frame draws everything
        return;
    }
    // A window shows whole multiples (letterbox); a full screen is fitted.
    const bool full_screen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    const PixelRect area = full_screen ? full_screen_area(surface->w, surface->h) : letterbox(surface->w, surface->h);
    if (full_screen && !fit_.made_for(size, area)) fit_ = PictureFit(size, area);
    const WindowPixels pixels{static_cast<std::uint32_t*>(canvas->pixels), canvas->w, canvas->h,
                              canvas->pitch / static_cast<int>(sizeof(std::uint32_t))};
    std::vector<SDL_Rect> drawn;
    for (const PixelRect& part : parts) {
        const PixelRect rect = full_screen ? fit_.draw(shown_picture_, part, colours, pixels)
                                           : draw_scaled(shown_picture_, size, part, colours, area, pixels);
        if (rect.width > 0 && rect.height > 0) drawn.push_back({rect.x, rect.y, rect.width, rect.height});
    }
    if (SDL_MUSTLOCK(canvas)) SDL_UnlockSurface(canvas);
    if (canvas != surface) {
        if (whole) {
            SDL_BlitSurface(canvas, nullptr, surface, nullptr);
        } else {
            for (SDL_Rect rect : drawn) SDL_BlitSurface(canvas, &rect, surface, &rect);
        }
    }
    if (whole) {
        SDL_UpdateWindowSurface(window_);
    } else if (!drawn.empty()) {
        SDL_UpdateWindowSurfaceRects(window_, drawn.data(), static_cast<int>(drawn.size()));
    }
}

// The window's surface itself when it takes 32-bit pixels of eight bits a
// channel (a fitted picture blends them byte by byte); otherwise a 32-bit
// surface of its size to draw in and blit from.
SDL_Surface* WindowDriver::canvas_for(SDL_Surface* surface) {
    const SDL_PixelFormat& format = *surface->format;
    if (format.BytesPerPixel == sizeof(std::uint32_t) && format.Rloss == 0 && format.Gloss == 0 && format.Bloss == 0 &&
        format.Rshift % 8 == 0 && format.Gshift % 8 == 0 && format.Bshift % 8 == 0)
        return surface;
    if (shadow_ == nullptr || shadow_->w != surface->w || shadow_->h != surface->h) {
        if (shadow_ != nullptr) SDL_FreeSurface(shadow_);
        shadow_ = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_XRGB8888);
    }
    return shadow_;
}

void WindowDriver::wait_for_events(Machine& machine, Clock::duration longest) {
    // SDL reads controllers by asking them: while one is plugged in, its wait
    // would wake every millisecond to do so. Looking every few milliseconds
    // instead costs a fifth of that and keeps keys and buttons quick.
    if (!controllers_.empty()) {
        std::this_thread::sleep_for(std::min<Clock::duration>(longest, controller_look_interval));
        take_events(machine, Clock::now());
        return;
    }
    // Whole milliseconds, rounded up so that a frame due soon is not spun for.
    const auto ms = std::chrono::ceil<milliseconds>(longest).count();
    // With an event to fill in: SDL does not wait when asked only to peek.
    // The wait gathers the system's events itself, so no pump follows it.
    SDL_Event event;
    const bool got = SDL_WaitEventTimeout(&event, static_cast<int>(std::clamp<long long>(ms, 1, 1000))) == 1;
    last_pump_ = Clock::now();
    if (got) handle(machine, event);
    take_queued_events(machine);
}

void WindowDriver::show_icon() {
    std::vector<std::uint8_t> pixels = icon_rgba(window_icon_size);
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), window_icon_size, window_icon_size, 32,
                                                           window_icon_size * 4, SDL_PIXELFORMAT_RGBA32);
    if (icon == nullptr) return;  // a window without its icon still plays
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

void WindowDriver::hide_resting_pointer(Clock::time_point now) {
    if (!pointer_shown_ || now - pointer_moved_at_ < pointer_rest) return;
    SDL_ShowCursor(SDL_DISABLE);
    pointer_shown_ = false;
}

void WindowDriver::pointer_moved() {
    pointer_moved_at_ = Clock::now();
    if (pointer_shown_) return;
    SDL_ShowCursor(SDL_ENABLE);
    pointer_shown_ = true;
}

void WindowDriver::controller_added(int device_index) {
    SDL_GameController* handle = SDL_GameControllerOpen(device_index);
    if (handle == nullptr) return;
    const SDL_JoystickID instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(handle));
    for (const Controller& controller : controllers_) {
        if (controller.instance == instance) {  // announced twice: opened once
            SDL_GameControllerClose(handle);
            return;
        }
    }
    controllers_.push_back({handle, instance, {}});
    show_pick();
}

void WindowDriver::controller_removed(SDL_JoystickID instance) {
    const auto gone = std::find_if(controllers_.begin(), controllers_.end(),
                                   [instance](const Controller& c) { return c.instance == instance; });
    if (gone == controllers_.end()) return;
    SDL_GameControllerClose(gone->handle);
    controllers_.erase(gone);
    show_pick();
}

void WindowDriver::controller_axis(Machine& machine, const SDL_ControllerAxisEvent& event) {
    for (Controller& controller : controllers_) {
        if (controller.instance != event.which) continue;
        if (const std::string arrow = controller.stick.moved(event.axis, event.value); !arrow.empty())
            controller_pressed(machine, choosing_.stick(arrow));
    }
}

// Without a window manager nobody moves or resizes a window that asks for
// full screen: it would stay where it was, its picture offset and cut off.
// So the window itself goes to the display's corner at the display's size
// first, and back to its place and size afterwards; a window manager does
// the same with it.
void WindowDriver::toggle_full_screen() {
    if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0) {
        SDL_SetWindowFullscreen(window_, 0u);
        SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    } else {
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
        SDL_Rect display{};
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &display) == 0) {
            SDL_SetWindowPosition(window_, display.x, display.y);
            SDL_SetWindowSize(window_, display.w, display.h);
        }
        SDL_SetWindowFullscreen(window_, static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP));
    }
    redraw_ = true;
}

// F12: "<program>-NNN.png" in the current directory, with the first free
// number. A screenshot that cannot be written is reported on standard error
// and the program goes on: it is no failure of the program's own.
void WindowDriver::save_screenshot(const Screen& screen) const {
    for (int number = 1; number <= most_screenshots; ++number) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "-%03d.png", number);
        const std::string name = program_name_ + suffix;
        std::error_code error;
        // A link, even one leading nowhere, takes its name: nothing is written through it.
        const std::filesystem::file_status status = std::filesystem::symlink_status(name, error);
        if (std::filesystem::exists(status) || (error && status.type() != std::filesystem::file_type::not_found)) {
            continue;
        }
        try {
            write_screen_png(screen, name);
        } catch (const Failure& failure) {
            std::cerr << program_name_ << ": screenshot " << name << " not written: " << failure.text() << '\n';
        }
        return;
    }
    std::cerr << program_name_ << ": no free screenshot name left\n";
}

}  // namespace

std::unique_ptr<Driver> make_window_driver(std::string_view program_name, std::string& error,
                                           const WindowChoices& window) {
    auto driver = std::make_unique<WindowDriver>(program_name, window);
    if (!driver->open(error)) return nullptr;
    return driver;
}

}  // namespace krz
