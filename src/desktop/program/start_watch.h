// The start's watch. The start waits on other programs (the display, the OpenGL driver,
// the window manager) and some of them may never answer: a driver that waits for a thread
// it could not make when memory is short, a display that accepts the connection and says
// nothing. Should the start not reach the end of its first frame within START_SECONDS,
// the program ends with one line on stderr that names what it was waiting for and exit
// code 1. Once the first frame is done (drawn, or not drawn for a window that cannot be
// seen) the watch is over: it never ends a running game.
//
// The window manager's placing is no such step: a player may place the window by hand
// and take all the time they like. Should the watch's time run out there, the line says
// once that the window manager has not shown the window yet, and the start goes on
// waiting; the time spent placing does not count, and the steps after it have what was
// left of START_SECONDS when it began.
//
// The watch is a timer whose signal (SIGALRM) interrupts the main thread wherever it
// waits; it makes no thread and allocates nothing once armed, so it works where memory has
// run out, and the handler only writes a line made beforehand and ends the process. A
// SIGALRM that is not the timer's (another program's, an alarm left by the parent) is
// taken as it would be without the watch: by default it ends the process.
#pragma once

#include <ctime>

namespace nedor {

// 20 s: on a loaded 2-core machine the start takes under a second (the sanitizer build's
// a few), so a start still unfinished after 20 s is stuck, not slow.
constexpr unsigned START_SECONDS = 20;

// What the start waits for, in its order.
enum class start_wait {
    display,      // the display to answer the connection
    window,       // the OpenGL driver to make the window and its context
    placing,      // the window manager to show and place the window: waited for without end
    graphics,     // the OpenGL driver to set up the shader and the glyph texture
    first_frame,  // the first frame to be drawn and shown
};

class start_watch {
public:
    explicit start_watch(unsigned seconds = START_SECONDS);
    start_watch(const start_watch&) = delete;
    start_watch& operator=(const start_watch&) = delete;
    ~start_watch();

    void waiting_for(start_wait what);  // the step the start is in from now on
    void finish();                      // the start is done: the watch ends for good

private:
    timer_t timer_{};
    bool armed_ = false;
    timespec left_at_placing_{};  // the watch's time left when the placing began
};

}  // namespace nedor
