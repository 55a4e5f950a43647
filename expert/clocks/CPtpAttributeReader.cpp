/*
 * Fills a host's property bag with a PTP clock port's attributes, read with management GETs
 * through an iPTPClockProxy. readRequested sorts the requested tags by source and fills the route
 * tags from CPtpRouteText. When two or more sources are needed, it has sendAhead post all their
 * GETs first, then runs each source's reader from kGroupReaders, whose index matches
 * kGroupRequests and kxQvSource. Each reader asks the proxy for one data set and sets its tags
 * through a CPtpBagFiller only when its status succeeded. fillBaseProperties writes the constant
 * item tags, then the description that readDescription reads from the proxy's cache.
 */
#include "expert/clocks/CPtpAttributeReader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>

#include "expert/clocks/CPtpRouteText.h"
#include "expert/clocks/CPtpValueFormat.h"
#include "ptp/TLVs/tClockDescriptionTLV.h"
#include "ptp/TLVs/tCurrentDataSetTLV.h"
#include "ptp/TLVs/tDefaultDataSetTLV.h"
#include "ptp/TLVs/tGrandmasterSettingsNPTLV.h"
#include "ptp/TLVs/tParentDataSetTLV.h"
#include "ptp/TLVs/tPortDataSetNPTLV.h"
#include "ptp/TLVs/tPortDataSetTLV.h"
#include "ptp/TLVs/tPortPropertiesNPTLV.h"
#include "ptp/TLVs/tPortStatsNPTLV.h"
#include "ptp/TLVs/tTimePropertiesDataSetTLV.h"
#include "ptp/TLVs/tTimeStatusNPTLV.h"
#include "ptp/TLVs/tTimeTLV.h"
#include "ptp/TLVs/tUTCPropertiesTLV.h"
#include "ptpmgmt/tReadAhead.h"

namespace {

using nQVPTPMGMT000::iPTPClockProxy;
using F = CPtpValueFormat;

// Compared with the reported port state: only this value makes kxQvPortEnabled false.
constexpr std::uint8_t kPortDisabled = 3;
// The size of each stack buffer that readDescription passes to the proxy, and the cap on the
// physical address length it formats.
constexpr std::uint16_t kTextBuffer = 256;
// Compared octet for octet with the clock's reported manufacturer identity to set
// kxSysOwnManufacturer.
constexpr std::uint8_t kOwnManufacturer[3] = {0x02, 0xA5, 0x3C};

// On failure, nothing is set and `status` carries the failure back to readRequested, which then
// counts none of this group's tags as served.
void readTime(iPTPClockProxy& proxy, CPtpBagFiller& bag, tStatus& status) {
    const nQVPTP000::tTimestamp time = proxy.getTime(status);
    if (status.succeeded()) {
        bag.setTimestamp(kxQvTime, F::hostTimeOf(time));
    }
}

// kxQvPortEnabled comes from the same reply's port state, so it and kxQvPortState always agree.
void readPort(iPTPClockProxy& proxy, CPtpBagFiller& bag, tStatus& status) {
    const auto port = proxy.getPortDataSet(status);
    if (status.failed()) {
        return;
    }
    bag.setLong(kxQvPortState, port.getPortState())
        .setBool(kxQvPortEnabled, port.getPortState() != kPortDisabled)
        .setDouble(kxQvAnnounceReceiptTimeout, port.getAnnounceReceiptTimeout())
        .setULong(kxQvDelayMechanism, port.getDelayMechanism())
        .setLong(kxQvLogSyncInterval, port.getLogSyncInterval())
        .setLong(kxQvLogAnnounceInterval, port.getLogAnnounceInterval())
        .setLong(kxQvLogMinPdelayReqInterval, port.getLogMinPdelayReqInterval());
}

// The offset and path delay go through F::nanosecondsOf before they are stored as doubles.
void readCurrent(iPTPClockProxy& proxy, CPtpBagFiller& bag, tStatus& status) {
    const auto current = proxy.getCurrentDataSet(status);
    if (status.succeeded()) {
        bag.setULong(kxQvStepsRemoved, current.getStepsRemoved())
            .setDouble(kxQvOffsetFromMaster, F::nanosecondsOf(current.getOffsetFromMaster()))
            .setDouble(kxQvMeanPathDelay, F::nanosecondsOf(current.getMeanPathDelay()));
    }
}

// Class and accuracy both come from the one clock-quality value the data set reports.
void readDefault(iPTPClockProxy& proxy, CPtpBagFiller& bag, tStatus& status) {
    const auto dataSet = proxy.getDefaultDataSet(status);
    if (status.succeeded()) {
        bag.setULong(kxQvDomainNumber, dataSet.getDomainNumber())
            .setULong(kxQvPriority1, dataSet.getPriority1())
            .setULong(kxQvPriority2, dataSet.getPriority2())
            .setBool(kxQvSlaveOnly, dataSet.getSlaveOnly())
            .setULong(kxQvClockClass, dataSet.getClockQuality().clockClass)
            .setULong(kxQvClockAccuracy, dataSet.getClockQuality().clockAccuracy)
            .setBool(kxQvTwoStepFlag, dataSet.getTwoStepFlag());
    }
}

void readTimeProperties(iPTPClockProxy& proxy, CPtpBagFiller& bag, tStatus& status) {
    const auto properties = proxy.getTimePropertiesDataSet(status);
    if (status.succeeded()) {
        bag.setULong(kxQvTimeSource, properties.getTimeSource())
            .setBool(kxQvPtpTimescale, properties.getPtpTimescale())
            .setBool(kxQvTimeTraceable, properties.getTimeTraceable())
            .setBool(kxQvFrequencyTraceable, properties.getFrequencyTraceable());
    }
}

// Once the GET succeeds, every tag of this group is set. Without parent statistics, the variance
// and the phase change rate are stored as 0.0 rather than left out, and kxQvParentReserved is
// always 0.0.
void readParent(iPTPClockProxy& proxy, CPtpBagFiller& bag, tStatus& status) {
    const auto parent = proxy.getParentDataSet(status);
    if (status.failed()) {
        return;
    }
    const nQVPTP000::tClockIdentity grandmaster = parent.getGrandmasterIdentity();
    const bool stats = parent.getParentStats();
    bag.setString(kxQvParentPortIdentity, F::portIdentity(parent.getParentPortIdentity()))
        .setString(kxQvGrandmasterIdentity,
                   F::hexOctets(grandmaster.getOctets(), nQVPTP000::tClockIdentity::kSize, '-'))
        .setULong(kxQvGrandmasterPriority1, parent.getGrandmasterPriority1())
        .setULong(kxQvGrandmasterPriority2, parent.getGrandmasterPriority2())
        .setULong(kxQvGrandmasterClockClass, parent.getGrandmasterClockQuality().clockClass)
        .setULong(kxQvGrandmasterClockAccuracy, parent.getGrandmasterClockQuality().clockAccuracy)
        .setDouble(kxQvParentReserved, 0.0)
        .setDouble(kxQvParentOffsetVariance,
                   stats ? F::varianceOf(parent.getObservedParentOffsetScaledLogVariance()) : 0.0)
        .setDouble(kxQvParentPhaseChangeRate,
                   stats ? parent.getObservedParentClockPhaseChangeRate() : 0.0);
}

// The 32-bit offset is stored through a cast to ULONG, so a positive offset such as 37 is stored
// as 37.
void readUtc(iPTPClockProxy& proxy, CPtpBagFiller& bag, tStatus& status) {
    const auto utc = proxy.getUTCProperties(status);
    if (status.succeeded()) {
        const std::int32_t offset = utc.getCurrentUtcOffset();
        bag.setULong(kxQvCurrentUtcOffset, static_cast<ULONG>(offset))
            .setBool(kxQvLeap59, utc.getLeap59())
            .setBool(kxQvLeap61, utc.getLeap61())
            .setBool(kxQvCurrentUtcOffsetValid, utc.getCurrentUtcOffsetValid());
    }
}

// The only reader that uses `routes`, and the only description read that asks the port again;
// fillBaseProperties reads the cached copy.
void readRefreshedDescription(iPTPClockProxy& proxy, const CPtpRouteText& routes,
                              CPtpBagFiller& bag, tStatus& status) {
    CPtpAttributeReader::readDescription(proxy, routes, true, bag, status);
}

// The master offset is converted from its integer type to a double for the bag.
void readTimeStatus(iPTPClockProxy& proxy, CPtpBagFiller& bag, tStatus& status) {
    const auto time = proxy.getTimeStatusNP(status);
    if (status.succeeded()) {
        const nQVPTP000::tClockIdentity grandmaster = time.getGmIdentity();
        bag.setDouble(kxQvMasterOffset, static_cast<double>(time.getMasterOffset()))
            .setBool(kxQvGmPresent, time.getGmPresent())
            .setString(kxQvGmIdentity,
                       F::hexOctets(grandmaster.getOctets(), nQVPTP000::tClockIdentity::kSize, '-'))
            .setULong(kxQvGmTimeBaseIndicator, time.getGmTimeBaseIndicator());
    }
}

// The counted message types by their tag, received then sent.
struct tCounterTags {
    // An index into both arrays that getPortStatsNP returns: getReceived() and getSent().
    std::uint8_t messageType;
    kxQvAttributeTag received;
    kxQvAttributeTag sent;
};
// Ten message types, each giving a received and a sent tag; any index not listed here is not
// reported.
constexpr tCounterTags kCounterTags[] = {
    {0x0, kxQvRxSync, kxQvTxSync},
    {0x1, kxQvRxDelayReq, kxQvTxDelayReq},
    {0x2, kxQvRxPdelayReq, kxQvTxPdelayReq},
    {0x3, kxQvRxPdelayResp, kxQvTxPdelayResp},
    {0x8, kxQvRxFollowUp, kxQvTxFollowUp},
    {0x9, kxQvRxDelayResp, kxQvTxDelayResp},
    {0xA, kxQvRxPdelayRespFollowUp, kxQvTxPdelayRespFollowUp},
    {0xB, kxQvRxAnnounce, kxQvTxAnnounce},
    {0xC, kxQvRxSignaling, kxQvTxSignaling},
    {0xD, kxQvRxManagement, kxQvTxManagement},
};

// A failed GET sets none of the twenty counter tags; a successful one sets all of them.
void readPortStats(iPTPClockProxy& proxy, CPtpBagFiller& bag, tStatus& status) {
    const auto stats = proxy.getPortStatsNP(status);
    if (status.failed()) {
        return;
    }
    // A double holds every count below 2^53 exactly: years of messages at any rate.
    for (const tCounterTags& counter : kCounterTags) {
        bag.setDouble(counter.received,
                      static_cast<double>(stats.getReceived()[counter.messageType]))
            .setDouble(counter.sent, static_cast<double>(stats.getSent()[counter.messageType]));
    }
}

// The interface name is passed as a view through F::clockText before it is stored.
void readPortProperties(iPTPClockProxy& proxy, CPtpBagFiller& bag, tStatus& status) {
    const auto properties = proxy.getPortPropertiesNP(status);
    if (status.succeeded()) {
        bag.setULong(kxQvTimestamping, properties.getTimestamping())
            .setString(kxQvInterfaceName, F::clockText(properties.getInterface().view()));
    }
}

// All eleven tags come from the single settings structure of one reply.
void readGrandmasterSettings(iPTPClockProxy& proxy, CPtpBagFiller& bag, tStatus& status) {
    const auto gm = proxy.getGrandmasterSettingsNP(status);
    if (status.failed()) {
        return;
    }
    const auto& s = gm.getSettings();
    bag.setULong(kxQvGmClockClass, s.clockQuality.clockClass)
        .setULong(kxQvGmClockAccuracy, s.clockQuality.clockAccuracy)
        .setULong(kxQvGmOffsetScaledLogVariance, s.clockQuality.offsetScaledLogVariance)
        .setLong(kxQvGmCurrentUtcOffset, s.utcOffset)
        .setBool(kxQvGmLeap61, s.leap61)
        .setBool(kxQvGmLeap59, s.leap59)
        .setBool(kxQvGmCurrentUtcOffsetValid, s.utcOffsetValid)
        .setBool(kxQvGmPtpTimescale, s.ptpTimescale)
        .setBool(kxQvGmTimeTraceable, s.timeTraceable)
        .setBool(kxQvGmFrequencyTraceable, s.frequencyTraceable)
        .setULong(kxQvGmTimeSource, s.timeSource);
}

// Any nonzero asCapable value is stored as true.
void readPortDataSetNp(iPTPClockProxy& proxy, CPtpBagFiller& bag, tStatus& status) {
    const auto port = proxy.getPortDataSetNP(status);
    if (status.succeeded()) {
        bag.setULong(kxQvNeighborPropDelayThresh, port.getNeighborPropDelayThresh())
            .setBool(kxQvAsCapable, port.getAsCapable() != 0);
    }
}

// The readers that need no more than the proxy.
template <void (*read)(iPTPClockProxy&, CPtpBagFiller&, tStatus&)>
void withoutRoutes(iPTPClockProxy& proxy, const CPtpRouteText& /*routes*/, CPtpBagFiller& bag,
                   tStatus& status) {
    // Adapts a three-argument reader to tGroupReader by dropping `routes`, so that one table can
    // hold it beside readRefreshedDescription.
    read(proxy, bag, status);
}

using tGroupReader = void (*)(iPTPClockProxy&, const CPtpRouteText&, CPtpBagFiller&, tStatus&);

// One reader per clock source, in the order of kxQvSource.
constexpr std::array<tGroupReader, kxQvClockSources> kGroupReaders = {
    withoutRoutes<readTime>,
    withoutRoutes<readPort>,
    withoutRoutes<readCurrent>,
    withoutRoutes<readDefault>,
    withoutRoutes<readTimeProperties>,
    withoutRoutes<readParent>,
    withoutRoutes<readUtc>,
    readRefreshedDescription,
    withoutRoutes<readTimeStatus>,
    withoutRoutes<readPortStats>,
    withoutRoutes<readPortProperties>,
    withoutRoutes<readGrandmasterSettings>,
    withoutRoutes<readPortDataSetNp>};

// Makes a fresh, empty TLV of the given type as the payload of a GET. kGroupRequests must list
// these in the order of kGroupReaders; otherwise the GET posted ahead for one group would not be
// the one that group's reader needs.
template <typename TLV>
std::unique_ptr<nQVPTP000::tManagementMessagePayload> getOf() {
    return std::make_unique<TLV>();
}

// The GET that each reader sends, in the same order.
constexpr std::array<std::unique_ptr<nQVPTP000::tManagementMessagePayload> (*)(), kxQvClockSources>
    kGroupRequests = {getOf<nQVPTP000::tTimeTLV>,
                      getOf<nQVPTP000::tPortDataSetTLV>,
                      getOf<nQVPTP000::tCurrentDataSetTLV>,
                      getOf<nQVPTP000::tDefaultDataSetTLV>,
                      getOf<nQVPTP000::tTimePropertiesDataSetTLV>,
                      getOf<nQVPTP000::tParentDataSetTLV>,
                      getOf<nQVPTP000::tUTCPropertiesTLV>,
                      getOf<nQVPTP000::tClockDescriptionTLV>,
                      getOf<nQVPTP000::tTimeStatusNPTLV>,
                      getOf<nQVPTP000::tPortStatsNPTLV>,
                      getOf<nQVPTP000::tPortPropertiesNPTLV>,
                      getOf<nQVPTP000::tGrandmasterSettingsNPTLV>,
                      getOf<nQVPTP000::tPortDataSetNPTLV>};

// Sends the GETs of the groups asked for at once, in their order, when there are several:
// the groups then wait for one round trip together. False when memory ran out on the way:
// the groups not sent are asked one after the other, and the read tells of the shortage.
bool sendAhead(iPTPClockProxy& proxy, const std::array<ULONG, kxQvClockSources>& requested,
               nQVPTPMGMT000::tReadAhead& ahead) {
    // With zero groups or one, nothing is sent ahead and true is returned: a single reader makes
    // its own request anyway.
    if (std::ranges::count_if(requested, [](ULONG tags) { return tags != 0; }) < 2) {
        return true;
    }
    // Only a shortage of memory is reported from this status; any other failure of readAhead
    // returns true, and each reader's own status decides.
    tStatus status;
    // A bad_alloc thrown by make_unique, by push_back or by readAhead lands here, and no exception
    // leaves readRequested because of it.
    try {
        iPTPClockProxy::tPayloads gets;
        // The GETs are built in rising group order, the same order in which readRequested later
        // runs the readers.
        for (std::size_t group = 0; group < kxQvClockSources; ++group) {
            if (requested[group] != 0) {
                gets.push_back(kGroupRequests[group]());
            }
        }
        // The payloads are moved, so they pass from `gets` to the proxy.
        proxy.readAhead(ahead, std::move(gets), status);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return status.code != kStatusNoMemory;
}

}  // namespace

void CPtpAttributeReader::readDescription(iPTPClockProxy& proxy, const CPtpRouteText& routes,
                                          bool refresh, CPtpBagFiller& bag, tStatus& status) {
    // Without `refresh`, `status` is used as it came in, so a caller must pass one that has not
    // failed.
    if (refresh) {
        proxy.refreshClockDescription(status);
    }
    if (status.failed()) {
        return;
    }
    // The network address is set without a status check: it comes from the proxy's address and
    // route through `routes`.
    bag.setString(kxSysNetworkAddress,
                  routes.networkAddress(proxy.getProtocolAddress(), proxy.getRoute()));
    std::array<std::uint8_t, kTextBuffer> octets{};
    // Capped so that hexOctets never reads past `octets`: a reported length of 300 formats 256
    // octets. The buffer is zero-initialised, so any octets the proxy does not write come out as
    // zeros.
    const std::uint16_t length = std::min(proxy.getPhysicalAddressLength(), kTextBuffer);
    proxy.getPhysicalAddress(octets.data(), kTextBuffer, status);
    if (status.succeeded()) {
        bag.setString(kxSysHardwareAddress, F::hexOctets(octets.data(), length, ':'));
    }
    std::array<char, kTextBuffer> text{};
    // The buffer starts zero-filled; clockText reads it as text.
    proxy.getProductDescription(text.data(), kTextBuffer, status);
    if (status.succeeded()) {
        bag.setString(kxQvProductDescription, F::clockText(text.data()));
    }
    // Cleared before reuse, so that bytes left over from a longer product description cannot
    // appear after a shorter user description.
    text.fill('\0');
    proxy.getCachedUserDescription(text.data(), kTextBuffer, status);
    if (status.succeeded()) {
        bag.setString(kxQvUserDescription, F::clockText(text.data()));
    }
    // Fixed lengths: six octets of profile identity and three of manufacturer identity; each is
    // formatted or compared only when its own call succeeded.
    std::array<std::uint8_t, 6> profile{};
    proxy.getProfileIdentity(profile.data(), profile.size(), status);
    if (status.succeeded()) {
        bag.setString(kxQvProfileIdentity, F::hexOctets(profile.data(), profile.size(), '-'));
    }
    std::array<std::uint8_t, 3> manufacturer{};
    proxy.getManufacturerIdentity(manufacturer.data(), manufacturer.size(), status);
    if (status.succeeded()) {
        // True only when all three octets equal kOwnManufacturer; otherwise false is stored, not
        // left out.
        bag.setBool(kxSysOwnManufacturer,
                    std::memcmp(manufacturer.data(), kOwnManufacturer, manufacturer.size()) == 0);
    }
}

HRESULT CPtpAttributeReader::fillBaseProperties(const std::u16string& itemName,
                                                iPTPClockProxy* proxy, const CPtpRouteText& routes,
                                                IkxSysPropertyBag2& bag) {
    // A clock is named after its port identity, whatever spelling found it: a host that keys
    // its items by name must see one item per clock.
    const std::u16string name =
        proxy != nullptr ? F::portIdentity(proxy->getPortIdentity()) : itemName;
    // The constants are written before the proxy is checked, so an item without a clock still gets
    // them, named `itemName`.
    CPtpBagFiller filler(bag);
    // A chained setter does nothing more once a store has failed, which is why the result is
    // checked once at the end of the chain.
    filler.setLong(kxSysTag101C000, 1)
        .setString(kxSysItemName, name)
        .setLong(kxSysTag102A000, -200)
        .setBool(kxSysTag1001000, true)
        .setString(kxSysTag1004000, u"")
        .setString(kxSysTag1006000, u"")
        .setULong(kxSysTag1002000, 6)
        .setString(kxSysTag1025000, u"")
        .setLong(kxSysTag102B000, 1)
        .setString(kxSysTag1007000, u"")
        .setULong(kxSysTag1037000, 0x10001)
        .setBool(kxQvExpertItem, true)
        .setString(kxQvClockPortName, name);
    // A storage failure is returned as the filler's own HRESULT, before the clock is asked
    // anything.
    if (!filler.succeeded()) {
        return filler.result();
    }
    if (proxy == nullptr) {
        return CORBEL_E_ITEM_NOT_FOUND;
    }
    tStatus status;
    // With `refresh` false, no request is made to the port: the cached description is used.
    readDescription(*proxy, routes, false, filler, status);
    if (!filler.succeeded()) {
        return filler.result();
    }
    // A description that fails leaves whatever it had already set in the bag; only the result
    // becomes E_FAIL.
    return status.failed() ? E_FAIL : S_OK;
}

HRESULT CPtpAttributeReader::readRequested(iPTPClockProxy& proxy, const CPtpRouteText& routes,
                                           ULONG count, const kxSysAttributeTagID* tags,
                                           IkxSysPropertyBag2& bag, tStatus& failure) {
    // Counts rather than flags: each group adds its number of tags to `served`, so that `served`
    // equals `count` only when every tag was served. For example, two port tags, one current tag
    // and one unknown tag give port 2 and current 1; if both groups succeed, served is 3 of a
    // count of 4, so the result is S_FALSE.
    std::array<ULONG, kxQvClockSources> requested{};
    ULONG routeTags = 0;
    bool baseTagAsked = false;
    for (ULONG i = 0; i < count; ++i) {
        // A tag with no row, or one that cannot be requested, is counted in no group, so it keeps
        // `served` below `count`.
        const kxQvAttribute* row = kxQvFindAttribute(tags[i]);
        if (row != nullptr && row->requestable && row->source == kxQvSource::route) {
            ++routeTags;
        } else if (row != nullptr && row->requestable) {
            ++requested[static_cast<std::size_t>(row->source)];
        }
        // Any constant row counts here, requestable or not, so that asking only for base tags
        // gives S_FALSE rather than CORBEL_E_TAG_NOT_FOUND.
        baseTagAsked = baseTagAsked || (row != nullptr && row->source == kxQvSource::constant);
    }
    nQVPTPMGMT000::tReadAhead ahead;
    ULONG served = 0;
    HRESULT outcome = S_OK;
    // The route tags are all filled at once from the proxy's route; a storage failure there
    // returns before any GET is sent.
    if (routeTags != 0) {
        CPtpBagFiller filler(bag);
        routes.fill(proxy, filler);
        if (!filler.succeeded()) {
            return filler.result();
        }
        served += routeTags;
    }
    // A memory shortage while sending ahead is recorded, but the groups are still read, each
    // asking on its own.
    if (!sendAhead(proxy, requested, ahead)) {
        outcome = E_OUTOFMEMORY;
    }
    for (std::size_t group = 0; group < kxQvClockSources; ++group) {
        if (requested[group] == 0) {
            continue;
        }
        // Each group has an outcome of its own: one that fails leaves the others alone.
        CPtpBagFiller filler(bag);
        // A fresh filler and status for each group, so one group's failure does not mark the next
        // as failed.
        tStatus status;
        kGroupReaders[group](proxy, routes, filler, status);
        if (status.succeeded() && filler.succeeded()) {
            served += requested[group];
            continue;
        }
        // A memory shortage outranks E_FAIL. `failure` is written only while `outcome` is still
        // S_OK, so it keeps the first failed status, and it stays untouched once memory has run
        // out.
        if (filler.result() == E_OUTOFMEMORY || status.code == kStatusNoMemory) {
            outcome = E_OUTOFMEMORY;
        } else if (outcome == S_OK) {
            failure = status;
            outcome = E_FAIL;
        }
    }
    // Any failure is returned even when other groups did fill their tags.
    if (FAILED(outcome)) {
        return outcome;
    }
    if (served == count) {
        return S_OK;
    }
    // S_FALSE when at least one tag was served or a base tag was asked; CORBEL_E_TAG_NOT_FOUND
    // only when neither holds, as with a list of unknown tags.
    return served == 0 && !baseTagAsked ? CORBEL_E_TAG_NOT_FOUND : S_FALSE;
}
