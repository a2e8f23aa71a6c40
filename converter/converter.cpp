// SPDX-License-Identifier: GPL-3.0-or-later
#include "converter/converter.h"

#include "converter/converter_items.h"
#include "converter/crop_dialogue.h"
#include "converter/gif_reader.h"
#include "machine/machine.h"
#include "machine/screen.h"

namespace krz::converter {

// Runs one conversion from start to finish over a single ConverterItems, which carries the names,
// crop values, capture and reader state between the steps. The last step ends the program, so
// control does not come back.
void run_converter(Machine& machine) {
    ConverterItems items;
    clear_screen(machine.screen);
    gif::reset_reader(items.reader);
    ask_file_names(machine, items);
    locate(machine.screen, 3, 1);
    read_gif(machine, items.reader, items.gif_file_name);
    ask_crop_rectangle(machine, items);
    capture_and_save(machine, items);
    view_and_finish(machine, items);
}

}  // namespace krz::converter
