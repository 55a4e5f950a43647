#ifndef QV_PTPMGMT_TCLOCKEVENTQUEUE_H
#define QV_PTPMGMT_TCLOCKEVENTQUEUE_H

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

#include "ptp/tPortIdentity.h"

namespace nQVPTPMGMT000 {

// A change that a local clock told us of unasked, because we subscribed to it
// (SUBSCRIBE_EVENTS_NP): which port sent it and what kind of change it is.
struct tClockEvent {
    enum class tKind : std::uint32_t { kPortState = 1, kTimeSync = 2 };
    nQVPTP000::tPortIdentity source;
    tKind kind = tKind::kPortState;
};

// The notifications not yet taken, oldest first. Bounded: when full, a new one pushes out
// the oldest, so that a clock that floods us cannot grow memory, and the receive thread,
// which pushes, never waits for a slow taker.
class tClockEventQueue {
  public:
    static constexpr std::size_t kDefaultCapacity = 256;

    explicit tClockEventQueue(std::size_t capacity = kDefaultCapacity)
        : capacity_(capacity == 0 ? 1 : capacity) {}
    tClockEventQueue(const tClockEventQueue&) = delete;
    tClockEventQueue& operator=(const tClockEventQueue&) = delete;

    // The kind of change that a notification of `managementId` carries: PORT_DATA_SET for
    // a port state, TIME_STATUS_NP for a synchronisation; none for any other id.
    static std::optional<tClockEvent::tKind> kindOf(std::uint16_t managementId);

    void push(const tClockEvent& event);
    // The oldest event, waiting for one at most `wait`; none when none came.
    std::optional<tClockEvent> pop(std::chrono::milliseconds wait);

    std::size_t size() const;
    // Events pushed out by newer ones (or lost for want of memory) so far.
    std::uint64_t dropped() const;

  private:
    const std::size_t capacity_;
    mutable std::mutex lock_;
    std::condition_variable arrived_;
    std::deque<tClockEvent> events_;  // guarded by lock_
    std::uint64_t dropped_ = 0;       // guarded by lock_
};

}  // namespace nQVPTPMGMT000

#endif
