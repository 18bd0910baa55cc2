// nedor_planted_fault KIND: the real program, with a fault planted in its first drawn
// frame, for the test of the line a fatal signal prints, or its start stopped, for the
// test of the start's watch. KIND is one of
//   driver  the OpenGL driver reads an image from an address that holds nothing (SIGSEGV
//           inside the driver's pixel conversion)
//   ours    our own code writes through a null pointer (SIGSEGV)
//   bus     our own code reads a mapped file past its end (SIGBUS)
//   fpe     an integer division by zero (SIGFPE)
//   ill     a trap instruction (SIGILL)
//   abort   abort() (SIGABRT)
//   stall   the start stops for good just before the first frame
#include <GL/glew.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "desktop/program/program.h"

namespace {

volatile int g_sink;

[[noreturn]] void unexpected_survival(const char* kind) {
    std::fprintf(stderr, "nedor_planted_fault: the %s fault did not end the program\n", kind);
    std::_Exit(3);
}

void driver_fault() {
    // Float pixels into an 8-bit texture: the driver converts them itself, reading from a
    // pointer to a page that is not mapped.
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_RGBA, GL_FLOAT, reinterpret_cast<const void*>(4096));
    glFinish();
}

void bus_fault() {
    char path[] = "/tmp/nedor-planted-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0 || ftruncate(fd, 4096) != 0) unexpected_survival("bus (no file to map)");
    auto* page = static_cast<volatile char*>(mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0));
    unlink(path);
    if (page == MAP_FAILED || ftruncate(fd, 0) != 0) unexpected_survival("bus (no mapping)");
    g_sink = page[0];
}

struct planter final : nedor::frame_watcher {
    std::string kind;
    void started(std::uint32_t) override {
        if (kind != "stall") return;
        for (;;) pause();
    }
    void frame_done(const nedor::frame_report& report) override {
        if (!report.drawn) return;
        if (kind == "driver") {
            driver_fault();
        } else if (kind == "ours") {
            *static_cast<volatile int*>(nullptr) = 1;
        } else if (kind == "bus") {
            bus_fault();
        } else if (kind == "fpe") {
            volatile int numerator = 1, zero = 0;  // both unknown: a real division
            g_sink = numerator / zero;
        } else if (kind == "ill") {
            __builtin_trap();
        } else if (kind == "abort") {
            std::abort();
        }
        unexpected_survival(kind.c_str());
    }
};

}  // namespace

int main(int argc, char** argv) {
    const char* kinds[] = {"driver", "ours", "bus", "fpe", "ill", "abort", "stall"};
    bool known = false;
    for (const char* k : kinds) known = known || (argc == 2 && std::strcmp(argv[1], k) == 0);
    if (!known) {
        std::fprintf(stderr, "usage: nedor_planted_fault driver|ours|bus|fpe|ill|abort|stall\n");
        return 2;
    }
    planter plant;
    plant.kind = argv[1];
    return nedor::run_program(&plant);
}
