// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/story.h"

#include <array>
#include <string_view>

#include "game/episode_texts.h"
#include "machine/keyboard.h"

namespace krz::game {

namespace {

// Prints the story and directions of an episode, then its closing list, on two full screens that
// each hold until a key arrives. Both screens take their wording from one EpisodeTexts, chosen
// once from game.episode, and lay it out top to bottom with the screen's shared cursor and text
// colour. Position therefore comes from the order and number of the lines printed, and a colour
// lasts until the next change.
void blank_lines(Screen& screen, int count) {
    for (int i = 0; i < count; ++i) new_line(screen);
}

struct StoryPicture {
    Picture picture;
    // Fixed screen coordinates: adding or dropping a printed line moves the text but leaves the
    // pictures where they are.
    int x;
    int y;
};

// XORed over the text, in this order; the exit lies on the rows of the directions.
constexpr std::array<StoryPicture, 7> story_pictures = {{
    {Picture::krzkeys1, 250, 230},
    {Picture::tanke, 130, 240},
    {Picture::tbot02, 450, 265},
    {Picture::key01, 510, 265},
    {Picture::sqwall01, 130, 290},
    {Picture::exit01, 540, 160},
    {Picture::door_p, 70, 265},
}};

void show_story_screen(Game& game, const EpisodeTexts& texts) {
    Screen& screen = game.screen;
    set_text_color(screen, 14);
    clear_screen(screen);
    print_line(screen, " This is the story...");
    set_text_color(screen, 10);
    blank_lines(screen, 1);
    print_line(screen, texts.story[0]);
    print_line(screen, texts.story[1]);
    print_line(screen, texts.story[2]);
    blank_lines(screen, 1);
    print_line(screen, texts.story[3]);
    blank_lines(screen, 1);
    set_text_color(screen, 14);
    print_line(screen, " Directions: ");
    blank_lines(screen, 1);
    set_text_color(screen, 11);
    print_line(screen, " Use your Arrow Keys to control movement and your space bar to stop.");
    print_line(screen, " Press the Q key to quit and save the game (save optional).");
    print_line(screen, texts.direction_3);
    print_line(screen, " Pressing the S key toggles your speed. You have no weapon.");
    blank_lines(screen, 6);  // room for the pictures
    // Drawing does not replace the blank lines: the cursor still has to be moved past the pictures
    // by printing.
    for (const StoryPicture& shown : story_pictures) put_picture(game, shown.picture, shown.x, shown.y, Action::Xor);
    set_text_color(screen, 9);
    blank_lines(screen, 3);
    print_line(screen, " Beware: The keys are protected by EVIL Orbs that guard the Labyrinth,");
    print_line(screen, " these Orbs are busy building the labyrinth and your presence is annoying");
    print_line(screen, " to them... They will stop at nothing to get to you! (even demolish walls.)");
    print_line(screen, " Also beware that some of the older block walls are jagged and your treads ");
    print_line(screen, " may get caught!");
    wait_key(game.machine);
}

void show_closing_screen(Game& game, const EpisodeTexts& texts) {
    Screen& screen = game.screen;
    clear_screen(screen);
    blank_lines(screen, 3);
    set_text_color(screen, 13);
    blank_lines(screen, 2);
    print_line(screen, texts.closing_heading);  // row 6
    blank_lines(screen, 9);                     // rows 7 to 15
    // Not reset afterwards, so the title screen prints its episode line in this colour when the
    // story returns to it.
    set_text_color(screen, 11);
    for (int i = 0; i < texts.closing_list_length; ++i) {
        // The gap goes between entries only: three entries take rows 16, 18 and 20, and a length
        // of 0 prints nothing.
        if (i > 0) blank_lines(screen, 1);
        print_line(screen, texts.closing_list[static_cast<std::size_t>(i)]);  // rows 16, 18, 20
    }
    wait_key(game.machine);
}

}  // namespace

void show_story(Game& game) {
    const EpisodeTexts& texts = episode_texts(game.episode);
    // Told once for both screens, since the driver keeps it until told otherwise.
    asks(game.machine, Waiting::key);
    show_story_screen(game, texts);
    show_closing_screen(game, texts);
}

}  // namespace krz::game
