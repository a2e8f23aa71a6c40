// SPDX-License-Identifier: GPL-3.0-or-later
#include "converter/converter.h"
#include "machine/program_main.h"

namespace {

// Hands the converter's entry point, run_converter, to the start-up code in program_main together
// with the program's name, title and usage text; whatever program_main returns becomes the exit
// status.
constexpr krz::ProgramInfo info{"grfconv", "Korvanth picture converter",
                                "Usage: grfconv\n"
                                "The Korvanth picture converter: turns a GIF87a picture of the current folder\n"
                                "into an image file. It asks for the GIF's name (without .gif) and the output\n"
                                "name, shows the picture over a ruler and asks for the rectangle to keep, then\n"
                                "writes NAME.grf and NAME.siz. Answers are typed and ended with Enter.\n"};

}  // namespace

// argc and argv pass through unread, so no option is handled here.
int main(int argc, char** argv) { return krz::program_main(info, krz::converter::run_converter, argc, argv); }
