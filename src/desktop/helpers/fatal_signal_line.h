// The one line the program prints when a fatal signal ends it: which signal, where the
// faulting code lies (read from the process's own memory map), and, when that code is the
// OpenGL driver's, that the driver failed, which it most often does when memory runs out.
// Everything here is safe inside a signal handler: fixed buffers, no allocation, no locks,
// no locale.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nedor {

// Where an address of code lies, as the memory map tells.
struct code_place {
    bool known = false;       // some mapping holds the address
    bool executable = false;  // the mapping holds code
    bool generated = false;   // an executable mapping of no file: code made at run time
    char object[96] = {};     // the file's last path component, possibly cut short
};

// Whether one line of /proc/self/maps ("start-end perms offset dev inode   path", without
// its newline) holds `address`; if so, fills `place`.
bool maps_line_holds(const char* line, std::size_t length, std::uintptr_t address, code_place& place);

// Whether a shared object of this name belongs to the OpenGL driver stack (the GL
// dispatch libraries, the DRI and gallium drivers, and the compiler they generate code with).
bool is_driver_object(const char* name);

// Whether code there is the OpenGL driver's: a driver object, or code generated at run time
// (the only code this program generates is the driver's).
bool in_driver(const code_place& place);

// Whether code there is the C or C++ run-time library's (libc, libstdc++, libgcc_s, libm,
// the dynamic loader): abort(), memcpy() and the like, which fail on their caller's behalf.
bool in_runtime(const code_place& place);

// Of the frames of the failing thread, innermost first (the faulting instruction, then the
// callers): the one that tells where the failure came from, the first outside the run-time
// library; the innermost when every frame is the run time's; `count` when there is none.
std::size_t deciding_frame(const code_place* frames, std::size_t count);

// Why the signal came, as its siginfo says.
enum class signal_source {
    fault,        // the program's own code faulted (si_code > 0)
    self_raised,  // the program raised it (abort, raise)
    sent,         // another process sent it
};

// The line, newline included, into `out` (cut to `capacity`); returns its length. `frames`
// are the failing thread's, innermost first (none for a signal that was sent):
//   "nedor: fatal signal SIGSEGV (segmentation fault) in swrast_dri.so: the OpenGL driver
//    failed, often from lack of memory"
//   "nedor: fatal signal SIGFPE (arithmetic fault) in nedor"
//   "nedor: fatal signal SIGABRT (aborted) in libLLVM-15.so.1: the OpenGL driver failed, ..."
//   "nedor: fatal signal SIGSEGV (segmentation fault) sent by process 4242"
std::size_t fatal_signal_line(int signal, signal_source source, long sender, const code_place* frames,
                              std::size_t count, char* out, std::size_t capacity);

}  // namespace nedor
