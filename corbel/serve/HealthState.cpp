#include "corbel/serve/HealthState.h"

namespace corbel {

std::shared_ptr<const HealthReport> HealthState::report() const {
    const std::lock_guard guard(lock_);
    return report_;
}

void HealthState::publish(std::shared_ptr<const HealthReport> report) {
    const std::lock_guard guard(lock_);
    report_.swap(report);  // the old one is freed after the lock, with the argument
}

}  // namespace corbel
