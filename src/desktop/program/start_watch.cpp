#include "desktop/program/start_watch.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace nedor {

namespace {

// What each step waits for, as the line says it: "nedor: cannot start: waited 20 s for …".
constexpr const char* WAITING_FOR[] = {
    "the display to answer",
    "the OpenGL driver to make the window and its context",
    "the window manager to place the window",
    "the OpenGL driver to set up the graphics",
    "the first frame to be shown",
};
constexpr int STEPS = sizeof WAITING_FOR / sizeof WAITING_FOR[0];

// The lines are made when the watch is armed: the handler writes one and ends the process.
char g_lines[STEPS][160];
int g_lengths[STEPS];
volatile sig_atomic_t g_step = 0;
volatile sig_atomic_t g_done = 0;  // a signal already on its way when the start ended is let go

void on_start_stuck(int) {
    if (g_done != 0) return;
    const char* line = g_lines[g_step];
    int left = g_lengths[g_step];
    while (left > 0) {
        const ssize_t n = write(STDERR_FILENO, line, static_cast<std::size_t>(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        line += n;
        left -= static_cast<int>(n);
    }
    _exit(1);
}

}  // namespace

start_watch::start_watch(unsigned seconds) {
    for (int i = 0; i < STEPS; ++i) {
        const int n = std::snprintf(g_lines[i], sizeof g_lines[i], "nedor: cannot start: waited %u s for %s\n", seconds,
                                    WAITING_FOR[i]);
        g_lengths[i] = n < 0                                     ? 0
                       : n < static_cast<int>(sizeof g_lines[i]) ? n
                                                                 : static_cast<int>(sizeof g_lines[i]) - 1;
    }
    g_step = 0;
    g_done = 0;

    struct sigaction action {};
    action.sa_handler = on_start_stuck;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, nullptr);
    // A parent may have left the signal blocked; the threads the driver makes block every
    // signal, so the main thread is the one that takes it.
    sigset_t alarm_only;
    sigemptyset(&alarm_only);
    sigaddset(&alarm_only, SIGALRM);
    pthread_sigmask(SIG_UNBLOCK, &alarm_only, nullptr);

    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = SIGALRM;
    if (timer_create(CLOCK_MONOTONIC, &event, &timer_) != 0) return;  // no watch: the start goes on unwatched
    itimerspec when{};
    when.it_value.tv_sec = static_cast<time_t>(seconds);
    armed_ = timer_settime(timer_, 0, &when, nullptr) == 0;
    if (!armed_) timer_delete(timer_);
}

start_watch::~start_watch() { finish(); }

void start_watch::waiting_for(start_wait what) { g_step = static_cast<sig_atomic_t>(what); }

void start_watch::finish() {
    g_done = 1;
    if (!armed_) return;
    timer_delete(timer_);
    armed_ = false;
}

}  // namespace nedor
