#ifndef QV_TESTS_CORBEL_HEALTH_HEALTHREADINGS_H
#define QV_TESTS_CORBEL_HEALTH_HEALTHREADINGS_H

#include <chrono>
#include <cstdio>
#include <string>

#include "corbel/health/HealthEngine.h"
#include "corbel/health/PortStates.h"

// Readings made by hand for the health checks: clock N is 02-00-00-FF-FE-00-00-0N, port 1.

namespace healthtest {

using namespace corbel::port_state;

inline std::string clockId(int number) {
    char text[32];
    std::snprintf(text, sizeof text, "02-00-00-FF-FE-00-00-%02X", number);
    return text;
}

inline std::string portOf(int number) {
    return clockId(number) + ":1";
}

// Clock `number` in `state`, following `parent`'s port (itself: it is a top) and reporting
// `grandmaster`, class 248, offset and delay 0.
inline corbel::ClockObservation port(int number, std::uint32_t state, int parent, int grandmaster,
                                     std::uint32_t domain = 0) {
    corbel::ClockObservation clock{portOf(number), "", {}, {}, {}};
    clock.values = {
        {kxQvPortState, static_cast<std::int32_t>(state)},
        {kxQvDomainNumber, domain},
        {kxQvParentPortIdentity, parent == number ? clockId(number) + ":0" : portOf(parent)},
        {kxQvGrandmasterIdentity, clockId(grandmaster)},
        {kxQvClockClass, 248u},
        {kxQvGrandmasterClockClass, 248u},
        {kxQvStepsRemoved, parent == number ? 0u : 1u},
        {kxQvOffsetFromMaster, 0.0},
        {kxQvMeanPathDelay, 0.0}};
    return clock;
}

inline std::chrono::steady_clock::time_point at(double seconds) {
    return std::chrono::steady_clock::time_point{} +
           std::chrono::duration_cast<std::chrono::steady_clock::duration>(
               std::chrono::duration<double>(seconds));
}

// The result of `check` for `item`, null when the evaluation has none.
inline const corbel::CheckResult* resultOf(const corbel::Evaluation& evaluation,
                                           const std::string& check, const std::string& item) {
    for (const corbel::CheckResult& result : evaluation.results) {
        if (result.check == check && result.item == item) {
            return &result;
        }
    }
    return nullptr;
}

}  // namespace healthtest

#endif
