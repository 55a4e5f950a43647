/*
 * Counts durations into atomic per-bucket counters and a microsecond sum; counts() folds the
 * buckets into cumulative totals.
 */
#include "corbel/serve/DurationHistogram.h"

#include <algorithm>
#include <cmath>

namespace corbel {

void DurationHistogram::add(double seconds) {
    // lower_bound picks the first bound at or above seconds, so 0.003 lands in bucket 2 (at most
    // 0.005) and anything over 10 s in the extra last bucket.
    const auto bucket =
        static_cast<std::size_t>(std::ranges::lower_bound(kBounds, seconds) - kBounds.begin());
    buckets_[bucket].fetch_add(1, std::memory_order_relaxed);
    microseconds_.fetch_add(static_cast<std::uint64_t>(std::llround(std::max(seconds, 0.0) * 1e6)),
                            std::memory_order_relaxed);
}

DurationHistogram::Counts DurationHistogram::counts() const {
    Counts counts;
    for (std::size_t i = 0; i < buckets_.size(); ++i) {
        counts.count += buckets_[i].load(std::memory_order_relaxed);
        if (i < kBounds.size()) {
            // The last bucket only adds to count, having no bound of its own.
            counts.atMost[i] = counts.count;
        }
    }
    counts.sumSeconds = static_cast<double>(microseconds_.load(std::memory_order_relaxed)) / 1e6;
    return counts;
}

}  // namespace corbel
