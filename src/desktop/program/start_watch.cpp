#include "desktop/program/start_watch.h"

#include <fcntl.h>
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
constexpr int PLACING = static_cast<int>(start_wait::placing);

// The lines are made when the watch is armed: the handler writes one and ends the process,
// or, in the placing, writes the placing's line once and lets the start wait on.
char g_lines[STEPS][160];
int g_lengths[STEPS];
char g_placing_line[160];
int g_placing_length = 0;
volatile sig_atomic_t g_step = 0;
volatile sig_atomic_t g_done = 0;           // a signal already on its way when the start ended is let go
volatile sig_atomic_t g_placing_said = 0;   // the placing's line is written once
volatile sig_atomic_t g_alarm_ignored = 0;  // the parent left SIGALRM ignored
// Where the lines go: stderr as it was when the watch began. The start may lend file 2
// to something else for a moment (the display's refusal is heard through it).
int g_stderr = STDERR_FILENO;

int made(int n, std::size_t size) { return n < 0 ? 0 : n < static_cast<int>(size) ? n : static_cast<int>(size) - 1; }

void write_line(const char* line, int left) {
    while (left > 0) {
        const ssize_t n = write(g_stderr, line, static_cast<std::size_t>(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        line += n;
        left -= static_cast<int>(n);
    }
}

void on_alarm(int, siginfo_t* info, void*) {
    if (info == nullptr || info->si_code != SI_TIMER) {
        // Not the watch's: as it would be taken without the watch.
        if (g_alarm_ignored != 0) return;
        struct sigaction fallback {};
        fallback.sa_handler = SIG_DFL;
        sigemptyset(&fallback.sa_mask);
        sigaction(SIGALRM, &fallback, nullptr);
        raise(SIGALRM);  // delivered as the handler returns
        return;
    }
    if (g_done != 0) return;
    const int step = g_step;
    if (step == PLACING) {
        if (g_placing_said == 0) write_line(g_placing_line, g_placing_length);
        g_placing_said = 1;
        return;
    }
    write_line(g_lines[step], g_lengths[step]);
    _exit(1);
}

}  // namespace

start_watch::start_watch(unsigned seconds) {
    for (int i = 0; i < STEPS; ++i)
        g_lengths[i] = made(std::snprintf(g_lines[i], sizeof g_lines[i], "nedor: cannot start: waited %u s for %s\n",
                                          seconds, WAITING_FOR[i]),
                            sizeof g_lines[i]);
    g_placing_length = made(std::snprintf(g_placing_line, sizeof g_placing_line,
                                          "nedor: the window manager has not shown the window after %u s; the "
                                          "game goes on waiting for it\n",
                                          seconds),
                            sizeof g_placing_line);
    g_step = 0;
    g_done = 0;
    g_placing_said = 0;
    if (g_stderr == STDERR_FILENO) {
        const int kept = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
        if (kept >= 0) g_stderr = kept;
    }

    struct sigaction action {};
    action.sa_sigaction = on_alarm;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    struct sigaction before {};
    sigaction(SIGALRM, &action, &before);
    g_alarm_ignored = (before.sa_flags & SA_SIGINFO) == 0 && before.sa_handler == SIG_IGN ? 1 : 0;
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

void start_watch::waiting_for(start_wait what) {
    const int step = static_cast<int>(what);
    if (armed_ && step == PLACING && g_step != PLACING) {
        itimerspec now{};
        timer_gettime(timer_, &now);
        left_at_placing_ = now.it_value;  // zero if it has run out already
    }
    if (armed_ && step != PLACING && g_step == PLACING) {
        // The placing took what time it took: the next steps have what was left before it.
        itimerspec when{};
        when.it_value = left_at_placing_;
        if (when.it_value.tv_sec == 0 && when.it_value.tv_nsec == 0) when.it_value.tv_nsec = 1;
        timer_settime(timer_, 0, &when, nullptr);  // before the step changes: the old time no longer runs
    }
    g_step = static_cast<sig_atomic_t>(step);
}

void start_watch::finish() {
    g_done = 1;
    if (!armed_) return;
    timer_delete(timer_);
    armed_ = false;
}

}  // namespace nedor
