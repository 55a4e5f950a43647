#include "corbel/serve/WallTime.h"

#include <cstdio>

#include "corbel/UtcTime.h"

namespace corbel {

namespace {

// Seconds from 1904-01-01 to 1970-01-01, both UTC: the host's timestamps count from 1904.
constexpr std::int64_t kUnixEpochSince1904 = 2082844800;

}  // namespace

std::int64_t unixMilliseconds(WallTime time) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

// Always three digits of fraction, also for whole seconds: programs that read the times
// with one fixed format (strptime's "%S.%fZ") read every one of them.
std::string isoTime(WallTime time) {
    const std::int64_t milliseconds = unixMilliseconds(time);
    const std::int64_t seconds = milliseconds / 1000 - (milliseconds % 1000 < 0 ? 1 : 0);
    const auto rest = static_cast<int>(milliseconds - seconds * 1000);
    std::string text = formatUtc({0, seconds + kUnixEpochSince1904});  // "...T01:41:03Z"
    char fraction[6];
    std::snprintf(fraction, sizeof fraction, ".%03dZ", rest);
    text.replace(text.size() - 1, 1, fraction);
    return text;
}

}  // namespace corbel
