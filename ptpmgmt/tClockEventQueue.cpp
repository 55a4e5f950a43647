/*
 * Keeps a bounded, locked queue of clock events: push drops the oldest when full, counts every
 * loss, and wakes one pop, which waits up to its limit for the oldest event.
 */
#include "ptpmgmt/tClockEventQueue.h"

#include <new>

#include "ptp/tManagementIdTable.h"

namespace nQVPTPMGMT000 {

std::optional<tClockEvent::tKind> tClockEventQueue::kindOf(std::uint16_t managementId) {
    switch (managementId) {
        case nQVPTP000::kPortDataSet:
            return tClockEvent::tKind::kPortState;
        case nQVPTP000::kTimeStatusNP:
            return tClockEvent::tKind::kTimeSync;
        default:
            return std::nullopt;
    }
}

void tClockEventQueue::push(const tClockEvent& event) {
    {
        const std::lock_guard guard(lock_);
        // Capacity is at least 1, so the queue never holds more than capacity events.
        if (events_.size() >= capacity_) {
            events_.pop_front();
            ++dropped_;
        }
        try {
            events_.push_back(event);
        } catch (const std::bad_alloc&) {
            ++dropped_;  // lost like a dropped datagram: the next read of the clock tells
            return;
        }
    }
    // Notified after the lock is released, so the woken pop need not block on the mutex.
    arrived_.notify_one();
}

std::optional<tClockEvent> tClockEventQueue::pop(std::chrono::milliseconds wait) {
    std::unique_lock guard(lock_);
    // With a zero wait this returns at once unless an event is already queued.
    if (!arrived_.wait_for(guard, wait, [this] { return !events_.empty(); })) {
        return std::nullopt;
    }
    // Copied out before pop_front destroys the front element.
    const tClockEvent event = events_.front();
    events_.pop_front();
    return event;
}

std::size_t tClockEventQueue::size() const {
    const std::lock_guard guard(lock_);
    return events_.size();
}

std::uint64_t tClockEventQueue::dropped() const {
    const std::lock_guard guard(lock_);
    return dropped_;
}

}  // namespace nQVPTPMGMT000
