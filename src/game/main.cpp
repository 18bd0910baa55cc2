// nedOr. No command line arguments are read; everything happens in the program's loop.
#include "game/program.h"

int main() { return nedor::run_program(); }
