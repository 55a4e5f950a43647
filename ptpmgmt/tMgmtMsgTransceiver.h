#ifndef QV_PTPMGMT_TMGMTMSGTRANSCEIVER_H
#define QV_PTPMGMT_TMGMTMSGTRANSCEIVER_H

#include <array>
#include <atomic>
#include <bitset>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <vector>

#include "platform/iThread.h"
#include "platform/tThreadController.h"
#include "ptp/tManagementMessage.h"
#include "ptp/tPortIdentity.h"
#include "ptp/transport/iPTPPortMessaging.h"
#include "ptpmgmt/tClockEventQueue.h"

namespace nQVPTPMGMT000 {

// The message pump of the management client: gives each request the next sequence id,
// encodes it and sends it to the general port; on a receive thread of its own it decodes
// every datagram and keeps the management answers to its outstanding requests until their
// callers take them.
//
// A local clock that we subscribed to sends notifications unasked: RESPONSEs of
// PORT_DATA_SET or TIME_STATUS_NP on its socket, to this client's port, under sequence ids
// of its own. Those that match no pending request go to clockEvents(); every other unasked
// message is dropped.
//
// Locks: sendLock_ may be held while exchangeLock_ is taken, never the other way round.
// exchangeLock_ guards the pending ids, the stored answers and their waiters together: one
// lock for each step of an exchange, which 64 threads of a poller take at once.
class tMgmtMsgTransceiver final : public nQVTARN000::iThread {
  public:
    using tClock = std::chrono::steady_clock;

    tMgmtMsgTransceiver(nQVPTP000::iPTPPortMessaging* transport,
                        const nQVPTP000::tClockIdentity& clockIdentity, std::uint16_t portNumber,
                        tStatus& status);
    ~tMgmtMsgTransceiver() override;
    tMgmtMsgTransceiver(const tMgmtMsgTransceiver&) = delete;
    tMgmtMsgTransceiver& operator=(const tMgmtMsgTransceiver&) = delete;

    // Opens the transport and starts the receive thread.
    void start(tStatus& status);
    // Ends the receive thread (returns only once it has ended) and closes the transport.
    void stop(tStatus& status);

    // Gives `message` the next sequence id, encodes and sends it; returns that id (also when
    // sending failed: the caller tests the status). The message stays the caller's.
    std::uint16_t sendRequest(nQVPTP000::tManagementMessage& message, tStatus& status) {
        return sendRequest(message, nQVPTP000::tRoute(), status);
    }
    // The same along one route of the transport (see iPTPPortMessaging).
    std::uint16_t sendRequest(nQVPTP000::tManagementMessage& message,
                              const nQVPTP000::tRoute& route, tStatus& status);
    // The earliest stored answer with that sequence id, now owned by the caller, or null.
    std::unique_ptr<nQVPTP000::tManagementMessage> takeResponse(std::uint16_t sequenceId,
                                                                tStatus& status) {
        nQVPTP000::tRoute unused;
        return takeResponse(sequenceId, unused, status);
    }
    // The same, and the route by which it came in.
    std::unique_ptr<nQVPTP000::tManagementMessage> takeResponse(std::uint16_t sequenceId,
                                                                nQVPTP000::tRoute& arrivedBy,
                                                                tStatus& status);
    // Later answers to that sequence id are dropped on arrival; stored ones stay.
    void cancelRequest(std::uint16_t sequenceId, tStatus& status);
    // Cancels and drops the answers already stored, so that late answers to a request whose
    // caller has finished do not pile up for the life of the transceiver.
    void retireRequest(std::uint16_t sequenceId, tStatus& status);

    // Counts the answers stored so far; pass it to awaitArrival to sleep until the next one.
    std::uint64_t arrivals() const;
    // Sleeps until an answer is stored after `seen` was read, or until `deadline`.
    void awaitArrival(std::uint64_t seen, tClock::time_point deadline) const;
    // Sleeps until `deadline`, or until stop is called.
    void awaitStop(tClock::time_point deadline) const;
    // The earliest answer to `sequenceId`, waiting for one until `deadline` or stop: null
    // when none came. Only this caller is woken by the answer, however many threads wait
    // for answers of their own.
    std::unique_ptr<nQVPTP000::tManagementMessage> awaitResponse(std::uint16_t sequenceId,
                                                                 tClock::time_point deadline,
                                                                 tStatus& status);

    // The receive loop (on the receive thread).
    void run(tStatus& status) override;

    // Transport errors met by the receive loop: the loop counts them, keeps the last one
    // here and carries on delivering answers.
    std::uint64_t receiveErrorCount() const { return receiveErrors_.load(); }
    tStatus lastReceiveError() const;
    // Datagrams dropped as too large or undecodable: counted, not paused for.
    std::uint64_t badDatagramCount() const { return badDatagrams_.load(); }
    bool isRunning() const { return running_.load(); }
    // Answers stored and not yet taken (for tests that watch the store stay bounded).
    std::size_t storedResponseCount() const;
    // The local clocks' notifications not yet taken.
    tClockEventQueue& clockEvents() { return clockEvents_; }

  private:
    bool isAnswerToUs(const nQVPTP000::tManagementMessage& message) const;
    bool isOwnRequest(const nQVPTP000::tProtocolDataUnit& unit) const;
    struct tResponse {
        std::unique_ptr<nQVPTP000::tManagementMessage> message;
        nQVPTP000::tRoute arrivedBy;
    };

    void store(tResponse response);
    void keepNotification(const tResponse& response);
    void noteReceiveError(tStatus& threadStatus);
    // Drops the id from the awaited ones and, when `storedToo`, its stored answers.
    void forget(std::uint16_t sequenceId, bool storedToo);
    // The earliest stored answer to the id, taken out (exchangeLock_ held).
    std::unique_ptr<nQVPTP000::tManagementMessage> takeLocked(std::uint16_t sequenceId,
                                                              nQVPTP000::tRoute& arrivedBy);

    std::atomic<std::uint32_t> nextSequenceId_{0};
    nQVPTP000::iPTPPortMessaging* transport_;  // not owned
    const nQVPTP000::tPortIdentity localPortIdentity_;
    std::array<std::uint8_t, 10> ownSource_{};  // localPortIdentity_ as the header carries it
    std::atomic<bool> running_{false};
    std::atomic<bool> stopRequested_{false};
    nQVTARN000::tThreadController threadController_;
    std::shared_mutex sendLock_;  // shared by the senders, whole to close the transport
    tStatus threadStatus_;

    // One thread waiting for the answer to one request.
    struct tWaiter {
        std::condition_variable arrived;
        bool stored = false;
    };

    mutable std::mutex exchangeLock_;
    mutable std::condition_variable arrived_;
    // The sequence ids awaiting answers: a sent id is set, a forgotten one cleared. An id
    // used again after 65,536 requests shares the bit, as it shares the stored answers.
    std::bitset<65536> pending_;                         // guarded by exchangeLock_
    std::multimap<std::uint16_t, tResponse> responses_;  // in arrival order; exchangeLock_
    std::uint64_t arrivals_ = 0;                         // guarded by exchangeLock_
    std::map<std::uint16_t, tWaiter*> waiters_;          // by sequence id; guarded by exchangeLock_

    tClockEventQueue clockEvents_;
    std::atomic<std::uint64_t> receiveErrors_{0};
    std::atomic<std::uint64_t> badDatagrams_{0};
    mutable std::mutex receiveErrorLock_;
    tStatus lastReceiveError_;  // guarded by receiveErrorLock_
};

}  // namespace nQVPTPMGMT000

#endif
