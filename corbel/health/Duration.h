#ifndef QV_CORBEL_HEALTH_DURATION_H
#define QV_CORBEL_HEALTH_DURATION_H

#include <optional>
#include <string>
#include <string_view>

namespace corbel {

// A duration as a person types it: a number that is not negative, then its unit: "ns",
// "us" (or "µs"), "ms" or "s", with or without a blank between ("1us", "2.5 ms"). In
// nanoseconds; none when the text is not such a duration.
std::optional<double> parseNanoseconds(std::string_view text);

// Nanoseconds in the unit that reads best, with at most four significant digits:
// "-5052 ns", "12.5 µs", "1 ms", "30 s".
std::string nanosecondText(double nanoseconds);

}  // namespace corbel

#endif
