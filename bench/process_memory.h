// The process's own memory as the kernel counts it (/proc/self/status): anonymous
// resident memory (heap, stacks, the driver's buffers; not the mapped libraries) and the
// peak resident set. -1 where the figure cannot be read.
#pragma once

#include <cstdio>
#include <cstring>

namespace nedor::bench {

struct process_memory {
    long rss_anon_kb = -1;
    long hwm_kb = -1;
};

inline process_memory read_process_memory() {
    process_memory m;
    if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            if (std::strncmp(line, "RssAnon:", 8) == 0) std::sscanf(line + 8, "%ld", &m.rss_anon_kb);
            if (std::strncmp(line, "VmHWM:", 6) == 0) std::sscanf(line + 6, "%ld", &m.hwm_kb);
        }
        std::fclose(f);
    }
    return m;
}

}  // namespace nedor::bench
