// The web program: start-up in the browser and the loop of animation frames (see
// web_program.cpp). Returns only on a start-up failure, which the page shows.
#pragma once

namespace nedor {

int run_web_program(int argc, char** argv);

}  // namespace nedor
