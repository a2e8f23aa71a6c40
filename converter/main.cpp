#include "common/program_main.h"
#include "converter/converter.h"

int main() { return krz::program_main("grfconv", krz::run_converter); }
