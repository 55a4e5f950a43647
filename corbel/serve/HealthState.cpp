/*
 * Cuts the health body down to a verdict's prefix and keeps the latest report behind a mutex for
 * the HTTP workers.
 */
#include "corbel/serve/HealthState.h"

#include "corbel/serve/HealthText.h"

namespace corbel {

std::string HealthBody::answer(std::optional<Verdict> worst) const {
    // When that verdict's end equals ok's, no check would be cut, so the full text is returned
    // unchanged.
    if (!worst || ends.back() == ends[verdictRank(*worst)]) {
        return text;
    }
    // The prefix stops after the last kept check, before any comma, so "]}" closes the array and
    // object.
    return text.substr(0, ends[verdictRank(*worst)]) + "]}";
}

void HealthReport::write() {
    body = healthBody(*this);
    metrics = healthMetricsText(this);
}

std::shared_ptr<const HealthReport> HealthState::report() const {
    const std::lock_guard guard(lock_);
    return report_;
}

void HealthState::publish(std::shared_ptr<const HealthReport> report) {
    const std::lock_guard guard(lock_);
    report_.swap(report);  // the old one is freed after the lock, with the argument
}

}  // namespace corbel
