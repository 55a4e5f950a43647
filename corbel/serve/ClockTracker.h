#ifndef QV_CORBEL_SERVE_CLOCKTRACKER_H
#define QV_CORBEL_SERVE_CLOCKTRACKER_H

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "corbel/serve/ClockSource.h"
#include "corbel/serve/EventLog.h"
#include "corbel/serve/Snapshot.h"

namespace corbel {

// One clock port as the poller knows it: its status, the groups it does not serve, and
// what each read of it changes. Not locked: the poller guards it.
class ClockTracker {
  public:
    // A port that a discovery found at `found`; it counts as not present once `staleAfter`
    // passes without a successful read.
    ClockTracker(std::string item, WallTime found, std::chrono::milliseconds staleAfter);

    const ClockStatus& status() const { return status_; }
    const std::vector<std::size_t>& unsupported() const { return unsupported_; }
    // The base values have been read once: later reads leave them out.
    bool baseRead() const { return baseRead_; }

    // Takes a read made at `now` into the status and the history; the events it gives, in
    // order: appeared or vanished, portState, grandmaster, and readBack when the clock
    // answers after a write whose outcome was unknown.
    std::vector<Event> take(ClockReading reading, WallTime now);
    // Takes what another port of the same clock, `reader`, read for the clock as a whole
    // (its clockWide groups): the same values, and the same reasons for those it lacks; the
    // events they give (grandmaster). A port that does not answer takes none.
    std::vector<Event> share(const ClockStatus& reader, WallTime now);
    // Settings a write sent without an answer: the next read that the clock answers tells
    // what they are now (a readBack event).
    void awaitReadBack(const std::vector<std::string>& settings);

  private:
    // What the events of a read compare with.
    struct Noted {
        bool present;
        std::optional<std::int32_t> portState;
        std::optional<std::string> grandmaster;
    };

    void merge(ClockReading& reading, WallTime now);
    void replaceValues(PropertyValues read,
                       const std::map<kxSysAttributeTagID, FailureCause>& unread);
    void noteChanges(const Noted& before, WallTime now, std::vector<Event>& events) const;
    void noteReadBack(WallTime now, std::vector<Event>& events);

    ClockStatus status_;
    std::chrono::milliseconds staleAfter_;
    std::vector<std::size_t> unsupported_;  // ReadGroups indexes
    bool baseRead_ = false;
    std::vector<std::string> unknownSettings_;
};

}  // namespace corbel

#endif
