#ifndef QV_CORBEL_SERVE_MESSAGETOTALS_H
#define QV_CORBEL_SERVE_MESSAGETOTALS_H

#include <qv1588/qv1588.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "corbel/serve/CounterTotal.h"

namespace corbel {

// A port's message counters (kxQvRxSync...) as this service totals them: a small table in
// tag order, which each snapshot copies whole in one go, where a map copied node by node.
class MessageTotals {
  public:
    // Adds the counter `tag` as the clock counts it now.
    void take(kxSysAttributeTagID tag, std::uint64_t count) {
        auto found = std::ranges::lower_bound(totals_, tag, {}, &Entry::first);
        if (found == totals_.end() || found->first != tag) {
            found = totals_.insert(found, {tag, CounterTotal()});
        }
        found->second.take(count);
    }
    // The total of `tag`, or null when it was never read.
    const CounterTotal* find(kxSysAttributeTagID tag) const {
        const auto found = std::ranges::lower_bound(totals_, tag, {}, &Entry::first);
        return found != totals_.end() && found->first == tag ? &found->second : nullptr;
    }

  private:
    using Entry = std::pair<kxSysAttributeTagID, CounterTotal>;
    std::vector<Entry> totals_;
};

}  // namespace corbel

#endif
