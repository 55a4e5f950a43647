#ifndef QV_CORBEL_HEALTH_THRESHOLDS_H
#define QV_CORBEL_HEALTH_THRESHOLDS_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "corbel/health/Verdict.h"

namespace corbel {

// The bounds against which the health checks judge. The defaults fit a lab network whose
// clocks time-stamp in software (ptp4l -S): a locked servo there keeps its offset within
// some tens of microseconds, and the stack's latency makes a path delay of tens to
// hundreds of microseconds; hardware time stamps do a thousand times better and want
// tighter bounds. A value beyond a bound (strictly greater) gets its verdict.
struct Thresholds {
    double warnOffsetNs = 100e3;        // |offsetFromMaster|: 100 µs, twice what noise reaches
    double critOffsetNs = 1e6;          // 1 ms: a servo that lost its master or stepped
    double warnDelayNs = 1e6;           // |meanPathDelay|: 1 ms, a congested or routed path
    double critDelayNs = 10e6;          // 10 ms: no LAN has it; time stamps are wrong
    std::uint32_t maxSteps = 4;         // stepsRemoved: each boundary clock adds its error
    double stateBoundSeconds = 30;      // LISTENING or UNCALIBRATED for longer: stuck
    Verdict freeRunning = Verdict::ok;  // a grandmaster of class 248: no reference in a lab
};

// Applies one setting by the name that the threshold file and corbel check's options give
// it ("warn-offset", "1us"). Returns the error in words ("" when applied).
std::string applyThreshold(Thresholds& thresholds, std::string_view name, std::string_view value);

// What in a set of thresholds contradicts itself ("" when nothing): a warning bound above
// its critical bound.
std::string thresholdConflict(const Thresholds& thresholds);

// Every setting's name, in the order of the documentation.
std::vector<std::string_view> thresholdNames();

}  // namespace corbel

#endif
