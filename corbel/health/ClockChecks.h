#ifndef QV_CORBEL_HEALTH_CLOCKCHECKS_H
#define QV_CORBEL_HEALTH_CLOCKCHECKS_H

#include <chrono>
#include <vector>

#include "corbel/health/Evaluation.h"
#include "corbel/health/Observation.h"
#include "corbel/health/Thresholds.h"

namespace corbel {

// The checks of one clock port: it answers; its port state; offset, path delay and steps
// removed against their bounds; and linuxptp's own data where the clock gives it.
class ClockChecks {
  public:
    // `before`: what the evaluation before remembered of this port, if it saw it.
    ClockChecks(const ClockObservation& clock, const ClockMemory* before,
                const Thresholds& thresholds, std::chrono::steady_clock::time_point now);

    // Appends the results; returns what the next evaluation needs of this port.
    ClockMemory run(std::vector<CheckResult>& results);

  private:
    CheckResult result(const char* check) const;
    CheckResult notRead(const char* check, kxSysAttributeTagID tag) const;
    CheckResult answers() const;
    CheckResult portState(ClockMemory& memory) const;
    CheckResult stepsRemoved() const;
    void linuxptp(ClockMemory& memory, std::vector<CheckResult>& results) const;

    const ClockObservation& clock_;
    const ClockMemory* before_;
    const Thresholds& thresholds_;
    std::chrono::steady_clock::time_point now_;
};

}  // namespace corbel

#endif
