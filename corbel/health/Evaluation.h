#ifndef QV_CORBEL_HEALTH_EVALUATION_H
#define QV_CORBEL_HEALTH_EVALUATION_H

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "corbel/health/Observation.h"
#include "corbel/health/Verdict.h"

namespace corbel {

// How a check's thresholds bound its number: |number| beyond them, the number above them,
// or the number other than exactly them.
enum class Bound { none, magnitude, above, exactly };

// One check of one clock port or of one domain.
struct CheckResult {
    std::string check;  // "offset", "grandmaster-count", ...
    std::string item;   // the clock port, or "domain 0"
    std::optional<std::uint32_t> domain;
    Verdict verdict = Verdict::unknown;
    std::string value;             // what was judged, as a person reads it: "-5052 ns"
    std::optional<double> number;  // the same as a number in `unit`, for graphs
    std::string unit;              // "ns", or "" for a count
    Bound bound = Bound::none;
    std::optional<double> warning;  // the bounds, in `unit`
    std::optional<double> critical;
    std::string message;  // one sentence: what is wrong and what to look at, or that all is well
};

// A check whose verdict, or whose value where the value itself is news (the grandmaster,
// its clock class), differs from the evaluation before: what the service turns into events.
struct CheckChange {
    std::string check, item;
    Verdict before, after;
    std::string valueBefore, valueAfter;
};

// What the next evaluation needs to know of a clock port: since when it is in its state,
// and when its linuxptp counters last grew.
struct ClockMemory {
    struct Counter {
        std::uint64_t value = 0;
        std::chrono::steady_clock::time_point grew;
    };
    std::optional<std::uint32_t> portState;
    std::chrono::steady_clock::time_point stateSince;  // at the latest: the first read of it
    std::optional<Counter> sync, announce;
};

// Every check of one observation, in the order clocks then domains.
struct Evaluation {
    std::chrono::steady_clock::time_point time;
    std::vector<CheckResult> results;
    std::vector<CheckChange> changes;
    std::map<std::string, ClockMemory> memory;  // by item
    std::size_t clocks = 0;                     // clock ports observed
    std::size_t domains = 0;                    // domains judged

    // The most severe verdict (ok when there is no check).
    Verdict status() const;
    std::size_t count(Verdict verdict) const;
};

}  // namespace corbel

#endif
