// The standard streams the program can count on. A launcher or a service manager may start
// the game with stdin, stdout or stderr closed: the next file opened (the connection to
// the display) would then take that number, and a line written to stderr would go into
// the X protocol. And a stderr that is a pipe whose reader has gone would end the game by
// SIGPIPE at its first line, instead of the line's exit code.
#pragma once

namespace nedor {

// Files 0, 1 and 2 are made sure open (on /dev/null where one is not), and a write to a
// pipe nobody reads fails with EPIPE instead of ending the program: such a line is lost,
// its exit code stays. Called first, before anything else opens a file.
void keep_standard_streams();

}  // namespace nedor
