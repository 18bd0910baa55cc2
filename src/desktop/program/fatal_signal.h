// A fatal signal (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT) ends the program with one line
// of ours on stderr that names the signal and, where the faulting code is the OpenGL
// driver's, says that the driver failed (desktop/helpers/fatal_signal_line.h); then the signal ends
// the process as it would have without us (the default action is restored and the signal
// raised again), so the exit status and any core dump are the usual ones. Only signals
// whose action is still the default are taken: handlers installed before ours (the
// sanitizers' in the sanitizer build) stay, and so does an alternate signal stack.
#pragma once

namespace nedor {

// `explained`, when given, is asked first at every fatal signal: a fault that another
// cause explains better (the OpenGL driver reading the reply of a display that has just
// gone away) may end the process there with that cause's own line. It must be safe in a
// signal handler, and it returns when it does not explain the signal.
void report_fatal_signals(void (*explained)() = nullptr);

}  // namespace nedor
