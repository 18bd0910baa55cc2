// nedOr in the browser. The page passes "--record" for tests; nothing else is read.
#include "web/program/web_program.h"

int main(int argc, char** argv) { return nedor::run_web_program(argc, argv); }
