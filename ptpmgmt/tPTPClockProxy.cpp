/*
 * Acts for one port of a remote PTP clock: each management operation builds a request payload,
 * passes it to the owning node for one send-and-wait exchange, and turns the answer's TLV into a
 * plain value, a copied record or a filled caller buffer. The private templates build on one
 * another: exchange sends, payloadOf checks the answer's type and fills the status on a mismatch,
 * and copyOf or getValueOf extract from it, while run and setValueOf cover requests whose answer
 * is not read. Every exchange is skipped once the passed status has failed, so a chain of calls
 * stops sending at the first error. Route and cached description share one mutex, while the
 * time-out and domain number are atomics read afresh for each exchange; the description readers
 * never touch the network.
 */
#include "ptpmgmt/tPTPClockProxy.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/tStatusReason.h"
#include "ptp/TLVs/tAnnounceReceiptTimeoutTLV.h"
#include "ptp/TLVs/tClockAccuracyTLV.h"
#include "ptp/TLVs/tDelayMechanismTLV.h"
#include "ptp/TLVs/tDisablePortTLV.h"
#include "ptp/TLVs/tDomainTLV.h"
#include "ptp/TLVs/tEnablePortTLV.h"
#include "ptp/TLVs/tInitializeTLV.h"
#include "ptp/TLVs/tLogAnnounceIntervalTLV.h"
#include "ptp/TLVs/tLogMinPdelayReqIntervalTLV.h"
#include "ptp/TLVs/tLogSyncIntervalTLV.h"
#include "ptp/TLVs/tNullManagementTLV.h"
#include "ptp/TLVs/tPriority1TLV.h"
#include "ptp/TLVs/tPriority2TLV.h"
#include "ptp/TLVs/tResetNonVolatileStorageTLV.h"
#include "ptp/TLVs/tSaveInNonVolatileStorageTLV.h"
#include "ptp/TLVs/tSlaveOnlyTLV.h"
#include "ptp/TLVs/tSynchronizationUncertainNPTLV.h"
#include "ptp/TLVs/tTimeTLV.h"
#include "ptp/TLVs/tUserDescriptionTLV.h"
#include "ptp/TLVs/tVersionNumberTLV.h"
#include "ptp/tMessageHeader.h"
#include "ptpmgmt/tPTPMgmtNode.h"
#include "ptpmgmt/tReadAhead.h"

namespace nQVPTPMGMT000 {

using namespace nQVPTP000;
using tAction = tManagementMessagePayload::tActionField;

namespace {

// Copies a text with its terminating zero, or records -52012 when it does not fit: every
// text reader of the proxy leaves a caller's buffer either terminated or untouched.
void copyTerminated(const tPTPText& text, char* buffer, std::uint16_t size, tStatus& status) {
    // The terminator needs a byte too: a 5-character text needs size 6, and with size 5 nothing is
    // written.
    if (text.getLengthField() + 1U > size) {
        QV_STATUS_SET(status, kStatusNoData, kComponentMgmt);
        return;
    }
    // An empty text skips the copy and writes only the terminator at buffer[0].
    if (text.getLengthField() != 0) {
        std::memcpy(buffer, text.getTextField(), text.getLengthField());
    }
    buffer[text.getLengthField()] = '\0';
}

}  // namespace

// target_ starts as the all-ones port identity and keeps it when status has already failed on
// entry; the route and description are stored either way.
tPTPClockProxy::tPTPClockProxy(tPTPMgmtNode* node, const tClockKey& key, tDescription description,
                               const nQVPTP000::tRoute& route, tStatus& status)
    : node_(node), target_(allOnesPortIdentity()), cachedDescription_(std::move(description)) {
    // Assigned without taking cacheLock_ because no other thread can see the object during
    // construction.
    route_ = route;
    if (status.succeeded()) {
        // The port identity addressed by every later exchange comes from the clock key.
        target_ = portIdentityOf(key);
        // The domain is taken from the discovery answer's header, so requests go to the domain the
        // clock answered in; with no description the domain is 0.
        const tMessageHeader* header =
            cachedDescription_ ? cachedDescription_->getHeader() : nullptr;
        domainNumber_.store(header != nullptr ? header->getDomainNumber() : 0);
    }
}

// Self-assignment does nothing. From another tPTPClockProxy the node, domain, time-out and route
// are copied; from any other implementation only the port identity is taken and this proxy keeps
// its own node, domain and route. The cached description is never copied.
iPTPClockProxy& tPTPClockProxy::assign(const iPTPClockProxy& other) {
    if (const auto* proxy = dynamic_cast<const tPTPClockProxy*>(&other); proxy != this) {
        if (proxy != nullptr) {
            node_ = proxy->node_;
            domainNumber_.store(proxy->domainNumber_.load());
            timeout_.store(proxy->timeout_.load());
            // The other proxy's lock is taken and released in getRoute before setRoute takes this
            // one's, so the two locks are never held together.
            setRoute(proxy->getRoute());
        }
        target_ = other.getPortIdentity();
    }
    return *this;
}

nQVPTP000::tRoute tPTPClockProxy::getRoute() const {
    const std::lock_guard<std::mutex> guard(cacheLock_);
    return route_;
}

void tPTPClockProxy::setRoute(const nQVPTP000::tRoute& route) {
    const std::lock_guard<std::mutex> guard(cacheLock_);
    route_ = route;
}

// The key is rebuilt from target_ on each call into a member, so the returned pointer stays valid
// as long as the proxy, with content refreshed by the next call.
const std::uint8_t* tPTPClockProxy::getClockKey() {
    clockKey_ = makeClockKey(target_);
    return clockKey_.data();
}

// ---- exchanges ----

// One exchange whose payload `make` builds (and fills, for a SET). Memory running out on
// the way is recorded as -52000: no exception leaves the protocol layer.
template <typename Make>
std::unique_ptr<tManagementMessage> tPTPClockProxy::exchange(Make&& make, std::uint32_t actionField,
                                                             tStatus& status) {
    // No payload is built and nothing is sent once the status has failed.
    if (status.failed()) {
        return nullptr;
    }
    try {
        auto payload = make();
        // Only a GET can reuse a request sent earlier by readAhead; SET and COMMAND always go out
        // fresh.
        if (actionField == tAction::kGet) {
            // take removes the pending request for this proxy and management id, so a second GET
            // of the same id sends anew; the payload just built is then discarded.
            if (auto sent = tReadAhead::take(this, payload->getManagementId())) {
                return node_->awaitSent(*sent, status);
            }
        }
        // A per-proxy time-out of 0 falls back to the node's: after setExchangeTimeout(200) every
        // exchange waits 200 ms, after setExchangeTimeout(0) the node's value again.
        const std::uint16_t own = timeout_.load();
        // Domain and route are read at send time, so a successful setDomain or a setRoute takes
        // effect from the next exchange.
        return node_->sendAndAwait(target_, std::move(payload), actionField,
                                   own != 0 ? own : node_->exchangeTimeout(), domainNumber_.load(),
                                   getRoute(), status);
    } catch (const std::bad_alloc&) {
        QV_STATUS_SET(status, kStatusNoMemory, kComponentMgmt);
        return nullptr;
    }
}

// Every request goes out with the same time-out, domain and route, as one exchange each would.
void tPTPClockProxy::readAhead(tReadAhead& ahead, tPayloads gets, tStatus& status) {
    if (status.failed()) {
        return;
    }
    try {
        // Time-out, route and domain are read once before the loop, so a concurrent setRoute or
        // setDomain cannot split the batch across two routes or domains.
        const std::uint16_t own = timeout_.load();
        const std::uint16_t timeoutMs = own != 0 ? own : node_->exchangeTimeout();
        const nQVPTP000::tRoute route = getRoute();
        const std::uint8_t domainNumber = domainNumber_.load();
        for (auto& payload : gets) {
            // Payloads left in gets are dropped here; their later GET finds nothing pending in
            // take and is sent by exchange itself.
            if (ahead.isFull()) {
                return;  // the rest are asked when read
            }
            // Read before the payload is moved into send, after which the unique_ptr is empty.
            const std::uint16_t managementId = payload->getManagementId();
            ahead.add(this, *node_, managementId,
                      node_->send(target_, std::move(payload), tAction::kGet, timeoutMs,
                                  domainNumber, route));
        }
    } catch (const std::bad_alloc&) {
        // Requests added before memory ran out stay in ahead and can still be taken.
        QV_STATUS_SET(status, kStatusNoMemory, kComponentMgmt);
    }
}

// A copy of an answer's record, or the defaults of its class when there is none or memory
// runs out while copying.
template <typename TLV>
TLV tPTPClockProxy::copyOf(const TLV* tlv, tStatus& status) {
    // A null record means payloadOf already recorded why, so only the defaults are returned here.
    if (tlv == nullptr) {
        return TLV();
    }
    try {
        // The copy lets the answer message be freed when the caller's exchange result goes out of
        // scope.
        return TLV(*tlv);
    } catch (const std::bad_alloc&) {
        QV_STATUS_SET(status, kStatusNoMemory, kComponentMgmt);
        return TLV();
    }
}

template <typename TLV>
const TLV* tPTPClockProxy::payloadOf(tManagementMessage* answer, tStatus& status) {
    // No answer or an already failed status gives null without touching the status again.
    if (answer == nullptr || status.failed()) {
        return nullptr;
    }
    // getPayload may itself record a failure in status.
    const tManagementMessagePayload* payload = answer->getPayload(status);
    // The cast yields null when the answer carries another TLV than was asked for, such as an
    // error status.
    const TLV* tlv = dynamic_cast<const TLV*>(payload);
    // The requires test compiles the data-field check only for TLV types that declare
    // hasDataField.
    if constexpr (requires { tlv->hasDataField(); }) {
        if (tlv != nullptr && !tlv->hasDataField()) {
            tlv = nullptr;  // a linuxptp answer that holds no values
        }
    }
    // The reason, naming the answer's action and the management id it carried (0 when it had no
    // payload), is attached only when QV_STATUS_SET yields true.
    if (tlv == nullptr && QV_STATUS_SET(status, kStatusNoData, kComponentMgmt)) {
        tStatusReason::wrongAnswer(status, answer->getActionField(),
                                   payload != nullptr ? payload->getManagementId() : 0);
    }
    return tlv;
}

// `failure` is what the caller gets when there is no usable answer; each getter below chooses its
// own.
template <typename TLV, typename Value>
Value tPTPClockProxy::getValueOf(Value failure, tStatus& status) {
    std::unique_ptr<tManagementMessage> answer =
        exchange([] { return std::make_unique<TLV>(); }, tAction::kGet, status);
    const TLV* tlv = payloadOf<TLV>(answer.get(), status);
    return tlv != nullptr ? static_cast<Value>(tlv->getValue()) : failure;
}

template <typename TLV, typename Value>
void tPTPClockProxy::setValueOf(Value value, tStatus& status) {
    exchange(
        [&] {
            auto tlv = std::make_unique<TLV>();
            // setValue may record a failure in the same status that exchange then passes to the
            // send.
            tlv->setValue(value, status);
            return tlv;
        },
        tAction::kSet, status);
}

template <typename TLV>
TLV tPTPClockProxy::getRecord(tStatus& status) {
    std::unique_ptr<tManagementMessage> answer =
        exchange([] { return std::make_unique<TLV>(); }, tAction::kGet, status);
    return copyOf(payloadOf<TLV>(answer.get(), status), status);
}

// A SET of a linuxptp record; one without its data field has nothing to set and is not sent.
template <typename TLV>
void tPTPClockProxy::setLinuxptpRecord(const TLV& record, tStatus& status) {
    // Recording the failure first makes run's exchange return at once, so nothing is sent.
    if (status.succeeded() && !record.hasDataField()) {
        QV_STATUS_SET(status, kStatusNoData, kComponentMgmt);
    }
    run<TLV>(tAction::kSet, status, record);
}

template <typename TLV, typename... Arguments>
void tPTPClockProxy::run(std::uint32_t actionField, tStatus& status,
                         const Arguments&... arguments) {
    // The arguments are handed to the TLV's constructor; make runs inside exchange before run
    // returns, so capturing them by reference is enough.
    exchange([&] { return std::make_unique<TLV>(arguments...); }, actionField, status);
}

void tPTPClockProxy::getNullManagement(tStatus& status) {
    run<tNullManagementTLV>(tAction::kGet, status);
}
void tPTPClockProxy::setNullManagement(tStatus& status) {
    run<tNullManagementTLV>(tAction::kSet, status);
}
void tPTPClockProxy::commandNullManagement(tStatus& status) {
    run<tNullManagementTLV>(tAction::kCommand, status);
}
void tPTPClockProxy::saveInNonVolatileStorage(tStatus& status) {
    run<tSaveInNonVolatileStorageTLV>(tAction::kCommand, status);
}
void tPTPClockProxy::resetNonVolatileStorage(tStatus& status) {
    run<tResetNonVolatileStorageTLV>(tAction::kCommand, status);
}
void tPTPClockProxy::initialize(std::uint16_t initializationKey, tStatus& status) {
    run<tInitializeTLV>(tAction::kCommand, status, initializationKey);
}
void tPTPClockProxy::enablePort(tStatus& status) {
    run<tEnablePortTLV>(tAction::kCommand, status);
}
void tPTPClockProxy::disablePort(tStatus& status) {
    run<tDisablePortTLV>(tAction::kCommand, status);
}

void tPTPClockProxy::getUserDescription(char* buffer, std::uint16_t size, tStatus& status) {
    std::unique_ptr<tManagementMessage> answer =
        exchange([] { return std::make_unique<tUserDescriptionTLV>(); }, tAction::kGet, status);
    const tUserDescriptionTLV* tlv = payloadOf<tUserDescriptionTLV>(answer.get(), status);
    // payloadOf has already set the status, and the buffer is left untouched.
    if (tlv == nullptr) {
        return;
    }
    try {
        copyTerminated(tlv->getUserDescription(), buffer, size, status);
    } catch (const std::bad_alloc&) {
        QV_STATUS_SET(status, kStatusNoMemory, kComponentMgmt);
    }
}

void tPTPClockProxy::setUserDescription(const char* text, tStatus& status) {
    // Built before the exchange: a text that tPTPText rejects fails the status, and exchange then
    // sends nothing.
    const tPTPText description(text, status);
    exchange(
        [&] {
            auto tlv = std::make_unique<tUserDescriptionTLV>();
            tlv->setUserDescription(description, status);
            return tlv;
        },
        tAction::kSet, status);
}

tTimestamp tPTPClockProxy::getTime(tStatus& status) {
    // When the exchange fails, the result is the current time of a default-constructed tTimeTLV.
    return getRecord<tTimeTLV>(status).getCurrentTime();
}

void tPTPClockProxy::setTime(const tTimestamp& time, tStatus& status) {
    exchange(
        [&] {
            auto tlv = std::make_unique<tTimeTLV>();
            tlv->setCurrentTime(time, status);
            return tlv;
        },
        tAction::kSet, status);
}

std::uint8_t tPTPClockProxy::getPriority1(tStatus& status) {
    return getValueOf<tPriority1TLV, std::uint8_t>(0, status);
}
void tPTPClockProxy::setPriority1(std::uint8_t priority1, tStatus& status) {
    setValueOf<tPriority1TLV>(priority1, status);
}
std::uint8_t tPTPClockProxy::getPriority2(tStatus& status) {
    return getValueOf<tPriority2TLV, std::uint8_t>(0, status);
}
void tPTPClockProxy::setPriority2(std::uint8_t priority2, tStatus& status) {
    setValueOf<tPriority2TLV>(priority2, status);
}
std::uint8_t tPTPClockProxy::getDomain(tStatus& status) {
    return getValueOf<tDomainTLV, std::uint8_t>(0, status);
}
void tPTPClockProxy::setDomain(std::uint8_t domainNumber, tStatus& status) {
    setValueOf<tDomainTLV>(domainNumber, status);
    // Only a confirmed SET moves the proxy to the new domain; on failure it keeps asking in the
    // old one.
    if (status.succeeded()) {
        domainNumber_.store(domainNumber);  // the clock now answers in its new domain only
    }
}
bool tPTPClockProxy::getSlaveOnly(tStatus& status) {
    return getValueOf<tSlaveOnlyTLV, bool>(false, status);
}
void tPTPClockProxy::setSlaveOnly(bool slaveOnly, tStatus& status) {
    setValueOf<tSlaveOnlyTLV>(slaveOnly, status);
}
std::uint8_t tPTPClockProxy::getClockAccuracy(tStatus& status) {
    // The failure value is returned as it stands whenever no usable answer arrives.
    return getValueOf<tClockAccuracyTLV, std::uint8_t>(0xFE, status);
}
void tPTPClockProxy::setClockAccuracy(std::uint32_t clockAccuracy, tStatus& status) {
    // The wider argument is cut to its low 8 bits: 0x121 is sent as 0x21.
    setValueOf<tClockAccuracyTLV>(static_cast<std::uint8_t>(clockAccuracy), status);
}
std::uint8_t tPTPClockProxy::getAnnounceReceiptTimeout(tStatus& status) {
    return getValueOf<tAnnounceReceiptTimeoutTLV, std::uint8_t>(0, status);
}
void tPTPClockProxy::setAnnounceReceiptTimeout(std::uint8_t timeout, tStatus& status) {
    setValueOf<tAnnounceReceiptTimeoutTLV>(timeout, status);
}
std::uint8_t tPTPClockProxy::getDelayMechanism(tStatus& status) {
    return getValueOf<tDelayMechanismTLV, std::uint8_t>(1, status);
}
void tPTPClockProxy::setDelayMechanism(std::uint32_t delayMechanism, tStatus& status) {
    // Cut to 8 bits the same way as the clock accuracy.
    setValueOf<tDelayMechanismTLV>(static_cast<std::uint8_t>(delayMechanism), status);
}
std::int8_t tPTPClockProxy::getLogMinPdelayReqInterval(tStatus& status) {
    return getValueOf<tLogMinPdelayReqIntervalTLV, std::int8_t>(0, status);
}
void tPTPClockProxy::setLogMinPdelayReqInterval(std::int8_t interval, tStatus& status) {
    setValueOf<tLogMinPdelayReqIntervalTLV>(interval, status);
}
std::int8_t tPTPClockProxy::getLogAnnounceInterval(tStatus& status) {
    return getValueOf<tLogAnnounceIntervalTLV, std::int8_t>(0, status);
}
void tPTPClockProxy::setLogAnnounceInterval(std::int8_t interval, tStatus& status) {
    setValueOf<tLogAnnounceIntervalTLV>(interval, status);
}
std::int8_t tPTPClockProxy::getLogSyncInterval(tStatus& status) {
    return getValueOf<tLogSyncIntervalTLV, std::int8_t>(0, status);
}
void tPTPClockProxy::setLogSyncInterval(std::int8_t interval, tStatus& status) {
    setValueOf<tLogSyncIntervalTLV>(interval, status);
}
std::uint8_t tPTPClockProxy::getVersionNumber(tStatus& status) {
    return getValueOf<tVersionNumberTLV, std::uint8_t>(0, status);
}
void tPTPClockProxy::setVersionNumber(std::uint8_t versionNumber, tStatus& status) {
    setValueOf<tVersionNumberTLV>(versionNumber, status);
}

tDefaultDataSetTLV tPTPClockProxy::getDefaultDataSet(tStatus& status) {
    return getRecord<tDefaultDataSetTLV>(status);
}
tCurrentDataSetTLV tPTPClockProxy::getCurrentDataSet(tStatus& status) {
    return getRecord<tCurrentDataSetTLV>(status);
}
tTimePropertiesDataSetTLV tPTPClockProxy::getTimePropertiesDataSet(tStatus& status) {
    return getRecord<tTimePropertiesDataSetTLV>(status);
}
tParentDataSetTLV tPTPClockProxy::getParentDataSet(tStatus& status) {
    return getRecord<tParentDataSetTLV>(status);
}
tPortDataSetTLV tPTPClockProxy::getPortDataSet(tStatus& status) {
    return getRecord<tPortDataSetTLV>(status);
}
tUTCPropertiesTLV tPTPClockProxy::getUTCProperties(tStatus& status) {
    return getRecord<tUTCPropertiesTLV>(status);
}
void tPTPClockProxy::setUTCProperties(const tUTCPropertiesTLV& properties, tStatus& status) {
    // run copy-constructs a new TLV from the caller's record for the request.
    run<tUTCPropertiesTLV>(tAction::kSet, status, properties);
}
tTraceabilityPropertiesTLV tPTPClockProxy::getTraceabilityProperties(tStatus& status) {
    return getRecord<tTraceabilityPropertiesTLV>(status);
}
void tPTPClockProxy::setTraceabilityProperties(const tTraceabilityPropertiesTLV& properties,
                                               tStatus& status) {
    run<tTraceabilityPropertiesTLV>(tAction::kSet, status, properties);
}

tTimeStatusNPTLV tPTPClockProxy::getTimeStatusNP(tStatus& status) {
    return getRecord<tTimeStatusNPTLV>(status);
}
tGrandmasterSettingsNPTLV tPTPClockProxy::getGrandmasterSettingsNP(tStatus& status) {
    return getRecord<tGrandmasterSettingsNPTLV>(status);
}
void tPTPClockProxy::setGrandmasterSettingsNP(const tGrandmasterSettingsNPTLV& settings,
                                              tStatus& status) {
    // Goes through setLinuxptpRecord, so a record without its data field is refused before
    // sending.
    setLinuxptpRecord(settings, status);
}
tPortDataSetNPTLV tPTPClockProxy::getPortDataSetNP(tStatus& status) {
    return getRecord<tPortDataSetNPTLV>(status);
}
tSubscribeEventsNPTLV tPTPClockProxy::getSubscribeEventsNP(tStatus& status) {
    return getRecord<tSubscribeEventsNPTLV>(status);
}
void tPTPClockProxy::setSubscribeEventsNP(const tSubscribeEventsNPTLV& subscription,
                                          tStatus& status) {
    setLinuxptpRecord(subscription, status);
}
tPortPropertiesNPTLV tPTPClockProxy::getPortPropertiesNP(tStatus& status) {
    return getRecord<tPortPropertiesNPTLV>(status);
}
tPortStatsNPTLV tPTPClockProxy::getPortStatsNP(tStatus& status) {
    return getRecord<tPortStatsNPTLV>(status);
}
std::uint8_t tPTPClockProxy::getSynchronizationUncertainNP(tStatus& status) {
    return getValueOf<tSynchronizationUncertainNPTLV, std::uint8_t>(0xFF, status);
}

// ---- the cached clock description ----

void tPTPClockProxy::setCachedDescription(tDescription description) {
    // Readers holding a shared_ptr copy of the old description keep that message alive after the
    // replacement.
    std::lock_guard<std::mutex> guard(cacheLock_);
    cachedDescription_ = std::move(description);
}

// Returns a copy of the shared_ptr so the lock is held only for that copy.
tPTPClockProxy::tDescription tPTPClockProxy::cachedDescription() const {
    std::lock_guard<std::mutex> guard(cacheLock_);
    return cachedDescription_;
}

// Runs `read` on the cached clock description. A discovery answer that carried something
// else (an error status) is never read as a description: `failure` is the result then.
template <typename Read, typename Result>
Result tPTPClockProxy::readDescription(Read&& read, Result failure) const {
    // Works on its own copy of the pointer, so the lock is not held while `read` runs.
    const tDescription description = cachedDescription();
    if (!description) {
        return failure;
    }
    // A failure from getPayload stays in this scratch status and never reaches the caller; the
    // result is simply `failure`.
    tStatus scratch;
    const auto* tlv = dynamic_cast<const tClockDescriptionTLV*>(description->getPayload(scratch));
    return tlv != nullptr ? read(*tlv) : failure;
}

bool tPTPClockProxy::isManagementNode() const {
    return readDescription([](const tClockDescriptionTLV& d) { return d.getManagementNode(); },
                           false);
}
bool tPTPClockProxy::isOrdinaryClock() const {
    return readDescription([](const tClockDescriptionTLV& d) { return d.getOrdinaryClock(); },
                           false);
}
bool tPTPClockProxy::isP2PTransparentClock() const {
    return readDescription([](const tClockDescriptionTLV& d) { return d.getP2PTransparentClock(); },
                           false);
}
bool tPTPClockProxy::isE2ETransparentClock() const {
    return readDescription([](const tClockDescriptionTLV& d) { return d.getE2ETransparentClock(); },
                           false);
}
bool tPTPClockProxy::isBoundaryClock() const {
    return readDescription([](const tClockDescriptionTLV& d) { return d.getBoundaryClock(); },
                           false);
}
std::uint16_t tPTPClockProxy::getPhysicalAddressLength() const {
    return readDescription(
        [](const tClockDescriptionTLV& d) { return d.getPhysicalAddressLength(); },
        std::uint16_t{0});
}
tPortAddress tPTPClockProxy::getProtocolAddress() const {
    return readDescription([](const tClockDescriptionTLV& d) { return d.getProtocolAddress(); },
                           tPortAddress());
}

void tPTPClockProxy::copyText(tPTPText (tClockDescriptionTLV::*getter)() const, char* buffer,
                              std::uint16_t size, tStatus& status) const {
    if (status.failed()) {
        return;
    }
    // Stays false when there is no cached description or it is not a clock description; a buffer
    // that is too small is reported by copyTerminated and still counts as described.
    bool described = false;
    // The getter returns tPTPText by value, and that copy may need memory.
    try {
        described = readDescription(
            [&](const tClockDescriptionTLV& d) {
                copyTerminated((d.*getter)(), buffer, size, status);
                return true;
            },
            false);
    } catch (const std::bad_alloc&) {
        QV_STATUS_SET(status, kStatusNoMemory, kComponentMgmt);
        return;
    }
    if (!described) {
        QV_STATUS_SET(status, kStatusNoData, kComponentMgmt);
    }
}

// Copies a field of octets, or records -52012 when the buffer is smaller than the field.
template <typename Field>
void tPTPClockProxy::copyOctets(Field field, std::uint8_t* buffer, std::uint16_t size,
                                tStatus& status) const {
    if (status.failed()) {
        return;
    }
    const bool described = readDescription(
        [&](const tClockDescriptionTLV& d) {
            const auto octets = field(d);
            // No terminator is written, and bytes of the buffer past the field's length are left
            // as they were.
            if (octets.size() > size) {
                QV_STATUS_SET(status, kStatusNoData, kComponentMgmt);
            } else if (!octets.empty()) {
                std::memcpy(buffer, octets.data(), octets.size());
            }
            return true;
        },
        false);
    if (!described) {
        QV_STATUS_SET(status, kStatusNoData, kComponentMgmt);
    }
}

void tPTPClockProxy::getPhysicalLayerProtocol(char* buffer, std::uint16_t size,
                                              tStatus& status) const {
    copyText(&tClockDescriptionTLV::getPhysicalLayerProtocol, buffer, size, status);
}
void tPTPClockProxy::getProductDescription(char* buffer, std::uint16_t size,
                                           tStatus& status) const {
    copyText(&tClockDescriptionTLV::getProductDescription, buffer, size, status);
}
void tPTPClockProxy::getRevisionData(char* buffer, std::uint16_t size, tStatus& status) const {
    copyText(&tClockDescriptionTLV::getRevisionData, buffer, size, status);
}
void tPTPClockProxy::getCachedUserDescription(char* buffer, std::uint16_t size,
                                              tStatus& status) const {
    copyText(&tClockDescriptionTLV::getUserDescription, buffer, size, status);
}
void tPTPClockProxy::getPhysicalAddress(std::uint8_t* buffer, std::uint16_t size,
                                        tStatus& status) const {
    copyOctets([](const tClockDescriptionTLV& d) { return d.getPhysicalAddress(); }, buffer, size,
               status);
}
void tPTPClockProxy::getManufacturerIdentity(std::uint8_t* buffer, std::uint16_t size,
                                             tStatus& status) const {
    copyOctets([](const tClockDescriptionTLV& d) { return d.getManufacturerIdentity(); }, buffer,
               size, status);
}
void tPTPClockProxy::getProfileIdentity(std::uint8_t* buffer, std::uint16_t size,
                                        tStatus& status) const {
    copyOctets([](const tClockDescriptionTLV& d) { return d.getProfileIdentity(); }, buffer, size,
               status);
}

tClockDescriptionTLV tPTPClockProxy::refreshClockDescription(tStatus& status) {
    std::unique_ptr<tManagementMessage> answer =
        exchange([] { return std::make_unique<tClockDescriptionTLV>(); }, tAction::kGet, status);
    // The record is copied before the answer is moved into the cache below, so moving the answer
    // does not affect what is returned.
    tClockDescriptionTLV copy =
        copyOf(payloadOf<tClockDescriptionTLV>(answer.get(), status), status);
    // The cache is replaced only when the answer was a usable description; a failed refresh keeps
    // the previous one.
    if (status.succeeded()) {
        try {
            setCachedDescription(tDescription(std::move(answer)));
        } catch (const std::bad_alloc&) {
            QV_STATUS_SET(status, kStatusNoMemory, kComponentMgmt);
            // When the cache cannot be replaced, the defaults are returned even though a copy was
            // already made.
            return tClockDescriptionTLV();
        }
    }
    return copy;
}

}  // namespace nQVPTPMGMT000
