#ifndef QV_PTPMGMT_TPTPMGMTNODE_H
#define QV_PTPMGMT_TPTPMGMTNODE_H

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/tMutex.h"
#include "ptp/tManagementMessage.h"
#include "ptp/tManagementMessagePayload.h"
#include "ptpmgmt/iPTPMgmtNode.h"
#include "ptpmgmt/tMgmtMsgTransceiver.h"

namespace nQVPTPMGMT000 {

class tPTPClockProxy;

// The management node: finds the clocks on the network with a multicast GET of
// CLOCK_DESCRIPTION, keeps one proxy per answering port, and carries out every
// request/response exchange that a proxy asks for.
//
// Lock order: clockListLock_, then requestLock_, then the transceiver's locks. A discovery
// and askClock send their requests under requestLock_ alone and take clockListLock_ only
// once their wait is over, so that exchanges with the clocks known and lookups go on while
// they wait; an exchange takes neither.
class tPTPMgmtNode final : public iPTPMgmtNode {
  public:
    static constexpr std::uint32_t kPollMilliseconds = 50;
    static constexpr std::uint16_t kDefaultExchangeTimeoutMs = 5000;

    tPTPMgmtNode(nQVPTP000::iPTPPortMessaging* transport,
                 const nQVPTP000::tClockIdentity& clockIdentity, std::uint16_t portNumber,
                 tStatus& status);
    ~tPTPMgmtNode() override;
    tPTPMgmtNode(const tPTPMgmtNode&) = delete;
    tPTPMgmtNode& operator=(const tPTPMgmtNode&) = delete;

    // The domains that discovery and askClock ask (0 to 3 unless set); set while neither runs.
    void setDiscoveryDomains(std::vector<std::uint8_t> domains);
    const std::vector<std::uint8_t>& discoveryDomains() const { return domains_; }
    // With local clocks' sockets beside the network (set while no discovery or lookup
    // runs): a lookup by name waits for the port's answer on a socket, for the whole
    // time-out when none comes, so that a local port is asked where it takes writes.
    void setPreferLocalSockets(bool prefer) { preferLocalSockets_ = prefer; }
    // Hosts that discovery and askClock also ask directly, each a unicast route of its
    // transport with the host's address as peer (set while no discovery or lookup runs): a
    // port that answers such a request is asked along that route from then on, unless it
    // answers on a local clock's socket.
    void setUnicastTargets(std::vector<nQVPTP000::tRoute> targets);
    // Discovery in the chosen domains: one request each, sent back to back, then `timeoutMs`
    // of collecting answers (cut short when the node closes). A port that answers on several
    // interfaces is one clock, reached through the interface of its first answer, in the
    // domain it answered in; once it answers on a local clock's socket, it is reached there.
    void findClocks(std::uint16_t timeoutMs, tStatus& status);
    // Asks one port, as discovery asks all: the GET of CLOCK_DESCRIPTION addressed to `key`
    // in the chosen domains, on every interface and to each unicast target. Returns its proxy
    // as soon as it has answered (from a unicast target's address: that target's request)
    // (a new port is kept as discovery keeps it, beside the clocks known), or null without
    // an error when it did not answer within `timeoutMs`.
    iPTPClockProxy* askClock(const tClockKey& key, std::uint16_t timeoutMs, tStatus& status);
    void findClocksInDefaultDomain(std::uint16_t timeoutMs, tStatus& status) override;
    std::uint16_t clockCount() const override;
    void copyClockProxies(iPTPClockProxy** proxies, std::uint16_t count, tStatus& status) override;
    iPTPClockProxy* findClock(const tClockKey& key, tStatus& status) override;
    void removeClock(iPTPClockProxy* proxy, tStatus& status) override;
    void open(tStatus& status) override;
    void close(tStatus& status) override;

    // One checked exchange: sends `payload` (now owned by the request) with `actionField` to
    // `target` in `domainNumber` along `route` (the default route: every transport and
    // interface) and returns the answer, owned by the caller, once it has
    // passed the checks: no error status, RESPONSE to GET or SET and ACKNOWLEDGE to COMMAND,
    // the same management id. Fails with -52012 when no answer came within the time-out
    // (ceil(timeoutMs / 50) steps of 50 ms) or the answer failed a check; the status's
    // extension words then say which (tStatusReason), and a trace line says it too.
    std::unique_ptr<nQVPTP000::tManagementMessage> sendAndAwait(
        const nQVPTP000::tPortIdentity& target,
        std::unique_ptr<nQVPTP000::tManagementMessagePayload> payload, std::uint32_t actionField,
        std::uint16_t timeoutMs, std::uint8_t domainNumber, const nQVPTP000::tRoute& route,
        tStatus& status);

    // sendAndAwait in two halves, for a caller that sends several requests before it awaits
    // the first: `send` sends and starts the time-out, `awaitSent` awaits, checks and
    // retires exactly as sendAndAwait does. A request sent is awaited once.
    struct tSentRequest {
        std::unique_ptr<nQVPTP000::tManagementMessage> request;
        std::uint16_t sequenceId = 0;
        std::uint16_t timeoutMs = 0;
        tMgmtMsgTransceiver::tClock::time_point deadline;
        tStatus status;  // how the send went
    };
    tSentRequest send(const nQVPTP000::tPortIdentity& target,
                      std::unique_ptr<nQVPTP000::tManagementMessagePayload> payload,
                      std::uint32_t actionField, std::uint16_t timeoutMs, std::uint8_t domainNumber,
                      const nQVPTP000::tRoute& route);
    std::unique_ptr<nQVPTP000::tManagementMessage> awaitSent(tSentRequest& sent, tStatus& status);
    // Gives up a request sent and never awaited: later answers to it are dropped.
    void dropSent(const tSentRequest& sent);

    // The time-out of every exchange that a proxy starts from now on, unless the proxy has
    // one of its own (tPTPClockProxy::setExchangeTimeout); kDefaultExchangeTimeoutMs at
    // first. Any thread, at any time.
    void setExchangeTimeout(std::uint16_t timeoutMs) { exchangeTimeoutMs_.store(timeoutMs); }
    std::uint16_t exchangeTimeout() const { return exchangeTimeoutMs_.load(); }

    const nQVPTP000::tPortIdentity& getPortIdentity() const { return portIdentity_; }
    const tMgmtMsgTransceiver& getTransceiver() const { return transceiver_; }
    // What the local clocks that we subscribed to reported (tMgmtMsgTransceiver).
    tClockEventQueue& clockEvents() { return transceiver_.clockEvents(); }

  private:
    using tDescription = std::shared_ptr<nQVPTP000::tManagementMessage>;
    // A discovery answer and the route by which it came in.
    struct tAnswer {
        std::unique_ptr<nQVPTP000::tManagementMessage> message;
        nQVPTP000::tRoute arrivedBy;
    };
    // A request sent by discovery or askClock: to every group, or along a unicast route.
    struct tSent {
        std::uint16_t sequenceId;
        nQVPTP000::tRoute route;
    };
    using tSentList = std::vector<tSent>;

    std::unique_ptr<nQVPTP000::tManagementMessage> discoveryRequest(
        const nQVPTP000::tPortIdentity& target, tStatus& status) const;
    using tDomains = std::vector<std::uint8_t>;
    void discover(const tDomains& domains, std::uint16_t timeoutMs, tStatus& status);
    void sendAndCollect(const tDomains& domains, std::uint16_t timeoutMs, tStatus& status);
    tSentList sendInDomains(nQVPTP000::tManagementMessage& request, const tDomains& domains,
                            tStatus& status);
    static nQVPTP000::tRoute reachedBy(const nQVPTP000::tRoute& arrivedBy, const tSent& sent);
    bool isUnicastTarget(const nQVPTP000::tPortAddress& address) const;
    iPTPClockProxy* askAndKeep(const tClockKey& key, std::uint16_t timeoutMs, tStatus& status);
    std::vector<tAnswer> awaitAnswerOf(const tClockKey& key, const tSentList& requests,
                                       std::uint16_t timeoutMs, tStatus& status);
    void retire(const tSentList& requests);
    void collect(const tSent& request, tStatus& status);
    void keep(tAnswer answer, tStatus& status);
    std::unique_ptr<nQVPTP000::tManagementMessage> await(const tSentRequest& sent, tStatus& status);
    void check(const nQVPTP000::tManagementMessage& request,
               std::unique_ptr<nQVPTP000::tManagementMessage>& response, tStatus& status);
    void traceFailure(const nQVPTP000::tManagementMessage& request, const tStatus& status) const;

    const nQVPTP000::tPortIdentity portIdentity_;
    tDomains domains_{0, 1, 2, 3};                   // set while no discovery or lookup runs
    bool preferLocalSockets_ = false;                // set while no discovery or lookup runs
    std::vector<nQVPTP000::tRoute> unicastTargets_;  // set while no discovery or lookup runs
    nQVTARN000::tMutex clockListLock_;
    tMgmtMsgTransceiver transceiver_;
    nQVTARN000::tMutex requestLock_;
    std::map<tClockKey, std::unique_ptr<tPTPClockProxy>> clocks_;  // guarded by clockListLock_
    std::map<tClockKey, tDescription> descriptions_;               // guarded by clockListLock_
    std::atomic<std::uint16_t> clockCount_{0};  // clocks_.size(), readable without the lock
    std::atomic<std::uint16_t> exchangeTimeoutMs_{kDefaultExchangeTimeoutMs};
};

}  // namespace nQVPTPMGMT000

#endif
