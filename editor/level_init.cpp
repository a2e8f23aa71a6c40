#include "editor/level_init.h"

#include <string>

#include "common/files.h"
#include "common/input.h"

namespace krz {

void initialise_episode_levels(Machine& machine, const EditorState& state) {
    Screen& screen = machine.screen;
    clear_screen(screen);
    print_text(screen, "Episode: ");
    print_number(screen, state.episode);
    new_line(screen);
    const std::string answer = input_line(
        machine, "This will clear the entire episode level file... Are you sure?:(y/n): ", false, false,
        InputForm::entry);
    if (answer != "y") return;

    const std::string level_file = level_file_name(state.episode);
    for (int room = 1; room <= room_count; ++room) {
        clear_screen(screen);
        print_text(screen, "Level  : ");
        print_number(screen, room);
        print_line(screen, "...initialized");
        RecordFile file = open_records(level_file);
        for (int row = 1; row <= room_rows; ++row) {
            for (int column = 1; column <= room_columns; ++column) {
                write_record_single(file, record_number(room, row, column), 0.0f);
            }
        }
        close_file(file);
    }
}

}  // namespace krz
