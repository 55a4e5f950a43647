#include "ptpmgmt/tMgmtMsgTransceiver.h"

#include <algorithm>
#include <new>
#include <thread>

#include "platform/tStatusReason.h"
#include "ptp/tMessageHeader.h"
#include "ptp/tPTPMessageFactory.h"
#include "ptp/tProtocolDataUnit.h"
#include "ptp/tTLV.h"

namespace nQVPTPMGMT000 {

using nQVPTP000::tManagementMessage;
using nQVPTP000::tManagementMessagePayload;
using nQVPTP000::tProtocolDataUnit;
using nQVPTP000::tPTPMessage;

namespace {

constexpr std::uint32_t kManagementMessageType = 13;
// Where the common header carries the sender's port identity (clock identity, port number).
constexpr std::size_t kSourcePortIdentityOffset = 20;
// After a failure of the socket itself the loop pauses this long, so that a failure that
// repeats at once (a closed socket) does not spin the processor. A bad datagram earns no
// pause: pausing for each would let a flood of them pile up in the socket's queue ahead of
// the answers.
constexpr auto kErrorBackOff = std::chrono::milliseconds(10);

}  // namespace

tMgmtMsgTransceiver::tMgmtMsgTransceiver(nQVPTP000::iPTPPortMessaging* transport,
                                         const nQVPTP000::tClockIdentity& clockIdentity,
                                         std::uint16_t portNumber, tStatus& status)
    : transport_(transport), localPortIdentity_(clockIdentity, portNumber) {
    static_cast<void>(status);  // nothing here can fail now; the callers still pass one
    std::copy_n(clockIdentity.getOctets(), nQVPTP000::tClockIdentity::kSize, ownSource_.begin());
    ownSource_[nQVPTP000::tClockIdentity::kSize] = static_cast<std::uint8_t>(portNumber >> 8);
    ownSource_[nQVPTP000::tClockIdentity::kSize + 1] = static_cast<std::uint8_t>(portNumber);
}

tMgmtMsgTransceiver::~tMgmtMsgTransceiver() {
    if (running_.load() && !stopRequested_.load()) {
        tStatus status;
        stop(status);
    }
}

void tMgmtMsgTransceiver::start(tStatus& status) {
    if (running_.load()) {
        return;
    }
    stopRequested_.store(false);
    transport_->open(status);
    if (status.failed()) {
        tStatus scratch;
        transport_->close(scratch);
        return;
    }
    running_.store(true);
    threadStatus_.reset();
    threadController_.start(this, threadStatus_);
    if (threadStatus_.failed()) {
        // Without its receive thread the transceiver would look started but never deliver
        // an answer: the caller learns of the failure, and the transport is closed again.
        status.merge(threadStatus_);
        running_.store(false);
        tStatus scratch;
        transport_->close(scratch);
    }
}

void tMgmtMsgTransceiver::stop(tStatus& status) {
    bool running = true;
    if (!running_.compare_exchange_strong(running, false)) {
        return;  // not running, or another thread is stopping it
    }
    {
        // Under the lock: a waiter that has just seen no stop is waiting when it is told.
        std::lock_guard<std::mutex> guard(exchangeLock_);
        stopRequested_.store(true);
        for (const auto& [sequenceId, waiter] : waiters_) {
            waiter->arrived.notify_one();
        }
    }
    arrived_.notify_all();
    tStatus scratch;
    transport_->abortReceive(scratch);
    status.merge(scratch);
    scratch.reset();
    {
        // A send in progress finishes before its socket is closed, and none starts after:
        // a descriptor closed under sendto may already belong to another part of the process.
        const std::lock_guard sending(sendLock_);
        transport_->close(scratch);
    }
    status.merge(scratch);
    threadController_.join();
}

std::uint16_t tMgmtMsgTransceiver::sendRequest(tManagementMessage& message,
                                               const nQVPTP000::tRoute& route, tStatus& status) {
    if (!running_.load()) {
        QV_STATUS_SET(status, kStatusNoData, kComponentMgmt);
        return 0;
    }
    if (stopRequested_.load() || status.failed()) {
        return 0;
    }
    // Shared: threads send at once, each its own datagram; stop waits for them all.
    const std::shared_lock sending(sendLock_);
    if (stopRequested_.load()) {
        return 0;  // stop came while this caller waited for the lock: the transport is closing
    }
    const auto sequenceId = static_cast<std::uint16_t>(nextSequenceId_.fetch_add(1));
    nQVPTP000::tMessageHeader* header = message.getHeader();
    if (header != nullptr) {
        header->setSequenceId(sequenceId, status);
        // IEEE 1588 marks a message sent to one port's own address; a peer may answer it to
        // our address rather than to the group, which a router would not carry back.
        header->setFlag(nQVPTP000::tMessageHeader::tFlag::unicast, route.unicast, status);
    }
    if (status.succeeded()) {
        // Awaited before it goes out: a clock may answer before sendGeneralMessage returns,
        // and the receive thread must not drop that answer as unasked for.
        {
            const std::lock_guard<std::mutex> guard(exchangeLock_);
            pending_.set(sequenceId);
        }
        tProtocolDataUnit unit(status);
        message.serialize(unit, status);
        transport_->sendGeneralMessageVia(unit, route, status);
        if (status.failed()) {
            forget(sequenceId, false);
        }
    }
    return sequenceId;
}

std::unique_ptr<tManagementMessage> tMgmtMsgTransceiver::takeResponse(std::uint16_t sequenceId,
                                                                      nQVPTP000::tRoute& arrivedBy,
                                                                      tStatus& status) {
    if (status.failed()) {
        return nullptr;
    }
    const std::lock_guard<std::mutex> guard(exchangeLock_);
    return takeLocked(sequenceId, arrivedBy);
}

std::unique_ptr<tManagementMessage> tMgmtMsgTransceiver::takeLocked(std::uint16_t sequenceId,
                                                                    nQVPTP000::tRoute& arrivedBy) {
    auto found = responses_.lower_bound(sequenceId);
    if (found == responses_.end() || found->first != sequenceId) {
        return nullptr;
    }
    std::unique_ptr<tManagementMessage> message = std::move(found->second.message);
    arrivedBy = found->second.arrivedBy;
    responses_.erase(found);
    return message;
}

void tMgmtMsgTransceiver::cancelRequest(std::uint16_t sequenceId, tStatus& status) {
    if (status.succeeded()) {
        forget(sequenceId, false);
    }
}

void tMgmtMsgTransceiver::retireRequest(std::uint16_t sequenceId, tStatus& status) {
    if (status.succeeded()) {
        forget(sequenceId, true);
    }
}

// Under exchangeLock_ the receive thread cannot be between finding this id pending and
// storing its answer, so nothing for it can be stored after this.
void tMgmtMsgTransceiver::forget(std::uint16_t sequenceId, bool storedToo) {
    const std::lock_guard<std::mutex> guard(exchangeLock_);
    pending_.reset(sequenceId);
    if (storedToo) {
        responses_.erase(sequenceId);
    }
}

std::uint64_t tMgmtMsgTransceiver::arrivals() const {
    const std::lock_guard<std::mutex> guard(exchangeLock_);
    return arrivals_;
}

void tMgmtMsgTransceiver::awaitArrival(std::uint64_t seen, tClock::time_point deadline) const {
    std::unique_lock<std::mutex> guard(exchangeLock_);
    arrived_.wait_until(guard, deadline, [&] { return arrivals_ != seen; });
}

void tMgmtMsgTransceiver::awaitStop(tClock::time_point deadline) const {
    std::unique_lock<std::mutex> guard(exchangeLock_);
    arrived_.wait_until(guard, deadline, [&] { return stopRequested_.load(); });
}

// An answer already stored is taken at once. Otherwise the waiter is known under the same
// lock as the look that found nothing, so that an answer stored after that look wakes it.
std::unique_ptr<tManagementMessage> tMgmtMsgTransceiver::awaitResponse(std::uint16_t sequenceId,
                                                                       tClock::time_point deadline,
                                                                       tStatus& status) {
    if (status.failed()) {
        return nullptr;
    }
    nQVPTP000::tRoute unused;
    std::unique_lock<std::mutex> guard(exchangeLock_);
    std::unique_ptr<tManagementMessage> answer = takeLocked(sequenceId, unused);
    if (answer) {
        return answer;
    }
    tWaiter waiter;
    waiters_[sequenceId] = &waiter;
    while (!answer && waiter.arrived.wait_until(guard, deadline, [&] {
        return waiter.stored || stopRequested_.load();
    }) && waiter.stored) {
        waiter.stored = false;
        answer = takeLocked(sequenceId, unused);
    }
    waiters_.erase(sequenceId);
    return answer;
}

std::size_t tMgmtMsgTransceiver::storedResponseCount() const {
    const std::lock_guard<std::mutex> guard(exchangeLock_);
    return responses_.size();
}

tStatus tMgmtMsgTransceiver::lastReceiveError() const {
    std::lock_guard<std::mutex> guard(receiveErrorLock_);
    return lastReceiveError_;
}

// A management answer (RESPONSE or ACKNOWLEDGE) addressed exactly to this client's port;
// store takes it only for a pending sequence id.
bool tMgmtMsgTransceiver::isAnswerToUs(const tManagementMessage& message) const {
    const std::uint32_t action = message.getActionField();
    return message.getTargetPortIdentity() == localPortIdentity_ &&
           (action == tManagementMessagePayload::kResponse ||
            action == tManagementMessagePayload::kAcknowledge);
}

// Finds the id pending and stores under exchangeLock_, so that retireRequest sees either no
// answer or a stored one, never one in between. The waiter is told under the lock: it may
// give up and be gone as soon as the lock is free.
void tMgmtMsgTransceiver::store(tResponse response) {
    const std::uint16_t sequenceId = response.message->getHeader()->getSequenceId();
    if (isAnswerToUs(*response.message)) {
        const std::lock_guard<std::mutex> guard(exchangeLock_);
        if (pending_.test(sequenceId)) {
            try {
                responses_.emplace(sequenceId, std::move(response));
            } catch (const std::bad_alloc&) {
                return;  // lost like a dropped datagram: its exchange times out
            }
            ++arrivals_;
            if (const auto waiter = waiters_.find(sequenceId); waiter != waiters_.end()) {
                waiter->second->stored = true;
                waiter->second->arrived.notify_one();
            }
            arrived_.notify_all();
            return;
        }
    }
    keepNotification(response);
}

// Only a local clock's socket can carry a notification: an unasked answer from the network
// is dropped, however it is addressed.
void tMgmtMsgTransceiver::keepNotification(const tResponse& response) {
    const tManagementMessage& message = *response.message;
    if (response.arrivedBy.transport != nQVPTP000::tTransport::kLocalSocket ||
        message.getActionField() != tManagementMessagePayload::kResponse ||
        !(message.getTargetPortIdentity() == localPortIdentity_)) {
        return;
    }
    tStatus scratch;
    const tManagementMessagePayload* payload = message.getPayload(scratch);
    if (payload == nullptr || payload->getTlvType() != nQVPTP000::tTLV::kManagement) {
        return;
    }
    if (const auto kind = tClockEventQueue::kindOf(payload->getManagementId())) {
        clockEvents_.push({message.getHeader()->getSourcePortIdentity(), *kind});
    }
}

void tMgmtMsgTransceiver::noteReceiveError(tStatus& threadStatus) {
    receiveErrors_.fetch_add(1);
    {
        std::lock_guard<std::mutex> guard(receiveErrorLock_);
        lastReceiveError_ = threadStatus;
    }
    threadStatus.reset();
    std::this_thread::sleep_for(kErrorBackOff);
}

// Our own requests to a group come back to us: the host loops multicast back to its own
// group members, so that clocks on this host hear them too. They are known by their source
// port identity before anything is decoded: polling many clocks, they were half of what this
// thread decoded.
bool tMgmtMsgTransceiver::isOwnRequest(const tProtocolDataUnit& unit) const {
    return unit.getLength() >= kSourcePortIdentityOffset + ownSource_.size() &&
           std::equal(ownSource_.begin(), ownSource_.end(),
                      unit.getBuffer() + kSourcePortIdentityOffset);
}

void tMgmtMsgTransceiver::run(tStatus& status) {
    tProtocolDataUnit unit(status);
    while (!stopRequested_.load() && status.succeeded()) {
        unit.reset();
        transport_->receive(unit, status);
        if (status.failed()) {
            if (tStatusReason::kindOf(status) == tStatusReason::tKind::kBadDatagram) {
                badDatagrams_.fetch_add(1);
                status.reset();
            } else if (!stopRequested_.load()) {
                noteReceiveError(status);
            }
            continue;
        }
        if (isOwnRequest(unit)) {
            continue;
        }
        tStatus decodeStatus;
        std::unique_ptr<tPTPMessage> message =
            nQVPTP000::tPTPMessageFactory::createMessage(unit, decodeStatus);
        if (decodeStatus.failed() || !message) {
            badDatagrams_.fetch_add(1);
            continue;
        }
        const nQVPTP000::tMessageHeader* header = message->getHeader();
        if (header == nullptr || header->getMessageType() != kManagementMessageType) {
            continue;
        }
        std::unique_ptr<tManagementMessage> management(
            static_cast<tManagementMessage*>(message.release()));
        store({std::move(management), transport_->getReceiveRoute()});
    }
}

}  // namespace nQVPTPMGMT000
