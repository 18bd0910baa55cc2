/* Preloaded into the game by the start-stall test: the OpenGL extension loader's start, the
 * first call of the graphics set-up (glewInit), never returns, as a driver stuck while it
 * sets up the graphics would not. */
#include <unistd.h>

unsigned int glewInit(void) {
    for (;;) pause();
}
