#include "common/program_main.h"
#include "editor/menu.h"

int main() { return krz::program_main("krzedit", krz::run_editor); }
