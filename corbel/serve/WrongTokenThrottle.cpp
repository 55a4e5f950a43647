/*
 * Keeps a token bucket for each address in a map guarded by lock_. allows and countWrong both find
 * the bucket with allowanceOf, top it up with refill for the time passed since its last update,
 * and then test or spend one try.
 */
#include "corbel/serve/WrongTokenThrottle.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace corbel {

void WrongTokenThrottle::refill(Allowance& allowance, Clock::time_point now) {
    const std::chrono::duration<double> since = now - allowance.updated;
    // Dividing by kRefill counts refill periods as a double, so 0.3 tries and 2.5 s since the last
    // update give 2.8; kBurst caps the sum.
    allowance.tries = std::min<double>(kBurst, allowance.tries + since / kRefill);
    allowance.updated = now;
}

WrongTokenThrottle::Allowance& WrongTokenThrottle::allowanceOf(std::string_view address,
                                                               Clock::time_point now) {
    if (const auto known = allowances_.find(address); known != allowances_.end()) {
        return known->second;
    }
    if (allowances_.size() >= kAddresses) {
        for (auto entry = allowances_.begin(); entry != allowances_.end();) {
            refill(entry->second, now);
            // Only full buckets are erased: an address that comes back starts full anyway, so
            // nothing it earned is lost.
            entry = entry->second.tries >= kBurst ? allowances_.erase(entry) : std::next(entry);
        }
    }
    if (allowances_.size() >= kAddresses) {
        // With the table still full, every newcomer draws on this one bucket, so their wrong
        // tokens slow all of them together.
        return shared_;
    }
    // std::map nodes do not move on insert or on erasing other nodes, so the returned reference
    // stays valid while the lock is held.
    return allowances_.emplace(std::string(address), Allowance{kBurst, now}).first->second;
}

bool WrongTokenThrottle::allows(std::string_view address, Clock::time_point now,
                                std::chrono::seconds& retryAfter) {
    const std::lock_guard guard(lock_);
    Allowance& allowance = allowanceOf(address, now);
    refill(allowance, now);
    if (allowance.tries >= 1) {
        return true;
    }
    retryAfter = std::chrono::seconds(
        static_cast<long>(std::ceil((1 - allowance.tries) * static_cast<double>(kRefill.count()))));
    return false;
}

void WrongTokenThrottle::countWrong(std::string_view address, Clock::time_point now) {
    const std::lock_guard guard(lock_);
    Allowance& allowance = allowanceOf(address, now);
    refill(allowance, now);
    // The floor at 0 keeps the wait at most one kRefill however many wrong tokens arrive: (1 − 0)
    // × 1 s = 1 s.
    allowance.tries = std::max(0.0, allowance.tries - 1);
}

}  // namespace corbel
