// SPDX-License-Identifier: GPL-3.0-or-later
// The window driver: its pure parts (key meanings, typed text, picture
// conversion, letterbox) as tables with no display, and the driver itself on
// a display. Without a display the driver tests rerun themselves under
// xvfb-run when it is installed, and are skipped otherwise.
//
// Two disabled tests are manual checks: ShowsModesAndKeys opens a window to
// look at and type into; WaitsForAKey is the program scripts/measure_cpu.sh
// measures when no game is built.

#include "platform/window/window_driver.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "machine/failure.h"
#include "machine/font.h"
#include "machine/keyboard.h"
#include "machine/machine.h"
#include "machine/program_main.h"
#include "machine/screen.h"
#include "platform/base/window_picture.h"
#include "platform/headless/headless_driver.h"
#include "platform/window/window_controller.h"
#include "platform/window/window_keys.h"
#include "tests/support/display.h"
#include "tests/support/headless.h"
#include "tests/support/test_window.h"

namespace krz {
namespace {

// ---------------------------------------------------------------- key meanings

struct KeyCase {
    SDL_Keycode keycode;
    SDL_Scancode scancode;
    Uint16 modifiers;
    WindowKeyAction action;
    std::string key;
};

TEST(WindowKeys, EveryKeyMeansWhatAPcKeyboardGives) {
    using A = WindowKeyAction;
    const std::vector<KeyCase> cases = {
        {SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, A::key, "\r"},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NUM, A::key, "\r"},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, A::key, "\x1b"},
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_NONE, A::key, "\b"},
        {SDLK_TAB, SDL_SCANCODE_TAB, KMOD_NONE, A::key, "\t"},
        {SDLK_UP, SDL_SCANCODE_UP, KMOD_NONE, A::key, std::string("\0\x48", 2)},
        {SDLK_DOWN, SDL_SCANCODE_DOWN, KMOD_NONE, A::key, std::string("\0\x50", 2)},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_SHIFT, A::key, std::string("\0\x4b", 2)},
        {SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_NUM, A::key, std::string("\0\x4d", 2)},
        {SDLK_HOME, SDL_SCANCODE_HOME, KMOD_NONE, A::key, extended_key(71)},
        {SDLK_END, SDL_SCANCODE_END, KMOD_NONE, A::key, extended_key(79)},
        {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, KMOD_NONE, A::key, extended_key(73)},
        {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, KMOD_NONE, A::key, extended_key(81)},
        {SDLK_INSERT, SDL_SCANCODE_INSERT, KMOD_NONE, A::key, extended_key(82)},
        {SDLK_DELETE, SDL_SCANCODE_DELETE, KMOD_NONE, A::key, extended_key(83)},
        {SDLK_F1, SDL_SCANCODE_F1, KMOD_NONE, A::key, extended_key(59)},
        {SDLK_F5, SDL_SCANCODE_F5, KMOD_NONE, A::key, extended_key(63)},
        {SDLK_F10, SDL_SCANCODE_F10, KMOD_NONE, A::key, extended_key(68)},
        // The keypad without NumLock: the keys printed under the digits.
        {SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NONE, A::key, extended_key(72)},
        {SDLK_KP_2, SDL_SCANCODE_KP_2, KMOD_NONE, A::key, extended_key(80)},
        {SDLK_KP_4, SDL_SCANCODE_KP_4, KMOD_NONE, A::key, extended_key(75)},
        {SDLK_KP_6, SDL_SCANCODE_KP_6, KMOD_NONE, A::key, extended_key(77)},
        {SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_NONE, A::key, extended_key(71)},
        {SDLK_KP_1, SDL_SCANCODE_KP_1, KMOD_NONE, A::key, extended_key(79)},
        {SDLK_KP_9, SDL_SCANCODE_KP_9, KMOD_NONE, A::key, extended_key(73)},
        {SDLK_KP_3, SDL_SCANCODE_KP_3, KMOD_NONE, A::key, extended_key(81)},
        {SDLK_KP_0, SDL_SCANCODE_KP_0, KMOD_NONE, A::key, extended_key(82)},
        {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NONE, A::key, extended_key(83)},
        {SDLK_KP_5, SDL_SCANCODE_KP_5, KMOD_NONE, A::text_or_nothing, ""},
        // The keypad with NumLock: digits, typed as text.
        {SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NUM, A::text_or_nothing, ""},
        {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NUM, A::text_or_nothing, ""},
        // Characters come as text, whatever the modifiers.
        {SDLK_a, SDL_SCANCODE_A, KMOD_NONE, A::text_or_nothing, ""},
        {SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT, A::text_or_nothing, ""},
        {SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_NONE, A::text_or_nothing, ""},
        {SDLK_q, SDL_SCANCODE_A, KMOD_NONE, A::text_or_nothing, ""},  // AZERTY
        {SDLK_F11, SDL_SCANCODE_F11, KMOD_NONE, A::text_or_nothing, ""},
        {SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, KMOD_NONE, A::text_or_nothing, ""},
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_NONE, A::modifier, ""},
        {SDLK_RCTRL, SDL_SCANCODE_RCTRL, KMOD_NONE, A::modifier, ""},
        {SDLK_LALT, SDL_SCANCODE_LALT, KMOD_NONE, A::modifier, ""},
        {SDLK_MODE, SDL_SCANCODE_MODE, KMOD_NONE, A::modifier, ""},
        // The driver's own keys give no key.
        {SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT, A::toggle_full_screen, ""},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_RALT, A::toggle_full_screen, ""},
        {SDLK_F12, SDL_SCANCODE_F12, KMOD_NONE, A::screenshot, ""},
        {SDLK_F12, SDL_SCANCODE_F12, KMOD_LSHIFT, A::screenshot, ""},
    };
    for (const KeyCase& c : cases) {
        const WindowKey meaning = window_key(c.keycode, c.scancode, c.modifiers);
        SCOPED_TRACE(std::string("key ") + SDL_GetKeyName(c.keycode) + " modifiers " + std::to_string(c.modifiers));
        EXPECT_EQ(meaning.action, c.action);
        EXPECT_EQ(meaning.key, c.key);
    }
}

TEST(WindowKeys, TypedTextBecomesCodePage437Keys) {
    const struct {
        std::string utf8;
        std::string keys;
    } cases[] = {
        {"a", "a"},
        {"A", "A"},
        {"Az 9", "Az 9"},
        {"\xc3\xa9", "\x82"},              // é
        {"\xc3\x9f", "\xe1"},              // ß
        {"\xc3\xa4\xc3\xb6", "\x84\x94"},  // äö, one key each
        {"\xe2\x82\xac", ""},              // € is not in the code page
        {"\xe2\x99\xaa", ""},              // ♪ shows glyph 13, which would read as Enter
        {"\xe2\x8c\x82", ""},              // ⌂ shows glyph 127
        {"\xe2\x96\xa0", "\xfe"},          // ■, the small filled square
        {"\xff"
         "a",
         "a"},                 // a stray byte is skipped
        {"\xc3", ""},          // a cut sequence is skipped
        {"\xc0\x80", ""},      // an overlong zero is no character
        {"\xed\xa0\x80", ""},  // a lone surrogate
        {"\xf0\x9f\x98\x80"
         "b",
         "b"},  // an emoji has no glyph
    };
    for (const auto& c : cases) EXPECT_EQ(typed_text_keys(c.utf8), c.keys) << "typed: " << c.utf8;
}

// A window's text input and a script's `type` follow one rule: what one
// drops, the other refuses.
TEST(WindowKeys, TypedTextAndScriptsTypeTheSameKeys) {
    const std::string texts[] = {
        "Az 9~",        "\xc3\xa9\xc3\x9f", "\xe2\x96\xa0", "\xe2\x8c\x82", "\xe2\x99\xaa",
        "\xe2\x98\xba", "\xe2\x82\xac",     "\x7f",         "\xc2\xa0",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE("typed: " + text);
        const std::string typed = typed_text_keys(text);
        std::string error;
        const auto script = parse_script("type " + text, error);
        std::size_t characters = 0;
        for (std::size_t at = 0; at < text.size(); ++characters) next_typed_character(text, at);
        if (typed.size() < characters) {
            EXPECT_FALSE(script.has_value());
            EXPECT_EQ(error, "line 1: a character that no key types");
            continue;
        }
        ASSERT_TRUE(script.has_value()) << error;
        ASSERT_EQ(script->size(), 1u);
        std::string keys;
        for (const std::string& key : script->front().keys) keys += key;
        EXPECT_EQ(keys, typed);
    }
}

// ---------------------------------------------------------------- controller meanings

TEST(WindowController, ButtonsPressTheKeysTheyStandFor) {
    const std::vector<std::pair<Uint8, std::string>> cases = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, key::up},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, key::down},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, key::left},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, key::right},
        {SDL_CONTROLLER_BUTTON_A, " "},
        {SDL_CONTROLLER_BUTTON_START, "p"},
        {SDL_CONTROLLER_BUTTON_BACK, "q"},
        {SDL_CONTROLLER_BUTTON_B, ""},
        {SDL_CONTROLLER_BUTTON_X, ""},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, ""},
        {SDL_CONTROLLER_BUTTON_INVALID, ""},
        {SDL_CONTROLLER_BUTTON_MAX, ""},
    };
    for (const auto& [button, key] : cases) EXPECT_EQ(controller_button_key(button), key) << int(button);
}

TEST(WindowController, TheLeftStickPressesAnArrowOnceEachTimeItIsPushedToASide) {
    constexpr Uint8 x = SDL_CONTROLLER_AXIS_LEFTX;
    constexpr Uint8 y = SDL_CONTROLLER_AXIS_LEFTY;
    struct Step {
        Uint8 axis;
        Sint16 value;
        std::string pressed;
    };
    const std::vector<Step> steps = {
        {x, 3000, ""},           // resting near the middle
        {x, 20000, key::right},  // pushed right
        {x, 32767, ""},          // further right: still the same side
        {x, 14000, ""},          // between pushed and let go: still held
        {x, 8000, ""},           // let go
        {x, 20000, key::right},  // pushed right again
        {y, -20000, key::up},    // on a slant: the axis moved last chooses
        {x, 0, ""},              // only up is left, and it was pressed
        {y, 0, ""},              // back in the middle
        {y, 30000, key::down},
        {y, -30000, key::up},  // straight over to the other side
        {x, -30000, key::left},
        {y, 0, ""},                               // still left
        {SDL_CONTROLLER_AXIS_RIGHTX, 30000, ""},  // other axes press nothing
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 30000, ""},
    };
    StickArrows stick;
    for (std::size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(stick.moved(steps[i].axis, steps[i].value), steps[i].pressed) << "step " << i;
}

// What the buttons do by what the program waits for: in play and at any key
// as above, at a line A is Enter, at a menu or a question the D-pad and the
// stick pick a choice (wrapping round) and A or Start makes it.
TEST(WindowController, AtAChoiceTheDpadPicksAndAChooses) {
    constexpr Choice menu[] = {{"1", "New game"}, {"2", "Resume"}, {"3", "Story"}, {"4", "Quit"}};
    constexpr Choice question[] = {{"y\r", "Save and quit"}, {"n\r", "Quit without saving"}};
    using Keys = std::vector<std::string>;
    constexpr Uint8 stick_down = 255;
    struct Step {
        Uint8 button;  // stick_down: the stick pushed down instead
        Keys pressed;
        bool picked;
        std::string label;  // of the choice picked afterwards
    };
    const struct {
        const char* name;
        Asking asking;
        std::vector<Step> steps;
    } cases[] = {
        {"title",
         {Waiting::choice, menu},
         {{SDL_CONTROLLER_BUTTON_A, {"1"}, false, "New game"},
          {SDL_CONTROLLER_BUTTON_DPAD_DOWN, {}, true, "Resume"},
          {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, {}, true, "Story"},
          {SDL_CONTROLLER_BUTTON_START, {"3"}, false, "Story"},
          {stick_down, {}, true, "Quit"},
          {SDL_CONTROLLER_BUTTON_DPAD_DOWN, {}, true, "New game"},  // round to the first
          {SDL_CONTROLLER_BUTTON_DPAD_UP, {}, true, "Quit"},        // and back to the last
          {SDL_CONTROLLER_BUTTON_DPAD_LEFT, {}, true, "Story"},
          {SDL_CONTROLLER_BUTTON_BACK, {}, false, "Story"},  // nothing else at a menu
          {SDL_CONTROLLER_BUTTON_B, {}, false, "Story"}}},
        {"save question",
         {Waiting::choice, question},
         {{SDL_CONTROLLER_BUTTON_DPAD_DOWN, {}, true, "Quit without saving"},
          {SDL_CONTROLLER_BUTTON_DPAD_DOWN, {}, true, "Save and quit"},
          {SDL_CONTROLLER_BUTTON_A, {"y", key::enter}, false, "Save and quit"}}},
        {"play",
         {Waiting::play, {}},
         {{SDL_CONTROLLER_BUTTON_A, {" "}, false, ""},
          {SDL_CONTROLLER_BUTTON_DPAD_DOWN, {key::down}, false, ""},
          {stick_down, {key::down}, false, ""},
          {SDL_CONTROLLER_BUTTON_BACK, {"q"}, false, ""},
          {SDL_CONTROLLER_BUTTON_B, {}, false, ""}}},
        {"any key", {Waiting::key, {}}, {{SDL_CONTROLLER_BUTTON_A, {" "}, false, ""}}},
        {"line",
         {Waiting::line, {}},
         {{SDL_CONTROLLER_BUTTON_A, {key::enter}, false, ""}, {SDL_CONTROLLER_BUTTON_START, {"p"}, false, ""}}},
        {"choice without choices", {Waiting::choice, {}}, {{SDL_CONTROLLER_BUTTON_A, {" "}, false, ""}}},
    };
    for (const auto& c : cases) {
        ControllerChoices choices;
        choices.asked({Waiting::choice, question});  // what was asked before is forgotten
        choices.asked(c.asking);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            const ControllerChoices::Press press =
                step.button == stick_down ? choices.stick(key::down) : choices.button(step.button);
            EXPECT_EQ(press.keys, step.pressed) << c.name << ", step " << i;
            EXPECT_EQ(press.picked, step.picked) << c.name << ", step " << i;
            EXPECT_EQ(choices.picked_label(), step.label) << c.name << ", step " << i;
        }
    }
}

// ---------------------------------------------------------------- picture

TEST(WindowPicture, LetterboxIsTheLargestWholeMultipleOf640By480) {
    const struct {
        int width, height;
        PixelRect area;
    } cases[] = {
        {640, 480, {0, 0, 640, 480}},         {800, 600, {80, 60, 640, 480}},
        {1279, 959, {319, 239, 640, 480}},    {1280, 960, {0, 0, 1280, 960}},
        {1920, 1080, {320, 60, 1280, 960}},  // full HD: twice, bars all round
        {1280, 1024, {0, 32, 1280, 960}},     {2560, 1440, {320, 0, 1920, 1440}},
        {3840, 2160, {640, 120, 2560, 1920}}, {640, 2000, {0, 760, 640, 480}},  // a tall window: bars above and below
        {400, 300, {0, 0, 400, 300}},                                           // below 640 x 480: the largest 4:3 area
        {600, 200, {167, 0, 266, 199}},       {0, 0, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(letterbox(c.width, c.height), c.area) << c.width << " x " << c.height;
    }
}

TEST(WindowPicture, AFullScreenFitsWhereNoWholeMultipleFillsThreeQuartersOfIt) {
    const struct {
        int width, height;
        PixelRect area;
    } cases[] = {
        {1366, 768, {171, 0, 1024, 768}},  // once would fill 62 %: the largest 4:3 area
        {1280, 720, {160, 0, 960, 720}},  {1920, 1080, {320, 60, 1280, 960}},  // twice fills 89 %: whole multiples stay
        {1280, 1024, {0, 32, 1280, 960}}, {2560, 1440, {320, 0, 1920, 1440}}, {600, 200, {167, 0, 266, 199}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(full_screen_area(c.width, c.height), c.area) << c.width << " x " << c.height;
    }
}

TEST(WindowPicture, EveryModeShowsAtItsOwnSize) {
    const struct {
        int mode;
        PictureSize size;
    } cases[] = {{12, {640, 480}}, {9, {640, 350}}, {7, {320, 200}}, {0, {640, 400}}};
    for (const auto& c : cases) {
        Screen screen;
        set_screen_mode(screen, c.mode);
        EXPECT_EQ(picture_size(screen), c.size) << "mode " << c.mode;
    }
}

std::vector<std::uint8_t> shown_picture(const Screen& screen) {
    std::vector<std::uint8_t> picture(3, 99);  // whatever was there before goes
    window_picture(screen, picture);
    return picture;
}

TEST(WindowPicture, GraphicsModesShowTheirPixels) {
    for (const int mode : {12, 9, 7}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        Screen screen;
        set_screen_mode(screen, mode);
        const int width = screen.mode->width;
        const int height = screen.mode->height;
        screen.pixel(0, 0) = 1;
        screen.pixel(width - 1, height - 1) = 15;
        screen.pixel(5, 3) = 9;
        screen.cell(2, 2) = {'x', 15, true};  // in graphics modes printing paints pixels; the grid is not shown
        const auto picture = shown_picture(screen);
        ASSERT_EQ(picture.size(), static_cast<std::size_t>(width) * height);
        EXPECT_EQ(picture.front(), 1);
        EXPECT_EQ(picture.back(), 15);
        EXPECT_EQ(picture[static_cast<std::size_t>(3 * width + 5)], 9);
        EXPECT_EQ(std::count(picture.begin(), picture.end(), 0), static_cast<std::ptrdiff_t>(picture.size() - 3));
    }
}

TEST(WindowPicture, ConsoleCellsAreDrawnInTheSixteenLineFontWithACursor) {
    Screen screen;
    set_screen_mode(screen, 0);
    screen.cell(1, 1) = {'A', 14, true};
    screen.cell(25, 80) = {219, 4, true};  // the full block
    screen.cell(13, 40) = {'g', 7, true};
    screen.cell(1, 3) = {'B', 7, false};  // not printed since the last clear: blank
    screen.cursor_row = 10;
    screen.cursor_column = 80;
    screen.text_colour = 14;
    const auto picture = shown_picture(screen);
    ASSERT_EQ(picture.size(), 640u * 400u);
    const auto cell_matches = [&](int row, int column, std::uint8_t glyph, int colour) {
        const auto rows = glyph_rows(glyph, 16);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 8; ++x) {
                const bool on = (rows[static_cast<std::size_t>(y)] & (0x80 >> x)) != 0;
                const std::size_t at = static_cast<std::size_t>((row - 1) * 16 + y) * 640 + (column - 1) * 8 + x;
                if (picture[at] != (on ? colour : 0)) return false;
            }
        }
        return true;
    };
    EXPECT_TRUE(cell_matches(1, 1, 'A', 14));
    EXPECT_TRUE(cell_matches(25, 80, 219, 4));
    EXPECT_TRUE(cell_matches(13, 40, 'g', 7));
    EXPECT_TRUE(cell_matches(1, 2, ' ', 7));
    EXPECT_TRUE(cell_matches(1, 3, ' ', 7));
    // The cursor: the two bottom rows of its cell, in the text colour.
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(picture[static_cast<std::size_t>(9 * 16 + y) * 640 + 79 * 8 + x], y >= 14 ? 14 : 0)
                << y << ", " << x;
        }
    }
    screen.cursor_column = 81;  // just past the row: not drawn, nothing overrun
    EXPECT_EQ(shown_picture(screen)[static_cast<std::size_t>(9 * 16 + 15) * 640 + 79 * 8], 0);
    screen.text.resize(10);  // a grid cut short shows blank where it ends
    EXPECT_TRUE(cell_matches(1, 1, 'A', 14));
    EXPECT_EQ(std::count(picture.begin() + 640 * 16, picture.end(), 4), 8 * 16);
}

TEST(WindowPicture, ChangedRectsCoverEveryChangeInRunsOfRows) {
    const PictureSize size{40, 30};
    struct Dot {
        int x, y;
    };
    const struct {
        const char* change;
        std::vector<Dot> dots;
        std::vector<PixelRect> rects;
    } cases[] = {
        {"nothing", {}, {}},
        {"one pixel", {{7, 5}}, {{7, 5, 1, 1}}},
        {"the corners", {{0, 0}, {39, 29}}, {{0, 0, 1, 1}, {39, 29, 1, 1}}},
        {"a row's ends", {{0, 3}, {39, 3}}, {{0, 3, 40, 1}}},
        {"rows a little apart", {{10, 4}, {2, 9}, {20, 11}}, {{2, 4, 19, 8}}},
        {"rows far apart", {{10, 4}, {12, 20}}, {{10, 4, 1, 1}, {12, 20, 1, 1}}},
    };
    const std::vector<std::uint8_t> before(40 * 30, 3);
    for (const auto& c : cases) {
        std::vector<std::uint8_t> after = before;
        for (const Dot& dot : c.dots) after[static_cast<std::size_t>(dot.y * 40 + dot.x)] = 12;
        EXPECT_EQ(changed_rects(before, after, size), c.rects) << c.change;
    }
    // Pictures of another size than the one given: everything is new.
    EXPECT_EQ(changed_rects(std::vector<std::uint8_t>(5), before, size), (std::vector<PixelRect>{{0, 0, 40, 30}}));
}

constexpr std::array<std::uint32_t, 16> test_colours = {100, 101, 102, 103, 104, 105, 106, 107,
                                                        108, 109, 110, 111, 112, 113, 114, 115};

TEST(WindowPicture, EveryModeFillsTheLetterboxNearestNeighbour) {
    const struct {
        PictureSize picture;
        int window_width, window_height;
    } cases[] = {
        {{640, 480}, 640, 480}, {{640, 480}, 1280, 1024}, {{640, 350}, 1920, 1080},
        {{320, 200}, 800, 600}, {{640, 400}, 1280, 960},  {{640, 350}, 400, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.picture.width) + " x " + std::to_string(c.picture.height) + " in " +
                     std::to_string(c.window_width) + " x " + std::to_string(c.window_height));
        const auto picture = patterned(c.picture);
        const PixelRect area = letterbox(c.window_width, c.window_height);
        TestWindow window(c.window_width, c.window_height);
        const PixelRect drawn = draw_scaled(picture, c.picture, {0, 0, c.picture.width, c.picture.height}, test_colours,
                                            area, window.view());
        EXPECT_EQ(drawn, area);
        // Bars untouched; inside, picture rows and columns in order, each on
        // as many window rows and columns as the stretch gives it, no fewer
        // than one and no more than one extra.
        const double across = static_cast<double>(area.width) / c.picture.width;
        const double down = static_cast<double>(area.height) / c.picture.height;
        bool all_right = true;
        for (int y = 0; y < window.height && all_right; ++y) {
            for (int x = 0; x < window.width && all_right; ++x) {
                const bool inside = x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height;
                if (!inside) {
                    all_right = window.at(x, y) == untouched;
                    continue;
                }
                const int px = static_cast<int>((x - area.x) / across);
                const int py = static_cast<int>((y - area.y) / down);
                const auto shown = window.at(x, y);
                // Exact position up to rounding: the pixel shows a neighbour at most one away.
                bool near = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int qx = std::clamp(px + dx, 0, c.picture.width - 1);
                        const int qy = std::clamp(py + dy, 0, c.picture.height - 1);
                        near =
                            near || shown == test_colours[picture[static_cast<std::size_t>(qy * c.picture.width + qx)]];
                    }
                all_right = near;
            }
        }
        EXPECT_TRUE(all_right);
        if (area.width % c.picture.width == 0 && area.height % c.picture.height == 0) {
            // A whole multiple: every picture pixel is a square block.
            const int scale = area.width / c.picture.width;
            for (int y = 0; y < area.height; ++y)
                for (int x = 0; x < area.width; ++x)
                    ASSERT_EQ(
                        window.at(area.x + x, area.y + y),
                        test_colours[picture[static_cast<std::size_t>((y / scale) * c.picture.width + x / scale)]]);
        }
    }
}

TEST(WindowPicture, DrawingPartsGivesTheSameWindowAsDrawingTheWhole) {
    const PictureSize size{640, 350};
    const auto picture = patterned(size);
    for (const auto& [width, height] : std::vector<std::pair<int, int>>{{1280, 1024}, {700, 500}, {500, 400}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        const PixelRect area = letterbox(width, height);
        TestWindow whole(width, height);
        draw_scaled(picture, size, {0, 0, size.width, size.height}, test_colours, area, whole.view());
        // Tiles of odd sizes, and parts reaching past the picture, drawn one by one.
        TestWindow tiled(width, height);
        for (int y = -5; y < size.height; y += 37)
            for (int x = -3; x < size.width + 10; x += 53)
                draw_scaled(picture, size, {x, y, 53, 37}, test_colours, area, tiled.view());
        EXPECT_TRUE(tiled.pixels == whole.pixels);
        // A part touches only the window pixels it returns.
        TestWindow part(width, height);
        const PixelRect drawn = draw_scaled(picture, size, {100, 200, 3, 2}, test_colours, area, part.view());
        int touched = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (part.at(x, y) != untouched) {
                    ++touched;
                    EXPECT_EQ(part.at(x, y), whole.at(x, y));
                    EXPECT_TRUE(x >= drawn.x && x < drawn.x + drawn.width && y >= drawn.y &&
                                y < drawn.y + drawn.height);
                }
        EXPECT_EQ(touched, drawn.width * drawn.height);
        EXPECT_GT(touched, 0);
    }
    // Nothing to draw: an empty part, a picture shorter than its size.
    TestWindow window(640, 480);
    EXPECT_EQ(draw_scaled(picture, size, {10, 10, 0, 5}, test_colours, {0, 0, 640, 480}, window.view()), PixelRect{});
    EXPECT_EQ(draw_scaled(std::span(picture).first(100), size, {0, 0, 640, 350}, test_colours, {0, 0, 640, 480},
                          window.view()),
              PixelRect{});
}

// ---------------------------------------------------------------- on a display

// The driver tests, run again in a child under a virtual X server.
TEST(WindowDriverXvfb, DriverTestsPassOnAVirtualDisplay) { test::rerun_on_virtual_display("WindowDriverOnDisplay.*"); }

class WindowDriverOnDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::have_display())
            GTEST_SKIP() << test::off_display_reason("WindowDriverXvfb.DriverTestsPassOnAVirtualDisplay");
        std::string error;
        driver_ = make_window_driver("window_test", error);
        ASSERT_NE(driver_, nullptr) << error;
        machine_ = std::make_unique<Machine>(*driver_);
    }
    void TearDown() override {
        if (machine_) driver_->shut_down(*machine_);
    }

    // Polls long enough for the keys pushed to be handed over: the driver
    // hands a program that only polls one key per short grace.
    void poll_a_while() { test::poll_for(*driver_, *machine_, 300); }

    // Polls long enough for a frame to go out: frames are due at most once
    // per display refresh, or later when the one before was slow to draw.
    void show_frame() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
        while (std::chrono::steady_clock::now() < until) driver_->poll(*machine_);
    }

    std::unique_ptr<Driver> driver_;
    std::unique_ptr<Machine> machine_;
};

void push_key(SDL_EventType type, SDL_Keycode keycode, SDL_Scancode scancode, Uint16 modifiers = KMOD_NONE,
              bool repeat = false) {
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.sym = keycode;
    event.key.keysym.scancode = scancode;
    event.key.keysym.mod = modifiers;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

void push_text(const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// A typed letter: its key going down and its text, as SDL sends them.
void push_letter(SDL_Keycode keycode, SDL_Scancode scancode, const char* text, bool repeat = false) {
    push_key(SDL_KEYDOWN, keycode, scancode, KMOD_NONE, repeat);
    push_text(text);
}

TEST_F(WindowDriverOnDisplay, KeysArriveOnceEachInTheOrderPressed) {
    const std::uint64_t before = machine_->keys.presses;
    push_key(SDL_KEYDOWN, SDLK_UP, SDL_SCANCODE_UP);
    push_letter(SDLK_a, SDL_SCANCODE_A, "a");
    // Repeats of keys held down, while the driver still holds keys for the
    // program: they add nothing, so a held key never piles up.
    push_letter(SDLK_a, SDL_SCANCODE_A, "a", true);
    push_key(SDL_KEYDOWN, SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_NONE, true);
    push_text("\xc3\xa9");  // é from an input method
    push_key(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN);
    push_key(SDL_KEYUP, SDLK_RETURN, SDL_SCANCODE_RETURN);
    poll_a_while();
    const std::deque<std::string> expected = {key::up, "a", "\x82", key::enter};
    EXPECT_EQ(machine_->keys.keys, expected);
    EXPECT_EQ(machine_->keys.presses - before, expected.size());

    // Once the driver holds none, a repeat is a key again.
    push_letter(SDLK_a, SDL_SCANCODE_A, "a", true);
    poll_a_while();
    EXPECT_EQ(machine_->keys.keys.back(), "a");
}

TEST_F(WindowDriverOnDisplay, KeysWithoutTextStillGoDown) {
    const std::uint64_t before = machine_->keys.presses;
    push_key(SDL_KEYDOWN, SDLK_F11, SDL_SCANCODE_F11);  // no text follows
    push_key(SDL_KEYDOWN, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT);
    push_key(SDL_KEYUP, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT);  // tapped alone
    push_key(SDL_KEYDOWN, SDLK_LCTRL, SDL_SCANCODE_LCTRL);
    push_key(SDL_KEYDOWN, SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL);  // Ctrl+C types nothing
    push_key(SDL_KEYUP, SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL);
    push_key(SDL_KEYUP, SDLK_LCTRL, SDL_SCANCODE_LCTRL);  // not alone: no second press
    poll_a_while();
    EXPECT_TRUE(machine_->keys.keys.empty());
    EXPECT_EQ(machine_->keys.presses - before, 3u);
}

TEST_F(WindowDriverOnDisplay, AltEnterTogglesFullScreenAndGivesNoKey) {
    const std::uint64_t before = machine_->keys.presses;
    for (int i = 0; i < 2; ++i) {
        push_key(SDL_KEYDOWN, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT);
        push_key(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT);
        push_key(SDL_KEYUP, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT);
        push_key(SDL_KEYUP, SDLK_LALT, SDL_SCANCODE_LALT);
        poll_a_while();
    }
    EXPECT_TRUE(machine_->keys.keys.empty());
    EXPECT_EQ(machine_->keys.presses, before);
}

TEST_F(WindowDriverOnDisplay, F12WritesNumberedScreenshotsAndGivesNoKey) {
    test::ScratchDir scratch;
    set_screen_mode(machine_->screen, 12);
    fill_box(machine_->screen, at(10, 10), at(20, 20), 14);
    push_key(SDL_KEYDOWN, SDLK_F12, SDL_SCANCODE_F12);
    push_key(SDL_KEYUP, SDLK_F12, SDL_SCANCODE_F12);
    poll_a_while();
    push_key(SDL_KEYDOWN, SDLK_F12, SDL_SCANCODE_F12);
    poll_a_while();
    EXPECT_TRUE(std::filesystem::exists("window_test-001.png"));
    EXPECT_TRUE(std::filesystem::exists("window_test-002.png"));
    EXPECT_FALSE(std::filesystem::exists("window_test-003.png"));
    EXPECT_TRUE(machine_->keys.keys.empty());
    EXPECT_EQ(machine_->keys.presses, 0u);
}

TEST_F(WindowDriverOnDisplay, ClosingTheWindowEndsTheProgram) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    EXPECT_THROW(poll_a_while(), ProgramEnd);
    // Whatever the program does next, it ends too.
    EXPECT_THROW(driver_->poll(*machine_), ProgramEnd);
    EXPECT_THROW(driver_->pace(*machine_, 0.01), ProgramEnd);
}

// The window this process has open: SDL numbers windows from 1 as they open.
SDL_Window* the_open_window() {
    for (Uint32 id = 1; id < 10000; ++id)
        if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
    return nullptr;
}

TEST_F(WindowDriverOnDisplay, TheWindowIsTitledAndStartsAsChosen) {
    driver_->shut_down(*machine_);
    std::string error;
    for (const bool full_screen : {false, true}) {
        auto driver = make_window_driver("krz2", error, {"Korvanth: episode 2", full_screen});
        ASSERT_NE(driver, nullptr) << error;
        SDL_Window* window = the_open_window();
        ASSERT_NE(window, nullptr);
        EXPECT_STREQ(SDL_GetWindowTitle(window), "Korvanth: episode 2");
        EXPECT_EQ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP,
                  full_screen);
        Machine machine(*driver);
        driver->shut_down(machine);
    }
    // Without a title of its own the window is named after the program, and
    // the program may name it anew once it knows more.
    auto driver = make_window_driver("grfconv", error);
    ASSERT_NE(driver, nullptr) << error;
    ASSERT_NE(the_open_window(), nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(the_open_window()), "grfconv");
    driver->name_window("Korvanth editor: episode 2");
    EXPECT_STREQ(SDL_GetWindowTitle(the_open_window()), "Korvanth editor: episode 2");
    Machine machine(*driver);
    driver->shut_down(machine);
}

TEST_F(WindowDriverOnDisplay, ThePointerHidesAtRestAndComesBackWhenMoved) {
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    const auto rest = std::chrono::steady_clock::now() + std::chrono::milliseconds(2100);
    while (std::chrono::steady_clock::now() < rest) poll_a_while();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 5;
    ASSERT_EQ(SDL_PushEvent(&motion), 1);
    poll_a_while();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    EXPECT_TRUE(machine_->keys.keys.empty());
    EXPECT_EQ(machine_->keys.presses, 0u);
}

TEST_F(WindowDriverOnDisplay, AGameControllerPressesTheArrowsSpacePAndQ) {
    test::VirtualController controller;
    ASSERT_TRUE(controller.ready()) << SDL_GetError();
    poll_a_while();  // the driver hears it plugged in
    // Each button pressed and let go; only the press is a key.
    for (const auto button :
         {SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_DOWN,
          SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_START,
          SDL_CONTROLLER_BUTTON_BACK, SDL_CONTROLLER_BUTTON_B}) {
        controller.button(button, true);
        poll_a_while();
        controller.button(button, false);
        poll_a_while();
    }
    controller.axis(SDL_CONTROLLER_AXIS_LEFTX, 30000);
    poll_a_while();
    controller.axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    controller.axis(SDL_CONTROLLER_AXIS_LEFTY, 30000);
    poll_a_while();
    const std::deque<std::string> expected = {key::up, key::left, key::down,  key::right, " ",
                                              "p",     "q",       key::right, key::down};
    EXPECT_EQ(machine_->keys.keys, expected);
}

TEST_F(WindowDriverOnDisplay, TheControllersAIsAKeyThatEndsAWait) {
    test::VirtualController controller;
    ASSERT_TRUE(controller.ready()) << SDL_GetError();
    poll_a_while();
    controller.button(SDL_CONTROLLER_BUTTON_A, true);
    wait_key(*machine_);  // returns: the press of A ended it
    controller.button(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_EQ(machine_->keys.keys, std::deque<std::string>{" "});  // and stays queued, as a key does
}

TEST_F(WindowDriverOnDisplay, ShowsEveryModeAndItsChanges) {
    for (const int mode : {12, 9, 7, 0, 12}) {
        set_screen_mode(machine_->screen, mode);
        if (machine_->screen.mode->graphics) {
            draw_line(machine_->screen, at(0, 0), at(machine_->screen.mode->width - 1, 0), 12);
        }
        print_text(machine_->screen, "mode");
        for (int i = 0; i < 3; ++i) {
            driver_->poll(*machine_);
            std::this_thread::sleep_for(std::chrono::milliseconds(17));
        }
    }
    SDL_Window* window = SDL_GetKeyboardFocus();
    if (window != nullptr) SDL_SetWindowSize(window, 500, 900);
    poll_a_while();
    driver_->beep();  // silent, or a tone: never a failure
    SUCCEED();
}

SDL_Window* the_window() {
    for (Uint32 id = 1; id < 100; ++id)
        if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
    return nullptr;
}

// Whether the window's pixels are what drawing the whole screen afresh gives.
::testing::AssertionResult window_shows(SDL_Window* window, const Screen& screen) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) return ::testing::AssertionFailure() << "no surface: " << SDL_GetError();
    if (surface->format->BytesPerPixel != 4) return ::testing::AssertionSuccess() << "not 32 bits a pixel";
    std::array<std::uint32_t, 16> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = SDL_MapRGB(surface->format, screen.palette[i].r, screen.palette[i].g, screen.palette[i].b);
    std::vector<std::uint32_t> expected(static_cast<std::size_t>(surface->w) * surface->h,
                                        SDL_MapRGB(surface->format, 0, 0, 0));
    std::vector<std::uint8_t> picture;
    window_picture(screen, picture);
    const PictureSize size = picture_size(screen);
    draw_scaled(picture, size, {0, 0, size.width, size.height}, colours, letterbox(surface->w, surface->h),
                {expected.data(), surface->w, surface->h, surface->w});
    int wrong = 0;
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) +
                                                                 static_cast<std::ptrdiff_t>(y) * surface->pitch);
        for (int x = 0; x < surface->w; ++x)
            wrong += row[x] != expected[static_cast<std::size_t>(y) * surface->w + x] ? 1 : 0;
    }
    if (wrong == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << wrong << " of " << surface->w << " x " << surface->h
                                         << " window pixels differ";
}

TEST_F(WindowDriverOnDisplay, TheWindowShowsEveryChangeOfTheScreen) {
    SDL_Window* window = the_window();
    ASSERT_NE(window, nullptr);
    const struct {
        const char* step;
        void (*apply)(Screen&);
    } steps[] = {
        {"mode 12 drawn",
         [](Screen& s) {
             set_screen_mode(s, 12);
             fill_box(s, at(100, 100), at(300, 200), 4);
             draw_line(s, at(0, 0), at(639, 479), 14);
         }},
        {"a small box", [](Screen& s) { fill_box(s, at(120, 110), at(130, 115), 2); }},
        {"pixels far apart",
         [](Screen& s) {
             set_pixel(s, at(0, 0), 15);
             set_pixel(s, at(639, 479), 15);
         }},
        {"drawn again unchanged", [](Screen& s) { fill_box(s, at(120, 110), at(130, 115), 2); }},
        {"a palette entry",
         [](Screen& s) {
             const std::array<int, 16> values = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 36};
             set_palette(s, values);
         }},
        {"mode 9",
         [](Screen& s) {
             set_screen_mode(s, 9);
             fill_box(s, at(1, 1), at(50, 349), 9);
         }},
        {"mode 9 changed", [](Screen& s) { set_pixel(s, at(639, 200), 12); }},
        {"mode 7",
         [](Screen& s) {
             set_screen_mode(s, 7);
             draw_box(s, at(0, 0), at(319, 199), 13);
         }},
        {"console",
         [](Screen& s) {
             set_screen_mode(s, 0);
             print_text(s, "Episode?");
         }},
        {"console cursor moved", [](Screen& s) { locate(s, 20, 70); }},
        {"console text", [](Screen& s) { print_text(s, "\xdb\xfe x"); }},
    };
    for (const auto& step : steps) {
        step.apply(machine_->screen);
        show_frame();
        EXPECT_TRUE(window_shows(window, machine_->screen)) << step.step;
    }
    SDL_SetWindowSize(window, 900, 700);
    show_frame();
    EXPECT_TRUE(window_shows(window, machine_->screen)) << "resized";
}

TEST_F(WindowDriverOnDisplay, PacedTicksKeepTheirPeriodAndResynchroniseWhenLate) {
    using namespace std::chrono;
    const double period = 0.05;
    driver_->pace(*machine_, period);  // the first tick sets the beat
    auto start = steady_clock::now();
    driver_->pace(*machine_, period);
    driver_->pace(*machine_, period);
    EXPECT_GE(duration<double>(steady_clock::now() - start).count(), 2 * period - 0.005);

    // Late by several periods: the next tick does not race to catch up.
    std::this_thread::sleep_for(milliseconds(250));
    driver_->pace(*machine_, period);
    start = steady_clock::now();
    driver_->pace(*machine_, period);
    EXPECT_GE(duration<double>(steady_clock::now() - start).count(), period - 0.005);
}

TEST_F(WindowDriverOnDisplay, ClockGivesSecondsSinceMidnight) {
    const double seconds = driver_->clock_seconds();
    EXPECT_GE(seconds, 0.0);
    EXPECT_LT(seconds, 86400.0);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const double expected = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
    // Around midnight the two readings may fall on either side of it.
    if (expected > 5.0 && expected < 86395.0) {
        EXPECT_NEAR(seconds, expected, 2.0);
    }
}

// ---------------------------------------------------------------- manual checks

std::unique_ptr<Driver> open_manual_window(const char* title) {
    std::string error;
    auto driver = make_window_driver(title, error);
    if (driver == nullptr) std::cerr << error << '\n';
    return driver;
}

// A test pattern in each mode (colour bars and an outline on the last pixels);
// every key typed is printed, on screen and on standard output. Esc moves on
// to the next mode, "b" beeps; F12, Alt+Enter and resizing are the driver's.
void show_modes_and_keys(Machine& machine) {
    Screen& screen = machine.screen;
    for (const int mode : {12, 9, 7, 0}) {
        set_screen_mode(screen, mode);
        if (screen.mode->graphics) {
            const int bar = screen.mode->width / 16;
            for (int colour = 0; colour < 16; ++colour)
                fill_box(screen, at(colour * bar, screen.mode->height / 2),
                         at(colour * bar + bar - 1, screen.mode->height - 2), colour);
            draw_box(screen, at(0, 0), at(screen.mode->width - 1, screen.mode->height - 1), 15);
            locate(screen, 2, 2);
        }
        print_line(screen, "Mode " + std::to_string(mode) + ": type; Esc: next mode");
        for (;;) {
            const std::string key = read_key(machine);
            if (key.empty()) continue;
            if (key == key::escape) break;
            if (key == "b") beep(machine);
            const std::string shown = key.size() == 2 ? "0+" + std::to_string(static_cast<unsigned char>(key[1]))
                                                      : std::to_string(static_cast<unsigned char>(key[0]));
            std::cout << "mode " << mode << " key " << shown << std::endl;
            print_text(screen, shown + " ");
        }
    }
    end_program(machine);
}

TEST(WindowDriverManual, DISABLED_ShowsModesAndKeys) {
    if (!test::have_display()) GTEST_SKIP() << "no display";
    auto driver = open_manual_window("window_check");
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(run_on_driver(show_modes_and_keys, *driver).status, exit_ended);
}

// Waits for a key in a read_key loop, as the programs' menus do.
void wait_in_read_key_loop(Machine& machine) {
    set_screen_mode(machine.screen, 12);
    print_line(machine.screen, "Waiting for a key");
    while (read_key(machine).empty()) {}
    end_program(machine);
}

TEST(WindowDriverManual, DISABLED_WaitsForAKey) {
    if (!test::have_display()) GTEST_SKIP() << "no display";
    auto driver = open_manual_window("window_wait");
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(run_on_driver(wait_in_read_key_loop, *driver).status, exit_ended);
}

}  // namespace
}  // namespace krz
