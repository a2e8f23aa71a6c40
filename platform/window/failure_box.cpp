// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window/failure_box.h"

#include <SDL2/SDL.h>
#include <unistd.h>

namespace krz {

namespace {

// Callable before SDL_Init and after SDL_Quit; it blocks until dismissed.
// Where no display can be had it just fails: standard error has the line.
void show_sdl_box(const std::string& title, const std::string& text) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr);
}

}  // namespace

bool started_without_terminal() { return ::isatty(STDIN_FILENO) == 0 && ::isatty(STDERR_FILENO) == 0; }

void show_failure_box(std::string_view program_name, std::string_view line) {
    show_failure_box(program_name, line, started_without_terminal(), show_sdl_box);
}

void show_failure_box(std::string_view program_name, std::string_view line, bool without_terminal,
                      FailureBoxShow show) {
    if (!without_terminal || line.empty()) return;
    show("Korvanth", std::string(program_name) + ": " + std::string(line));
}

}  // namespace krz
