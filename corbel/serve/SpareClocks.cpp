/*
 * Recycles the clock vectors of snapshots that no one holds any more into new snapshots, under one
 * lock.
 */
#include "corbel/serve/SpareClocks.h"

#include <utility>

namespace corbel {

std::shared_ptr<Snapshot> SpareClocks::make() {
    std::shared_ptr<Snapshot> snapshot(new Snapshot(),
                                       [spare = shared_from_this()](Snapshot* gone) {
                                           spare->put(std::move(gone->clocks));
                                           delete gone;
                                       });
    const std::lock_guard guard(lock_);
    snapshot->clocks = std::exchange(spare_, {});
    return snapshot;
}

// One set is enough; another one is freed, after the lock.
void SpareClocks::put(std::vector<ClockStatus> clocks) {
    const std::lock_guard guard(lock_);
    if (spare_.empty()) {
        spare_ = std::move(clocks);
    }
}

}  // namespace corbel
