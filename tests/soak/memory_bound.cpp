/*
 * Limits the process's address space and installs a handler that ends the program with a message
 * when `operator new` cannot get memory. `bound_memory` stores what the message needs in globals,
 * because a new handler takes no arguments. If the limit cannot be read or set, it returns without
 * installing the handler.
 */
#include "memory_bound.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// The test is nested because a compiler without `__has_feature` could not parse it in a single
// condition.
#define NEDOR_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define NEDOR_UNDER_ASAN 1
#endif

namespace nedor {

#ifndef NEDOR_UNDER_ASAN
namespace {

std::size_t g_mebibytes = 0;
// Only the pointer is kept, so the caller's string must last as long as the program.
const char* g_program = "";
const char* (*g_where)() = nullptr;

// The refused allocation: one line, and the run ends. Nothing here allocates.
void out_of_bound() {
    char line[320];
    const int n =
        std::snprintf(line, sizeof line, "%s: more than its %zu MiB of memory taken%s%s: a step keeps taking memory\n",
                      g_program, g_mebibytes, g_where != nullptr ? " in " : "", g_where != nullptr ? g_where() : "");
    if (n > 0) {
        // `snprintf` returns the full length even when it cuts the text: for 400 characters, 319
        // are written.
        const ssize_t written =
            write(STDERR_FILENO, line, static_cast<std::size_t>(n) < sizeof line ? n : sizeof line - 1);
        (void)written;
    }
    // Returning would make `operator new` try again. `_Exit` skips destructors and exit handlers,
    // which might allocate.
    std::_Exit(1);
}

}  // namespace
#endif

void bound_memory(std::size_t mebibytes, const char* program, const char* (*where)()) {
#ifndef NEDOR_UNDER_ASAN
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0) return;
    const rlim_t wanted = static_cast<rlim_t>(mebibytes) << 20;
    // A tighter bound set from outside stands; an unprivileged process cannot go above
    // its hard limit.
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > wanted) limit.rlim_cur = wanted;
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_cur > limit.rlim_max) limit.rlim_cur = limit.rlim_max;
    if (setrlimit(RLIMIT_AS, &limit) != 0) return;
    // Taken from the limit in force, not the request: asking for 512 under a hard limit of 256 MiB
    // reports 256.
    g_mebibytes = static_cast<std::size_t>(limit.rlim_cur >> 20);
    g_program = program;
    g_where = where;
    std::set_new_handler(out_of_bound);
#else
    (void)mebibytes;
    (void)program;
    (void)where;
#endif
}

}  // namespace nedor
