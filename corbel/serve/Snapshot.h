#ifndef QV_CORBEL_SERVE_SNAPSHOT_H
#define QV_CORBEL_SERVE_SNAPSHOT_H

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "corbel/serve/ClockSource.h"
#include "corbel/serve/History.h"
#include "corbel/serve/MessageTotals.h"
#include "corbel/serve/SharedValues.h"
#include "corbel/serve/WallTime.h"

namespace corbel {

// A clock port as the poller last saw it.
struct ClockStatus {
    std::string item;           // "02-11-22-FF-FE-33-44-55:1"
    std::string clockIdentity;  // "02-11-22-FF-FE-33-44-55"
    bool present = true;        // false once it stopped answering ("vanished")
    WallTime lastSeen{};        // the last time it answered
    std::optional<WallTime> lastRead;
    bool lastReadOk = false;  // the last read had an answer for every group it asked
    SharedValues values;      // the base values and every value of the last read
    std::map<kxSysAttributeTagID, FailureCause> unread;
    std::shared_ptr<History> history;         // shared with the poller, which appends to it
    std::optional<WallTime> lastReadSuccess;  // the last read with lastReadOk
    // Past this time without a successful read the clock counts as not present, whatever
    // `present` says: a clock left unread (or a poller that stopped) shows. None: no limit.
    std::optional<WallTime> freshUntil;
    // linuxptp's message counters (kxQvRxSync...) as this service totals them.
    MessageTotals messageTotals;
    // Counts the changes to this status: a snapshot copies into a spare clock of the same item
    // only a status that changed since the spare was filled.
    std::uint64_t revision = 0;

    std::optional<std::uint32_t> domain() const;
    // `present` and `lastReadOk` as they stand at `now`: false once past freshUntil.
    bool presentAt(WallTime now) const { return present && fresh(now); }
    bool lastReadOkAt(WallTime now) const { return lastReadOk && fresh(now); }
    bool fresh(WallTime now) const { return !freshUntil || now <= *freshUntil; }
    // The value of `tag`, when it was read and is of type `T`.
    template <typename T>
    const T* value(kxSysAttributeTagID tag) const {
        const PropertyValue* found = values.find(tag);
        return found == nullptr ? nullptr : std::get_if<T>(found);
    }
};

struct DiscoveryStatus {
    WallTime time;
    double durationSeconds;
    std::size_t clocks;
};

// What the HTTP workers read: published whole by the poller and never changed after.
struct Snapshot {
    std::optional<DiscoveryStatus> discovery;  // the last one; none before the first ends
    // How long the reads of the clocks due at one time took, for the last such round to end
    // (the reads of clocks that stopped answering not counted).
    std::optional<double> roundSeconds;
    std::vector<ClockStatus> clocks;  // in item-name order

    // By item name in any case; null when there is none.
    const ClockStatus* find(std::string_view item) const;
};

}  // namespace corbel

#endif
