#include "ptpmgmt/tPTPMgmtNode.h"

#include <algorithm>
#include <new>
#include <thread>

#include "platform/tStatusReason.h"
#include "ptp/TLVs/tClockDescriptionTLV.h"
#include "ptp/TLVs/tManagementErrorStatusTLV.h"
#include "ptp/tMessageHeader.h"
#include "ptpmgmt/mgmtTrace.h"
#include "ptpmgmt/tPTPClockProxy.h"

namespace nQVPTPMGMT000 {

using nQVPTP000::tManagementMessage;
using nQVPTP000::tManagementMessagePayload;
using nQVTARN000::tMutex;

tPTPMgmtNode::tPTPMgmtNode(nQVPTP000::iPTPPortMessaging* transport,
                           const nQVPTP000::tClockIdentity& clockIdentity, std::uint16_t portNumber,
                           tStatus& status)
    : portIdentity_(clockIdentity, portNumber),
      transceiver_(transport, clockIdentity, portNumber, status) {
    clockListLock_.create(status);
    requestLock_.create(status);
}

tPTPMgmtNode::~tPTPMgmtNode() {
    tStatus status;
    tMutex::tGuard guard(clockListLock_, status);
    clocks_.clear();
    descriptions_.clear();
}

void tPTPMgmtNode::open(tStatus& status) {
    transceiver_.start(status);
}

void tPTPMgmtNode::close(tStatus& status) {
    transceiver_.stop(status);
}

std::unique_ptr<tManagementMessage> tPTPMgmtNode::discoveryRequest(
    const nQVPTP000::tPortIdentity& target, tStatus& status) const {
    auto request = std::make_unique<tManagementMessage>(status);
    request->setActionField(tManagementMessagePayload::kGet, status);
    request->setTargetPortIdentity(target, status);
    request->setPayload(std::make_unique<nQVPTP000::tClockDescriptionTLV>(), status);
    if (nQVPTP000::tMessageHeader* header = request->getHeader()) {
        header->setDomainNumber(0, status);
        header->setSourcePortIdentity(portIdentity_, status);
    }
    return request;
}

void tPTPMgmtNode::setDiscoveryDomains(std::vector<std::uint8_t> domains) {
    domains_ = std::move(domains);
}

void tPTPMgmtNode::setUnicastTargets(std::vector<nQVPTP000::tRoute> targets) {
    unicastTargets_ = std::move(targets);
}

void tPTPMgmtNode::findClocks(std::uint16_t timeoutMs, tStatus& status) {
    discover(domains_, timeoutMs, status);
}

void tPTPMgmtNode::findClocksInDefaultDomain(std::uint16_t timeoutMs, tStatus& status) {
    discover({0}, timeoutMs, status);
}

// Memory for the request runs out before anything is sent, if at all: collecting records
// its own failures, so a discovery never leaves requests awaited behind it.
void tPTPMgmtNode::discover(const tDomains& domains, std::uint16_t timeoutMs, tStatus& status) {
    try {
        sendAndCollect(domains, timeoutMs, status);
    } catch (const std::bad_alloc&) {
        QV_STATUS_SET(status, kStatusNoMemory, kComponentMgmt);
    }
}

// Sends the request in each domain with consecutive sequence ids, lets the receive thread
// collect answers for `timeoutMs`, then makes a proxy of every new port. The wait holds no
// lock of the node: the clocks known are read and written meanwhile.
void tPTPMgmtNode::sendAndCollect(const tDomains& domains, std::uint16_t timeoutMs,
                                  tStatus& status) {
    std::unique_ptr<tManagementMessage> request =
        discoveryRequest(nQVPTP000::allOnesPortIdentity(), status);
    const tSentList sent = sendInDomains(*request, domains, status);
    if (status.succeeded()) {
        transceiver_.awaitStop(tMgmtMsgTransceiver::tClock::now() +
                               std::chrono::milliseconds(timeoutMs));
    }
    for (const tSent& one : sent) {
        transceiver_.cancelRequest(one.sequenceId, status);
    }
    {
        // In the order sent: an answer to a unicast request comes after the group's.
        tMutex::tGuard clockList(clockListLock_, status);
        for (const tSent& one : sent) {
            collect(one, status);
        }
    }
    // A discovery that failed part-way must not leave requests that keep storing answers.
    retire(sent);
}

// The request in each domain under requestLock_, so that the sequence ids are consecutive,
// to the groups and then to each unicast target; those that went out. No pause between them:
// a clock answers in its own domain only, so the answers to all of them are no more than to
// one, and 256 domains still go out within a few milliseconds of the discovery's start.
tPTPMgmtNode::tSentList tPTPMgmtNode::sendInDomains(tManagementMessage& request,
                                                    const tDomains& domains, tStatus& status) {
    tSentList sent;
    sent.reserve(domains.size() * (1 + unicastTargets_.size()));
    tMutex::tGuard requests(requestLock_, status);
    const nQVPTP000::tRoute everyGroup;
    const auto sendAlong = [&](const nQVPTP000::tRoute& route, tStatus& outcome) {
        for (std::size_t next = 0; next < domains.size() && outcome.succeeded(); ++next) {
            request.getHeader()->setDomainNumber(domains[next], outcome);
            const std::uint16_t sequenceId = transceiver_.sendRequest(request, route, outcome);
            if (outcome.succeeded()) {
                sent.push_back({sequenceId, route});
            }
        }
    };
    sendAlong(everyGroup, status);
    // A target that cannot be reached (no route to it) stays silent: the others are asked.
    for (std::size_t next = 0; next < unicastTargets_.size() && status.succeeded(); ++next) {
        tStatus unreachable;
        sendAlong(unicastTargets_[next], unreachable);
    }
    return sent;
}

// The route along which to ask a port that answered `sent`: the unicast target's, through
// the interface on which the answer came in; else the answer's own.
nQVPTP000::tRoute tPTPMgmtNode::reachedBy(const nQVPTP000::tRoute& arrivedBy, const tSent& sent) {
    if (!sent.route.unicast) {
        return arrivedBy;
    }
    nQVPTP000::tRoute route = sent.route;
    route.interfaceIndex = arrivedBy.interfaceIndex;
    return route;
}

bool tPTPMgmtNode::isUnicastTarget(const nQVPTP000::tPortAddress& address) const {
    return std::ranges::any_of(unicastTargets_, [&address](const nQVPTP000::tRoute& target) {
        return target.peer == address;
    });
}

void tPTPMgmtNode::retire(const tSentList& requests) {
    for (const tSent& one : requests) {
        tStatus scratch;
        transceiver_.retireRequest(one.sequenceId, scratch);
    }
}

iPTPClockProxy* tPTPMgmtNode::askClock(const tClockKey& key, std::uint16_t timeoutMs,
                                       tStatus& status) {
    try {
        return askAndKeep(key, timeoutMs, status);
    } catch (const std::bad_alloc&) {
        QV_STATUS_SET(status, kStatusNoMemory, kComponentMgmt);
        return nullptr;
    }
}

// The wait holds no lock of the node, so exchanges and other lookups go on meanwhile.
iPTPClockProxy* tPTPMgmtNode::askAndKeep(const tClockKey& key, std::uint16_t timeoutMs,
                                         tStatus& status) {
    std::unique_ptr<tManagementMessage> request = discoveryRequest(portIdentityOf(key), status);
    const tSentList sent = sendInDomains(*request, domains_, status);
    std::vector<tAnswer> answers = awaitAnswerOf(key, sent, timeoutMs, status);
    retire(sent);
    tMutex::tGuard clockList(clockListLock_, status);
    for (tAnswer& answer : answers) {
        keep(std::move(answer), status);
    }
    if (status.failed()) {
        return nullptr;  // also when the lock was not taken
    }
    const auto found = clocks_.find(key);
    return found != clocks_.end() ? found->second.get() : nullptr;
}

// Takes the answers to `requests` as they come, until one is from `key` (on a local socket,
// when those are preferred; to a unicast target's request, when it is at one) or the time is
// up; the others (another port that took the request for its own) are kept too.
std::vector<tPTPMgmtNode::tAnswer> tPTPMgmtNode::awaitAnswerOf(const tClockKey& key,
                                                               const tSentList& requests,
                                                               std::uint16_t timeoutMs,
                                                               tStatus& status) {
    const auto deadline = tMgmtMsgTransceiver::tClock::now() + std::chrono::milliseconds(timeoutMs);
    std::vector<tAnswer> answers;
    bool answered = false;
    while (status.succeeded() && !requests.empty()) {
        const std::uint64_t seen = transceiver_.arrivals();
        for (const tSent& one : requests) {
            tAnswer answer{nullptr, {}};
            while ((answer.message = transceiver_.takeResponse(one.sequenceId, answer.arrivedBy,
                                                               status)) != nullptr) {
                // A port at a unicast target answers the group's request too: its answer to
                // the target's, which gives it the target's route, is awaited as well.
                const bool atTarget = !one.route.unicast && isUnicastTarget(answer.arrivedBy.peer);
                answer.arrivedBy = reachedBy(answer.arrivedBy, one);
                const bool local =
                    answer.arrivedBy.transport == nQVPTP000::tTransport::kLocalSocket;
                answered =
                    answered ||
                    (makeClockKey(answer.message->getHeader()->getSourcePortIdentity()) == key &&
                     (local || !preferLocalSockets_) && !atTarget);
                answers.push_back(std::move(answer));
            }
        }
        if (answered || tMgmtMsgTransceiver::tClock::now() >= deadline) {
            break;
        }
        transceiver_.awaitArrival(seen, deadline);
    }
    return answers;
}

// Turns the stored answers to one discovery request into proxies (clockListLock_ held).
void tPTPMgmtNode::collect(const tSent& request, tStatus& status) {
    tAnswer answer{nullptr, {}};
    while ((answer.message =
                transceiver_.takeResponse(request.sequenceId, answer.arrivedBy, status))) {
        answer.arrivedBy = reachedBy(answer.arrivedBy, request);
        keep(std::move(answer), status);
    }
}

// Enters one answer (clockListLock_ held). A port already known keeps its proxy, and the
// route by which it is reached, and now describes itself by the newer answer.
void tPTPMgmtNode::keep(tAnswer answer, tStatus& status) {
    if (status.failed()) {
        return;  // the lock may not be held
    }
    try {
        const tClockKey key = makeClockKey(answer.message->getHeader()->getSourcePortIdentity());
        tDescription description(std::move(answer.message));
        descriptions_[key] = description;
        auto known = clocks_.find(key);
        if (known != clocks_.end()) {
            known->second->setCachedDescription(description);
            // A local clock takes writes on its socket alone: once a port answers there,
            // it is asked there. One that answers a unicast target is asked there before
            // through a group, which may reach it by chance only (not across a router).
            const auto local = nQVPTP000::tTransport::kLocalSocket;
            const bool toSocket = answer.arrivedBy.transport == local;
            const bool toTarget =
                answer.arrivedBy.unicast && known->second->getRoute().transport != local;
            if (toSocket || toTarget) {
                known->second->setRoute(answer.arrivedBy);
            }
        } else {
            clocks_.emplace(key, std::make_unique<tPTPClockProxy>(this, key, description,
                                                                  answer.arrivedBy, status));
            clockCount_.store(static_cast<std::uint16_t>(clocks_.size()));
        }
    } catch (const std::bad_alloc&) {
        QV_STATUS_SET(status, kStatusNoMemory, kComponentMgmt);
    }
}

std::uint16_t tPTPMgmtNode::clockCount() const {
    return clockCount_.load();
}

void tPTPMgmtNode::copyClockProxies(iPTPClockProxy** proxies, std::uint16_t count,
                                    tStatus& status) {
    tMutex::tGuard guard(clockListLock_, status);
    if (status.failed()) {
        return;
    }
    if (count != clocks_.size()) {
        QV_STATUS_SET(status, kStatusNoData, kComponentMgmt);
        return;
    }
    for (const auto& [key, proxy] : clocks_) {
        *proxies++ = proxy.get();
    }
}

iPTPClockProxy* tPTPMgmtNode::findClock(const tClockKey& key, tStatus& status) {
    if (status.failed()) {
        return nullptr;
    }
    tMutex::tGuard guard(clockListLock_, status);
    auto found = clocks_.find(key);
    if (status.succeeded() && found == clocks_.end()) {
        QV_STATUS_SET(status, kStatusNoData, kComponentMgmt);
    }
    return status.succeeded() ? found->second.get() : nullptr;
}

// By identity, not by the proxy's key: after assign that key names another port, whose
// proxy must stay.
void tPTPMgmtNode::removeClock(iPTPClockProxy* proxy, tStatus& status) {
    if (status.failed() || proxy == nullptr) {
        return;
    }
    tMutex::tGuard guard(clockListLock_, status);
    auto found = std::find_if(clocks_.begin(), clocks_.end(),
                              [proxy](const auto& entry) { return entry.second.get() == proxy; });
    if (status.succeeded() && found == clocks_.end()) {
        QV_STATUS_SET(status, kStatusNoData, kComponentMgmt);
    }
    if (status.succeeded()) {
        descriptions_.erase(found->first);
        clocks_.erase(found);
        clockCount_.store(static_cast<std::uint16_t>(clocks_.size()));
    }
}

std::unique_ptr<tManagementMessage> tPTPMgmtNode::sendAndAwait(
    const nQVPTP000::tPortIdentity& target, std::unique_ptr<tManagementMessagePayload> payload,
    std::uint32_t actionField, std::uint16_t timeoutMs, std::uint8_t domainNumber,
    const nQVPTP000::tRoute& route, tStatus& status) {
    if (status.failed()) {
        return nullptr;
    }
    tSentRequest sent =
        send(target, std::move(payload), actionField, timeoutMs, domainNumber, route);
    return awaitSent(sent, status);
}

tPTPMgmtNode::tSentRequest tPTPMgmtNode::send(const nQVPTP000::tPortIdentity& target,
                                              std::unique_ptr<tManagementMessagePayload> payload,
                                              std::uint32_t actionField, std::uint16_t timeoutMs,
                                              std::uint8_t domainNumber,
                                              const nQVPTP000::tRoute& route) {
    tSentRequest sent;
    sent.timeoutMs = timeoutMs;
    tStatus& status = sent.status;
    sent.request = std::make_unique<tManagementMessage>(status);
    tManagementMessage& request = *sent.request;
    request.setActionField(actionField, status);
    request.setTargetPortIdentity(target, status);
    request.setPayload(std::move(payload), status);
    if (nQVPTP000::tMessageHeader* header = request.getHeader()) {
        header->setDomainNumber(domainNumber, status);
        header->setSourcePortIdentity(portIdentity_, status);
    }
    if (status.failed()) {
        return sent;
    }
    // No lock of the node: exchanges with different clocks go out at once.
    sent.sequenceId = transceiver_.sendRequest(request, route, status);
    // ceil(timeoutMs / 50) steps of 50 ms from the moment the request went out.
    const std::uint32_t steps = (timeoutMs + kPollMilliseconds - 1) / kPollMilliseconds;
    sent.deadline =
        tMgmtMsgTransceiver::tClock::now() + std::chrono::milliseconds(steps * kPollMilliseconds);
    return sent;
}

std::unique_ptr<tManagementMessage> tPTPMgmtNode::awaitSent(tSentRequest& sent, tStatus& status) {
    if (status.failed()) {
        return nullptr;
    }
    status.merge(sent.status);
    if (status.failed() || !sent.request) {
        return nullptr;
    }
    std::unique_ptr<tManagementMessage> answer = await(sent, status);
    tStatus scratch;
    transceiver_.retireRequest(sent.sequenceId, scratch);
    if (tStatusReason::kindOf(status) != tStatusReason::tKind::kNone) {
        traceFailure(*sent.request, status);
    }
    return answer;
}

void tPTPMgmtNode::dropSent(const tSentRequest& sent) {
    if (sent.status.succeeded() && sent.request) {
        tStatus scratch;
        transceiver_.retireRequest(sent.sequenceId, scratch);
    }
}

// One line for each exchange that failed for a reason the clock gave or withheld.
void tPTPMgmtNode::traceFailure(const tManagementMessage& request, const tStatus& status) const {
    try {
        tStatus scratch;
        const tManagementMessagePayload* asked = request.getPayload(scratch);
        const std::string reason = tStatusReason::describe(status);
        const nQVPTP000::tPortIdentity target = request.getTargetPortIdentity();
        mgmtTrace()
            .beginLine(kComponentMgmt, __LINE__, sourceBaseName(__FILE__), status.code, 0)
            .appendFormatted("exchange %u, managementId 0x%04X, with ",
                             request.getHeader()->getSequenceId(),
                             asked != nullptr ? asked->getManagementId() : 0U)
            .append(target.getClockIdentity())
            .appendFormatted(":%u failed: %s", target.getPortNumber(), reason.c_str())
            .endLine();
    } catch (const std::bad_alloc&) {
        // The line is a diagnostic: without memory for it the failure stands as recorded.
    }
}

// Waits for the first answer to the request: the caller alone wakes as soon as one is
// stored, and gives up at the request's deadline (or when the node closes).
std::unique_ptr<tManagementMessage> tPTPMgmtNode::await(const tSentRequest& sent, tStatus& status) {
    const std::uint16_t timeoutMs = sent.timeoutMs;
    const tManagementMessage& request = *sent.request;
    if (timeoutMs == 0) {
        if (QV_STATUS_SET(status, kStatusNoData, kComponentMgmt)) {
            tStatusReason::noAnswer(status, 0);
        }
        return nullptr;
    }
    std::unique_ptr<tManagementMessage> answer =
        transceiver_.awaitResponse(sent.sequenceId, sent.deadline, status);
    if (answer) {
        check(request, answer, status);
    } else if (status.succeeded() && QV_STATUS_SET(status, kStatusNoData, kComponentMgmt)) {
        tStatusReason::noAnswer(status, timeoutMs);
    }
    return answer;
}

// Judges the first answer; one that fails a check is dropped with -52012.
void tPTPMgmtNode::check(const tManagementMessage& request,
                         std::unique_ptr<tManagementMessage>& answer, tStatus& status) {
    const tManagementMessagePayload* payload = answer->getPayload(status);
    const tManagementMessagePayload* asked = request.getPayload(status);
    if (status.failed() || payload == nullptr || asked == nullptr) {
        answer.reset();
        return;
    }
    const std::uint32_t action = request.getActionField();
    const std::uint32_t reply = answer->getActionField();
    const bool pairMatches =
        ((action == tManagementMessagePayload::kGet || action == tManagementMessagePayload::kSet) &&
         reply == tManagementMessagePayload::kResponse) ||
        (action == tManagementMessagePayload::kCommand &&
         reply == tManagementMessagePayload::kAcknowledge);
    if (payload->getTlvType() == nQVPTP000::tTLV::kManagementErrorStatus) {
        if (QV_STATUS_SET(status, kStatusNoData, kComponentMgmt)) {
            // The clock's own words: they stay with the status after the answer is gone.
            const auto* refusal =
                dynamic_cast<const nQVPTP000::tManagementErrorStatusTLV*>(payload);
            tStatusReason::refused(
                status, refusal != nullptr ? refusal->getManagementErrorId() : 0,
                refusal != nullptr ? refusal->getDisplayData().view() : std::string_view());
        }
        answer.reset();
    } else if (!pairMatches || payload->getManagementId() != asked->getManagementId()) {
        if (QV_STATUS_SET(status, kStatusNoData, kComponentMgmt)) {
            tStatusReason::wrongAnswer(status, reply, payload->getManagementId());
        }
        answer.reset();
    }
}

}  // namespace nQVPTPMGMT000
