#include "desktop/program/standard_streams.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace nedor {

void keep_standard_streams() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened < 0 || opened == fd) continue;  // the lowest free number: the files below it are open
        dup2(opened, fd);
        close(opened);
    }
    // The display's socket fails the same way (EPIPE) when the server has gone, and Xlib
    // then ends the game with its line (desktop/window/window.cpp).
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}

}  // namespace nedor
