// The line a fatal signal prints: reading the memory map, telling the OpenGL driver's code
// and the C run time's apart, which frame decides, and the words of the line.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "desktop/helpers/fatal_signal_line.h"

namespace nedor {
namespace {

// Checks the steps from a raw address to the printed line: a line of the memory map is matched
// with the address and fills a code_place, the place is told to be the driver's, the run time's or
// neither, one frame is chosen from a list, and the words are written into a caller's buffer. The
// tests of the later steps build their places with named and generated_code, so they don't depend
// on the reading of the map. read_place is for lines that should match; a mismatch is recorded as
// a failure, but the place is still returned and the test goes on.
code_place read_place(const char* line, std::uintptr_t address) {
    code_place place;
    EXPECT_TRUE(maps_line_holds(line, std::strlen(line), address, place)) << line;
    return place;
}

// The range holds its start but not its end: 0x7f7597000000 is refused, and so is 0x7f75965fffff,
// one below the start. The object is the last part of the path, without its directories.
TEST(MapsLine, FindsTheMappingThatHoldsAnAddress) {
    const char* driver =
        "7f7596600000-7f7597000000 r-xp 00012000 08:01 1234567                    "
        "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so";
    const code_place place = read_place(driver, 0x7f7596ccfc01);
    EXPECT_TRUE(place.known);
    EXPECT_TRUE(place.executable);
    EXPECT_FALSE(place.generated);
    EXPECT_STREQ(place.object, "swrast_dri.so");

    // Used for two misses in a row: a line that doesn't hold the address must leave the place
    // unknown, so the same place can be tried against line after line.
    code_place untouched;
    EXPECT_FALSE(maps_line_holds(driver, std::strlen(driver), 0x7f7597000000, untouched)) << "the end is outside";
    EXPECT_FALSE(maps_line_holds(driver, std::strlen(driver), 0x7f75965fffff, untouched));
    EXPECT_FALSE(untouched.known);
}

// Generated means both executable and without a name. The heap fails on both counts and keeps its
// bracketed name as the object; the unnamed rw-p mapping fails on the first, and its address is
// the very start of the range.
TEST(MapsLine, TellsGeneratedCodeAndDataApart) {
    const code_place jit = read_place("7f0000000000-7f0000010000 r-xp 00000000 00:00 0 ", 0x7f0000000100);
    EXPECT_TRUE(jit.executable);
    EXPECT_TRUE(jit.generated) << "executable and of no file: code made at run time";
    const code_place heap =
        read_place("55d2ef000000-55d2ef100000 rw-p 00000000 00:00 0                  [heap]", 0x55d2ef000010);
    EXPECT_FALSE(heap.executable);
    EXPECT_FALSE(heap.generated);
    EXPECT_STREQ(heap.object, "[heap]");
    const code_place anonymous = read_place("7f1000000000-7f1000001000 rw-p 00000000 00:00 0", 0x7f1000000000);
    EXPECT_FALSE(anonymous.generated);
}

// The file name has 303 characters, more than object can hold, so it is cut to the array's size
// less one for the terminator. The garbage lines lack an end, a start or both, or have the end
// before the start, and must be refused without filling the place.
TEST(MapsLine, CutsALongNameAndRejectsGarbage) {
    const std::string path = "/opt/" + std::string(300, 'x') + ".so";
    const std::string line = "1000-2000 r-xp 00000000 08:01 1 " + path;
    code_place place;
    ASSERT_TRUE(maps_line_holds(line.c_str(), line.size(), 0x1800, place));
    EXPECT_EQ(std::strlen(place.object), sizeof place.object - 1);
    for (const char* garbage : {"", "zzzz", "1000", "1000-", "2000-1000 r-xp 0 0 0 /x", "-2000 r-xp"}) {
        code_place none;
        EXPECT_FALSE(maps_line_holds(garbage, std::strlen(garbage), 0x1800, none)) << '"' << garbage << '"';
    }
}

// strncpy is given one byte less than the array and never writes the last one, so the terminator
// of a name that fills it has to come from the initial value of code_place.
code_place named(const char* object, bool executable = true) {
    code_place place;
    place.known = true;
    place.executable = executable;
    std::strncpy(place.object, object, sizeof place.object - 1);
    return place;
}

code_place generated_code() {
    code_place place;
    place.known = place.executable = place.generated = true;
    return place;
}

// Names are matched whatever version follows them, but a loose prefix would be wrong: libGLEW
// starts like libGL and libcrypt like libc, and neither may match. Code generated at run time
// counts as the driver's.
TEST(CodePlaces, KnowTheDriverAndTheRunTime) {
    for (const char* object :
         {"swrast_dri.so", "radeonsi_dri.so", "libGLX_mesa.so.0", "libGLX.so.0", "libGL.so.1", "libGLdispatch.so.0",
          "libEGL_mesa.so.0", "libglapi.so.0", "libLLVM-15.so.1", "libgallium-24.2.so", "libnvidia-glcore.so.535"})
        EXPECT_TRUE(in_driver(named(object))) << object;
    EXPECT_TRUE(in_driver(generated_code()));
    for (const char* object : {"nedor", "libglfw.so.3", "libc.so.6", "libX11.so.6", "libGLEW.so.2.2", "libpng16.so.16"})
        EXPECT_FALSE(in_driver(named(object))) << object;
    EXPECT_FALSE(in_driver(named("swrast_dri.so", false))) << "data of the driver is not its code";

    for (const char* object : {"libc.so.6", "libstdc++.so.6", "libgcc_s.so.1", "libm.so.6", "ld-linux-x86-64.so.2"})
        EXPECT_TRUE(in_runtime(named(object))) << object;
    for (const char* object : {"nedor", "swrast_dri.so", "libcrypt.so.1"})
        EXPECT_FALSE(in_runtime(named(object))) << object;
    EXPECT_FALSE(in_runtime(generated_code()));
}

// The result is an index into the frames, counted from the innermost: for libc, libc, libLLVM,
// nedor it is 2. It is 0 too when only the run time is known or the list is empty, so 0 alone
// doesn't prove that there is a frame to read.
TEST(CodePlaces, TheFirstFrameOutsideTheRunTimeDecides) {
    const code_place libc = named("libc.so.6"), cxx = named("libstdc++.so.6"), llvm = named("libLLVM-15.so.1"),
                     game = named("nedor");
    const struct {
        const char* name;
        std::vector<code_place> frames;
        std::size_t want;
    } cases[] = {
        {"a fault in the driver", {named("swrast_dri.so"), game}, 0},
        {"abort called by the driver's compiler", {libc, libc, llvm, game}, 2},
        {"abort after an allocation failed in our code", {libc, cxx, cxx, game}, 3},
        {"only the run time known", {libc, libc}, 0},
        {"no frame", {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(deciding_frame(c.frames.data(), c.frames.size()), c.want);
    }
}

// The string is built from the returned length, so no terminator is expected in the buffer. sender
// comes last here, with a default, because it matters only for a signal that was sent.
std::string line_for(int signal, signal_source source, std::vector<code_place> frames, long sender = 0) {
    char out[256];
    const std::size_t n = fatal_signal_line(signal, source, sender, frames.data(), frames.size(), out, sizeof out);
    return std::string(out, n);
}

TEST(FatalSignalLine, NamesTheSignalAndWhereItCameFrom) {
    const std::string driver_failed = ": the OpenGL driver failed, often from lack of memory\n";
    // The words about the driver follow only when the deciding frame is the driver's, even if
    // memcpy or abort in libc stands before it. An abort with nothing but libc known names no
    // place, and an unknown place is left out, while a known place that isn't executable is
    // reported as holding no code. The SIGUSR1 case builds its number from the macro, since that
    // differs between platforms.
    const struct {
        const char* name;
        std::string got;
        std::string want;
    } cases[] = {
        {"the driver faulted", line_for(SIGSEGV, signal_source::fault, {named("swrast_dri.so"), named("nedor")}),
         "nedor: fatal signal SIGSEGV (segmentation fault) in swrast_dri.so" + driver_failed},
        {"its generated code faulted", line_for(SIGSEGV, signal_source::fault, {generated_code()}),
         "nedor: fatal signal SIGSEGV (segmentation fault) in code generated at run time" + driver_failed},
        {"memcpy faulted for the driver",
         line_for(SIGSEGV, signal_source::fault, {named("libc.so.6"), named("swrast_dri.so")}),
         "nedor: fatal signal SIGSEGV (segmentation fault) in swrast_dri.so" + driver_failed},
        {"the driver's compiler aborted",
         line_for(SIGABRT, signal_source::self_raised, {named("libc.so.6"), named("libLLVM-15.so.1")}),
         "nedor: fatal signal SIGABRT (aborted) in libLLVM-15.so.1" + driver_failed},
        {"our code divided by zero", line_for(SIGFPE, signal_source::fault, {named("nedor")}),
         "nedor: fatal signal SIGFPE (arithmetic fault) in nedor\n"},
        {"our code trapped", line_for(SIGILL, signal_source::fault, {named("nedor")}),
         "nedor: fatal signal SIGILL (illegal instruction) in nedor\n"},
        {"a mapped file shrank under our code", line_for(SIGBUS, signal_source::fault, {named("nedor")}),
         "nedor: fatal signal SIGBUS (bus error) in nedor\n"},
        {"our code aborted", line_for(SIGABRT, signal_source::self_raised, {named("libc.so.6"), named("nedor")}),
         "nedor: fatal signal SIGABRT (aborted) in nedor\n"},
        {"an abort whose caller is not known", line_for(SIGABRT, signal_source::self_raised, {named("libc.so.6")}),
         "nedor: fatal signal SIGABRT (aborted)\n"},
        {"a jump to data", line_for(SIGSEGV, signal_source::fault, {named("[heap]", false)}),
         "nedor: fatal signal SIGSEGV (segmentation fault) at an address that holds no code\n"},
        {"nothing known of the place", line_for(SIGSEGV, signal_source::fault, {code_place{}}),
         "nedor: fatal signal SIGSEGV (segmentation fault)\n"},
        {"sent by another process", line_for(SIGSEGV, signal_source::sent, {}, 4242),
         "nedor: fatal signal SIGSEGV (segmentation fault) sent by process 4242\n"},
        {"a signal without a name of ours", line_for(SIGUSR1, signal_source::sent, {}, 7),
         "nedor: fatal signal " + std::to_string(SIGUSR1) + " sent by process 7\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, c.want);
    }
}

// The 24 bytes take the 23 characters of "nedor: fatal signal SIG" and a newline. The last byte is
// kept for the newline, so a cut line still ends, and nothing is left for a terminator: the length
// returned is the whole buffer.
TEST(FatalSignalLine, IsCutShortInASmallBufferAndStillEndsTheLine) {
    char out[24];
    const code_place frames[] = {named("swrast_dri.so")};
    const std::size_t n = fatal_signal_line(SIGSEGV, signal_source::fault, 0, frames, 1, out, sizeof out);
    EXPECT_EQ(n, sizeof out);
    EXPECT_EQ(std::string(out, n), "nedor: fatal signal SIG\n");
}

}  // namespace
}  // namespace nedor
