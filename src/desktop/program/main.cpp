// nedOr. No command line arguments are read; everything happens in the program's loop.
#include "desktop/program/program.h"

int main() { return nedor::run_program(); }
