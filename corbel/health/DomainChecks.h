#ifndef QV_CORBEL_HEALTH_DOMAINCHECKS_H
#define QV_CORBEL_HEALTH_DOMAINCHECKS_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "corbel/health/Evaluation.h"
#include "corbel/health/Observation.h"
#include "corbel/health/ParentChain.h"
#include "corbel/health/Thresholds.h"

namespace corbel {

// The checks of one domain, from every clock of it that answered: exactly one grandmaster,
// followed by every clock; its clock class; parent links without a loop or a parent that
// does not answer; one UTC offset and one set of leap flags.
class DomainChecks {
  public:
    DomainChecks(std::uint32_t domain, const std::vector<const ClockObservation*>& clocks,
                 const Thresholds& thresholds);

    void run(std::vector<CheckResult>& results) const;

  private:
    CheckResult result(const char* check) const;
    CheckResult grandmasterCount() const;
    std::optional<CheckResult> grandmaster() const;
    std::optional<CheckResult> grandmasterClass() const;
    CheckResult parentAnswers(const ParentChain& chain) const;
    CheckResult parentLoop(const ParentChain& chain) const;
    std::optional<CheckResult> utcOffset() const;
    std::optional<CheckResult> leapFlags() const;
    // The clock class of the grandmaster: its own, else what its followers report.
    std::optional<std::uint32_t> grandmasterClockClass() const;

    std::uint32_t domain_;
    const Thresholds& thresholds_;
    std::vector<const ClockObservation*> clocks_;  // the ones that answered
    std::vector<const ClockObservation*> active_;  // of those, the ones not idle
    // Clock identities: the clocks that are grandmaster themselves, else the ones that the
    // others follow (a grandmaster that does not answer management requests).
    std::vector<std::string> grandmasters_;
    bool grandmasterAnswers_ = false;
};

}  // namespace corbel

#endif
