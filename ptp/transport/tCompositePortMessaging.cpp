/*
 * Joins several iPTPPortMessaging transports into one. With a single member every call passes
 * straight to it. With more, open starts one pump thread per member. Each pump loops on its
 * transport's receive and pushes each datagram or failure, with the route it came by, into a
 * shared queue guarded by queueLock_, and receive pops from that queue. Sends go through
 * sendToEach, which counts a send as done when any reached member succeeds. stopPumps must run
 * before members are closed or destroyed: it clears the queue, aborts every member's receive and
 * joins the threads.
 */
#include "ptp/transport/tCompositePortMessaging.h"

#include <chrono>

#include "platform/tStatusReason.h"

namespace nQVPTP000 {

namespace {

// After a failure of a transport's socket its pump pauses this long, so that a failure that
// repeats at once does not spin the processor (bad datagrams earn no pause).
constexpr auto kErrorBackOff = std::chrono::milliseconds(10);

}  // namespace

// Joins any running pumps, so no thread still uses this object or its transports once it is gone.
tCompositePortMessaging::~tCompositePortMessaging() {
    stopPumps();
}

// No check for duplicates; order matters, since the front member alone serves getPortAddress and
// the one-member pass-through.
void tCompositePortMessaging::add(iPTPPortMessaging& transport, tTransport kind) {
    members_.push_back({&transport, kind});
}

void tCompositePortMessaging::open(tStatus& status) {
    // Cleared even when the call fails at once, so an abort left over from an earlier session does
    // not end the first receive after open.
    stopRequested_ = false;
    if (status.failed()) {
        return;
    }
    stopPumps();  // a second open without close starts afresh
    std::size_t opened = 0;
    // Stops at the first failure, but `opened` is incremented past the failing member too: with
    // three members and the second failing, opened is 2, so members 0 and 1 are closed again.
    for (; opened < members_.size() && status.succeeded(); ++opened) {
        members_[opened].transport->open(status);
    }
    if (status.failed()) {
        for (std::size_t i = 0; i < opened; ++i) {
            // A separate status, so close failures never replace the open failure already in
            // `status`.
            tStatus scratch;
            members_[i].transport->close(scratch);
        }
        return;
    }
    // With zero or one member no pump starts; with zero, receive finds open_ false and reports
    // kStatusOsObjectError.
    if (members_.size() > 1) {
        {
            const std::lock_guard<std::mutex> guard(queueLock_);
            // Set before any pump exists, so push does not drop a pump's first datagram.
            open_ = true;
        }
        for (const tMember& member : members_) {
            // The member is captured by value; the thread keeps no reference into members_.
            pumps_.emplace_back([this, member] { pump(member); });
        }
    }
}

void tCompositePortMessaging::close(tStatus& status) {
    // Pumps are stopped first, so no pump is still inside a member's receive while that member
    // closes.
    stopPumps();
    for (const tMember& member : members_) {
        tStatus closing;
        member.transport->close(closing);
        status.merge(closing);
    }
}

// Ends the pumps: each transport's receive is aborted until its pump has seen `closing_`.
// Without pumps (one transport) nothing is aborted: that transport stays as it is alone.
void tCompositePortMessaging::stopPumps() {
    if (pumps_.empty()) {
        return;
    }
    {
        const std::lock_guard<std::mutex> guard(queueLock_);
        // A receive waiting on queued_ wakes and, finding open_ false, returns
        // kStatusOsObjectError; push drops anything that arrives from now on.
        open_ = false;
        queue_.clear();
    }
    queued_.notify_all();
    // Set before the aborts, so a pump whose receive returns aborted sees closing_ and exits
    // instead of calling receive again.
    closing_ = true;
    for (const tMember& member : members_) {
        tStatus scratch;
        member.transport->abortReceive(scratch);
    }
    for (std::thread& pump : pumps_) {
        pump.join();
    }
    pumps_.clear();
    // Reset so the pumps of a later open do not exit at once.
    closing_ = false;
}

template <typename Send>
void tCompositePortMessaging::sendToEach(const tRoute& route, tStatus& status, Send&& send) {
    if (status.failed()) {
        return;
    }
    bool sent = false;
    tStatus failure;
    for (const tMember& member : members_) {
        if (route.reaches(member.kind)) {
            tStatus one;
            send(*member.transport, one);
            // `sent` records whether any reached member succeeded, and `failure` keeps the last
            // failure seen. Example: if two members are reached and both fail, the second one's
            // status is the one reported.
            sent = sent || one.succeeded();
            failure = one.failed() ? one : failure;
        }
    }
    // Status changes only when nothing succeeded; a route that reaches no member leaves `failure`
    // successful and so ends in kStatusSocketError.
    if (!sent) {
        status.merge(failure.failed() ? failure : tStatus());
        if (status.succeeded()) {
            QV_STATUS_SET(status, kStatusSocketError, kComponentCodec);  // no such transport
        }
    }
}

void tCompositePortMessaging::sendEventMessage(tProtocolDataUnit& unit, tStatus& status) {
    sendToEach({}, status, [&](iPTPPortMessaging& t, tStatus& s) { t.sendEventMessage(unit, s); });
}

void tCompositePortMessaging::sendGeneralMessage(tProtocolDataUnit& unit, tStatus& status) {
    sendToEach({}, status,
               [&](iPTPPortMessaging& t, tStatus& s) { t.sendGeneralMessage(unit, s); });
}

void tCompositePortMessaging::sendGeneralMessageVia(tProtocolDataUnit& unit, const tRoute& route,
                                                    tStatus& status) {
    // The route is passed on unchanged, so each member can pick its own interface or peer from it.
    sendToEach(route, status,
               [&](iPTPPortMessaging& t, tStatus& s) { t.sendGeneralMessageVia(unit, route, s); });
}

// The route of the member's latest datagram, naming the member's kind when it did not.
tRoute tCompositePortMessaging::routeOf(const tMember& member) const {
    tRoute route = member.transport->getReceiveRoute();
    // The kind is assigned whatever the member reported, so queued arrivals and lastRoute_ always
    // carry the kind given to add.
    route.transport = member.kind;
    return route;
}

void tCompositePortMessaging::receive(tProtocolDataUnit& unit, tStatus& status) {
    if (members_.size() == 1) {
        members_.front().transport->receive(unit, status);
        // Taken even after a failed receive, so lastRoute_ then holds whatever the member last
        // reported.
        lastRoute_ = routeOf(members_.front());
        return;
    }
    // The reset comes before the status check, so even a call that fails at once leaves `unit`
    // empty.
    unit.reset();
    if (status.failed()) {
        return;
    }
    std::unique_lock<std::mutex> guard(queueLock_);
    // The order of the checks decides the outcome: an abort wins over a close, and a close wins
    // over queued data.
    queued_.wait(guard, [this] { return !queue_.empty() || !open_ || stopRequested_; });
    // exchange clears the request, so one abort ends exactly one receive.
    if (stopRequested_.exchange(false)) {
        QV_STATUS_SET(status, kStatusAborted, kComponentCodec);
        return;
    }
    if (!open_) {
        QV_STATUS_SET(status, kStatusOsObjectError, kComponentCodec);
        return;
    }
    tArrival arrival = std::move(queue_.front());
    queue_.pop_front();
    // Unlocked before copying into `unit`, so pumps are not held back while the octets are
    // written.
    guard.unlock();
    lastRoute_ = arrival.route;
    status.merge(arrival.status);
    unit.writeOctets(arrival.octets.data(), arrival.octets.size(), status);
}

void tCompositePortMessaging::abortReceive(tStatus& status) {
    if (members_.size() == 1) {
        members_.front().transport->abortReceive(status);
        return;
    }
    {
        const std::lock_guard<std::mutex> guard(queueLock_);
        // Set under the mutex so that a receive between its predicate check and its wait cannot
        // miss the notification.
        stopRequested_ = true;
    }
    queued_.notify_all();
}

// One transport's receive loop: every datagram, and every failure but the abort that ends
// it, joins the queue.
void tCompositePortMessaging::pump(tMember member) {
    tStatus created;
    // If the unit cannot be created, the loop never runs: this member's pump ends at once and its
    // datagrams never reach the queue.
    tProtocolDataUnit unit(created);
    while (!closing_ && created.succeeded()) {
        tStatus status;
        unit.reset();
        member.transport->receive(unit, status);
        // An abort from stopPumps ends the pump here; the datagram or failure just returned is not
        // queued.
        if (closing_) {
            return;
        }
        if (status.code == kStatusAborted) {
            // An abort that comes while not closing is not passed on; the pump simply receives
            // again.
            continue;
        }
        // Failures are queued too, together with whatever octets the unit holds, so receive
        // reports them in arrival order.
        tArrival arrival{{}, routeOf(member), status};
        arrival.octets.assign(unit.getBuffer(), unit.getBuffer() + unit.getLength());
        push(std::move(arrival));
        if (status.failed() &&
            tStatusReason::kindOf(status) != tStatusReason::tKind::kBadDatagram) {
            // Only failures other than bad datagrams earn the pause.
            std::this_thread::sleep_for(kErrorBackOff);
        }
    }
}

void tCompositePortMessaging::push(tArrival arrival) {
    {
        const std::lock_guard<std::mutex> guard(queueLock_);
        // Drops the arrival when closed or when 8192 are already queued; notify_one is used
        // because only one thread receives.
        if (!open_ || queue_.size() >= kQueueLimit) {
            return;
        }
        queue_.push_back(std::move(arrival));
    }
    queued_.notify_one();
}

tPortAddress tCompositePortMessaging::getPortAddress() {
    // With no members, the port address is a default-constructed tPortAddress.
    return members_.empty() ? tPortAddress() : members_.front().transport->getPortAddress();
}

}  // namespace nQVPTP000
