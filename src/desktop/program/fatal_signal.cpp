#include "desktop/program/fatal_signal.h"

#include <fcntl.h>
#include <signal.h>
#include <ucontext.h>
#include <unistd.h>
#include <unwind.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "desktop/helpers/fatal_signal_line.h"

namespace nedor {

namespace {

constexpr int FATAL_SIGNALS[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// The handler's own stack, so that a stack overflow can still be reported.
alignas(16) char g_alternate_stack[64 * 1024];

// The address of the instruction that faulted, from the interrupted context; 0 where this
// machine's context is not known here.
std::uintptr_t faulting_code(const void* context) {
    const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
    return static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__i386__)
    return static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_EIP]);
#elif defined(__aarch64__)
    return static_cast<std::uintptr_t>(uc->uc_mcontext.pc);
#else
    (void)uc;
    return 0;
#endif
}

// Where each address lies, read line by line from /proc/self/maps with a buffer on the
// stack.
void find_code(const std::uintptr_t* addresses, std::size_t count, code_place* places) {
    const int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    std::size_t found = 0;
    auto take_line = [&](const char* line, std::size_t length) {
        for (std::size_t i = 0; i < count; ++i)
            if (!places[i].known && maps_line_holds(line, length, addresses[i], places[i])) ++found;
    };
    char buffer[4096];
    std::size_t held = 0;
    bool skipping = false;  // inside a line longer than the buffer
    while (found < count) {
        const ssize_t got = read(fd, buffer + held, sizeof buffer - held);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        held += static_cast<std::size_t>(got);
        std::size_t start = 0;
        for (std::size_t i = 0; i < held; ++i) {
            if (buffer[i] != '\n') continue;
            if (!skipping) take_line(buffer + start, i - start);
            skipping = false;
            start = i + 1;
        }
        std::memmove(buffer, buffer + start, held - start);
        held -= start;
        if (held == sizeof buffer) {
            held = 0;
            skipping = true;
        }
    }
    if (held > 0 && !skipping) take_line(buffer, held);
    close(fd);
}

// The callers of the interrupted code, from the unwinder. Its first frames are the
// handler's own and the signal's; the walk starts after the interrupted instruction.
struct frame_walk {
    std::uintptr_t interrupted;
    std::uintptr_t* addresses;
    std::size_t count;
    std::size_t capacity;
    bool started;
};

_Unwind_Reason_Code on_frame(_Unwind_Context* context, void* data) {
    frame_walk& walk = *static_cast<frame_walk*>(data);
    int before_instruction = 0;
    const std::uintptr_t ip = _Unwind_GetIPInfo(context, &before_instruction);
    if (!walk.started) {
        walk.started = ip == walk.interrupted;
        return _URC_NO_REASON;
    }
    if (ip == 0) return _URC_END_OF_STACK;
    // A return address: the call is the instruction before it.
    walk.addresses[walk.count++] = before_instruction != 0 ? ip : ip - 1;
    return walk.count < walk.capacity ? _URC_NO_REASON : _URC_END_OF_STACK;
}

void write_all(const char* text, std::size_t size) {
    while (size > 0) {
        const ssize_t n = write(STDERR_FILENO, text, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text += n;
        size -= static_cast<std::size_t>(n);
    }
}

// Should the walk over the callers ever stick (the unwinder takes the loader's lock), an
// alarm ends it: the line made from the interrupted instruction alone is written, and the
// signal ends the process as it would have.
constexpr unsigned WALK_SECONDS = 2;
volatile sig_atomic_t g_fatal_signal = 0;
char g_fallback_line[256];
std::size_t g_fallback_length = 0;

void on_walk_stuck(int) {
    write_all(g_fallback_line, g_fallback_length);
    raise(g_fatal_signal);
}

void (*g_explained)() = nullptr;

// Runs with the default action already back (SA_RESETHAND) and the signal not blocked
// (SA_NODEFER), so the raise at the end ends the process at once, as the signal would have.
void on_fatal_signal(int signal, siginfo_t* info, void* context) {
    const int saved_errno = errno;
    if (g_explained != nullptr) g_explained();
    signal_source source = signal_source::fault;
    if (info != nullptr && info->si_code <= 0)
        source = info->si_pid == getpid() ? signal_source::self_raised : signal_source::sent;
    const long sender = info != nullptr ? static_cast<long>(info->si_pid) : 0;

    constexpr std::size_t MOST_FRAMES = 32;
    std::uintptr_t addresses[MOST_FRAMES];
    code_place places[MOST_FRAMES];
    std::size_t count = 0;
    if (source != signal_source::sent && (addresses[0] = faulting_code(context)) != 0) {
        count = 1;
        find_code(addresses, 1, places);
    }
    // Code of the C or C++ run time failed on its caller's behalf: the callers tell whose.
    if (count == 1 && in_runtime(places[0])) {
        g_fatal_signal = signal;
        g_fallback_length =
            fatal_signal_line(signal, source, sender, places, count, g_fallback_line, sizeof g_fallback_line);
        struct sigaction stuck {};
        stuck.sa_handler = on_walk_stuck;
        sigemptyset(&stuck.sa_mask);
        sigaction(SIGALRM, &stuck, nullptr);
        alarm(WALK_SECONDS);
        frame_walk walk{addresses[0], addresses + 1, 0, MOST_FRAMES - 1, false};
        _Unwind_Backtrace(on_frame, &walk);
        alarm(0);
        count += walk.count;
        find_code(addresses + 1, walk.count, places + 1);
    }
    char line[256];
    write_all(line, fatal_signal_line(signal, source, sender, places, count, line, sizeof line));
    errno = saved_errno;
    raise(signal);
}

}  // namespace

void report_fatal_signals(void (*explained)()) {
    g_explained = explained;
    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0) {
        stack_t ours{};
        ours.ss_sp = g_alternate_stack;
        ours.ss_size = sizeof g_alternate_stack;
        sigaltstack(&ours, nullptr);
    }
    for (const int signal : FATAL_SIGNALS) {
        struct sigaction action {};
        if (sigaction(signal, nullptr, &action) != 0) continue;
        if ((action.sa_flags & SA_SIGINFO) != 0 || action.sa_handler != SIG_DFL) continue;  // someone else's
        struct sigaction ours {};
        ours.sa_sigaction = on_fatal_signal;
        sigemptyset(&ours.sa_mask);
        ours.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND | SA_NODEFER;
        sigaction(signal, &ours, nullptr);
    }
}

}  // namespace nedor
