/*
 * Words the last line about a fatal signal from its number and the failing thread's frames.
 * maps_line_holds turns a line of the memory map into a code_place, whose flags and object name
 * then sort it into driver, run-time library or other code. deciding_frame uses that sorting to
 * pick one frame, and fatal_signal_line writes the text through line_writer, which works only in
 * the caller's buffer.
 */
#include "desktop/helpers/fatal_signal_line.h"

#include <csignal>
#include <cstring>

namespace nedor {

namespace {

struct signal_name {
    int number;
    const char* name;
    const char* meaning;
};

constexpr signal_name SIGNAL_NAMES[] = {
    {SIGSEGV, "SIGSEGV", "segmentation fault"},
    {SIGBUS, "SIGBUS", "bus error"},
    {SIGILL, "SIGILL", "illegal instruction"},
    {SIGFPE, "SIGFPE", "arithmetic fault"},
    {SIGABRT, "SIGABRT", "aborted"},
};

// Text appended to a fixed buffer, cut short where it is full (one byte is kept for the
// newline that ends the line).
struct line_writer {
    char* out;
    std::size_t capacity;
    std::size_t size = 0;

    // Comparing size + 1, rather than capacity - 1, keeps a capacity of 0 from wrapping to a huge
    // limit.
    void add(const char* text) {
        for (; *text != '\0' && size + 1 < capacity; ++text) out[size++] = *text;
    }
    void add_number(long value) {
        char digits[24];
        int n = 0;
        // Negated as unsigned, because -value would overflow for the lowest long.
        unsigned long magnitude =
            value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
        // Digits come out lowest first (42 is stored as 2, 4) and are written in reverse below;
        // testing at the end gives 0 its one digit.
        do {
            digits[n++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (value < 0) add("-");
        char text[2] = {0, 0};
        while (n > 0) {
            text[0] = digits[--n];
            add(text);
        }
    }
    // add() has left a byte free for the newline. No closing zero is written, so the caller must
    // go by the returned length.
    std::size_t end_line() {
        if (capacity == 0) return 0;
        out[size++] = '\n';
        return size;
    }
};

// Leaves `p` on the first character that is not a hex digit, which the caller checks next; false
// when there was no digit at all.
bool hex_field(const char*& p, const char* end, std::uintptr_t& value) {
    value = 0;
    const char* start = p;
    for (; p < end; ++p) {
        int digit;
        if (*p >= '0' && *p <= '9')
            digit = *p - '0';
        else if (*p >= 'a' && *p <= 'f')
            digit = *p - 'a' + 10;
        else if (*p >= 'A' && *p <= 'F')
            digit = *p - 'A' + 10;
        else
            break;
        value = value * 16 + static_cast<std::uintptr_t>(digit);
    }
    return p != start;
}

// Steps over one field and the blanks after it.
void skip_field(const char*& p, const char* end) {
    while (p < end && *p != ' ') ++p;
    while (p < end && *p == ' ') ++p;
}

bool starts_with(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

}  // namespace

bool maps_line_holds(const char* line, std::size_t length, std::uintptr_t address, code_place& place) {
    const char* p = line;
    const char* const end = line + length;
    std::uintptr_t start = 0, stop = 0;
    if (!hex_field(p, end, start) || p == end || *p != '-') return false;
    ++p;
    // The end is exclusive: 1000-2000 holds 0x1fff but not 0x2000, which may start the next
    // mapping.
    if (!hex_field(p, end, stop) || address < start || address >= stop) return false;
    while (p < end && *p == ' ') ++p;
    // The permissions read like "r-xp", so the third character tells whether code may run there.
    const bool executable = end - p >= 3 && p[2] == 'x';
    for (int field = 0; field < 4; ++field) skip_field(p, end);  // perms, offset, device, inode
    // Without a slash the whole remaining field is the name; with one, /usr/lib/libc.so.6 becomes
    // libc.so.6.
    const char* name = p;
    for (const char* q = p; q < end; ++q)
        if (*q == '/') name = q + 1;
    std::size_t n = 0;
    for (; name + n < end && n + 1 < sizeof place.object; ++n) place.object[n] = name[n];
    place.object[n] = '\0';
    place.known = true;
    place.executable = executable;
    // Only a line with no path leaves `p` at its end after the four skips. A bracketed name such
    // as [vdso] counts as a name, so that mapping is not taken for generated code.
    place.generated = executable && p == end;
    return true;
}

bool is_driver_object(const char* name) {
    // Prefixes let any version suffix match. The dot in "libGL." keeps out libGLU.so.1, which
    // merely begins alike.
    static const char* const prefixes[] = {"libGL.",     "libGLX",  "libGLdispatch", "libEGL", "libOpenGL", "libglapi",
                                           "libgallium", "libLLVM", "libnvidia-",    "libdrm", "libvulkan"};
    for (const char* prefix : prefixes)
        if (starts_with(name, prefix)) return true;
    return std::strstr(name, "_dri.so") != nullptr;  // the DRI drivers: swrast_dri.so, radeonsi_dri.so, ...
}

bool in_driver(const code_place& place) {
    return place.known && place.executable && (place.generated || is_driver_object(place.object));
}

bool in_runtime(const code_place& place) {
    // Not a bare "libc", which would also match libcrypto and libcurl.
    static const char* const prefixes[] = {"libc.so", "libc-", "libstdc++", "libgcc_s", "libm.so", "ld-linux"};
    if (!place.known || place.generated) return false;
    for (const char* prefix : prefixes)
        if (starts_with(place.object, prefix)) return true;
    return false;
}

// A frame of unknown place is not the run time's, so the search stops there and the line then
// names no place. For an abort with frames libc.so.6, libc.so.6, libLLVM-15.so.1 the result is 2.
std::size_t deciding_frame(const code_place* frames, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        if (!in_runtime(frames[i])) return i;
    return count > 0 ? 0 : count;
}

std::size_t fatal_signal_line(int signal, signal_source source, long sender, const code_place* frames,
                              std::size_t count, char* out, std::size_t capacity) {
    line_writer line{out, capacity};
    line.add("nedor: fatal signal ");
    const signal_name* known = nullptr;
    for (const signal_name& s : SIGNAL_NAMES)
        if (s.number == signal) known = &s;
    if (known != nullptr) {
        line.add(known->name);
        line.add(" (");
        line.add(known->meaning);
        line.add(")");
    } else {
        line.add_number(signal);
    }
    const std::size_t decides = deciding_frame(frames, count);
    if (source == signal_source::sent) {
        line.add(" sent by process ");
        line.add_number(sender);
    } else if (decides < count && frames[decides].known) {
        const code_place& place = frames[decides];
        // A jump through a bad pointer can land in mapped data, where the object's name would
        // mislead.
        if (!place.executable) {
            line.add(" at an address that holds no code");
        } else if (source == signal_source::fault || !in_runtime(place)) {
            // (a raise from within the run time, with no caller known, says nothing new)
            line.add(" in ");
            line.add(place.generated ? "code generated at run time" : place.object);
            if (in_driver(place)) line.add(": the OpenGL driver failed, often from lack of memory");
        }
    }
    return line.end_line();
}

}  // namespace nedor
