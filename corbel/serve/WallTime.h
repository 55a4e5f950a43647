#ifndef QV_CORBEL_SERVE_WALLTIME_H
#define QV_CORBEL_SERVE_WALLTIME_H

#include <chrono>
#include <cstdint>
#include <string>

namespace corbel {

using WallTime = std::chrono::system_clock::time_point;

// ISO 8601 in UTC with exactly three digits of fraction ("2026-12-07T01:41:03.000Z").
std::string isoTime(WallTime time);

std::int64_t unixMilliseconds(WallTime time);

}  // namespace corbel

#endif
