/*
 * Supplies the expected side of a test's comparison, from the file of pins or, when repinning,
 * from the actual value itself. pinned() looks at the environment first and then appends a line
 * without consulting the pins; otherwise it searches a map that file_pins() loads once, on first
 * use. text() and hex() make the strings that are compared.
 */
#include "pins.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace nedor::pins {

namespace {

const std::map<std::string, std::string>& file_pins() {
    static const std::map<std::string, std::string> pins = [] {
        std::map<std::string, std::string> read;
        std::ifstream file(NEDOR_PINS_FILE);
        for (std::string line; std::getline(file, line);) {
            if (line.empty() || line[0] == '#') continue;
            // Splits at the first space only, so "a b c" pins "b c" to a; a line with no space is
            // skipped, and a repeated name keeps its last value.
            const std::size_t space = line.find(' ');
            if (space != std::string::npos) read[line.substr(0, space)] = line.substr(space + 1);
        }
        return read;
    }();
    return pins;
}

}  // namespace

std::string pinned(const std::string& name, const std::string& actual) {
    if (const char* repin = std::getenv("NEDOR_REPIN"); repin != nullptr && *repin != '\0') {
        // One line in one write, appended: tests in processes of their own may write at once.
        const std::string line = name + " " + actual + "\n";
        if (std::FILE* out = std::fopen(repin, "a")) {
            std::fwrite(line.data(), 1, line.size(), out);
            std::fclose(out);
        }
        return actual;
    }
    const auto& pins = file_pins();
    const auto found = pins.find(name);
    return found == pins.end() ? "(not pinned in " NEDOR_PINS_FILE ")" : found->second;
}

std::string text(long long value) { return std::to_string(value); }

std::string hex(std::uint64_t value) {
    char digits[24];
    // 255 becomes 00000000000000ff; 16 digits and the terminator fit in 24 bytes.
    std::snprintf(digits, sizeof digits, "%016" PRIx64, value);
    return digits;
}

}  // namespace nedor::pins
