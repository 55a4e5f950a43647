/*
 * Converts durations between typed text and nanoseconds through one shared table of units: parsing
 * multiplies the number by its unit's factor, and formatting picks the largest unit the magnitude
 * reaches and divides by it.
 */
#include "corbel/health/Duration.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace corbel {

namespace {

struct Unit {
    const char* name;
    double nanoseconds;
};

// nanosecondText picks entries by position (4, 3, 2, 0), so it writes "µs" rather than "us";
// reordering this table changes its output.
constexpr Unit kUnits[] = {{"ns", 1}, {"us", 1e3}, {"µs", 1e3}, {"ms", 1e6}, {"s", 1e9}};

}  // namespace

std::optional<double> parseNanoseconds(std::string_view text) {
    double number = 0;
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), number);
    if (parsed.ec != std::errc() || !std::isfinite(number) || number < 0 ||
        parsed.ptr == text.data()) {
        return std::nullopt;
    }
    std::string_view unit = text.substr(static_cast<std::size_t>(parsed.ptr - text.data()));
    // Only one blank may stand between number and unit: "2.5 ms" gives 2.5e6, while "2.5  ms"
    // gives none.
    if (unit.starts_with(' ')) {
        unit.remove_prefix(1);
    }
    for (const Unit& known : kUnits) {
        if (unit == known.name) {
            return number * known.nanoseconds;
        }
    }
    return std::nullopt;
}

std::string nanosecondText(double nanoseconds) {
    const double size = std::fabs(nanoseconds);
    // For example, 12500 is at least 1e3 but below 1e6, so it is written "12.5 µs".
    const Unit& unit = size >= 1e9   ? kUnits[4]
                       : size >= 1e6 ? kUnits[3]
                       : size >= 1e3 ? kUnits[2]
                                     : kUnits[0];
    char text[48];
    std::snprintf(text, sizeof text, "%.4g %s", nanoseconds / unit.nanoseconds, unit.name);
    return text;
}

}  // namespace corbel
