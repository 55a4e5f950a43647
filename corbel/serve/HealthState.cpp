#include "corbel/serve/HealthState.h"

#include "corbel/serve/HealthText.h"

namespace corbel {

const std::string& HealthReport::body() const {
    std::call_once(made_, [this] {
        // Text of a clock that is not UTF-8 is shown with U+FFFD rather than failing.
        body_ = healthJson(*this).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    });
    return body_;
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
