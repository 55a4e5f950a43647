#ifndef QV1588_QV1588_H
#define QV1588_QV1588_H

// What the qv-1588 expert adds to the host framework's contract (qv1588/corbel.h): the
// attribute tags it serves with their names, types and sources, which of them a host may
// change, three more result codes, its own interfaces for the reason of a failure, the
// exchange time-out that a host may choose, and the changes that local clocks report.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "qv1588/corbel.h"

// More results of the expert: an item operation before Initialize (or after a failed one),
// a second Initialize, and a value out of range.
#ifndef E_NOT_VALID_STATE  // the Windows headers have it
inline constexpr HRESULT E_NOT_VALID_STATE = static_cast<HRESULT>(0x8007139Fu);
#endif
inline constexpr HRESULT QV_E_ALREADY_INITIALIZED = static_cast<HRESULT>(0x800704DFu);
// A value out of its range (IkxQvExchangeTimeout::SetExchangeTimeout).
#ifndef E_INVALIDARG  // the Windows headers have it
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
#endif

// The attribute tags that the expert reads, sets or writes. The kxQv tags are the expert's
// own; the kxSys ones are the host's general tags, whose meaning is the host's (the expert
// sets the values listed in kxQvAttributes).
enum kxQvAttributeTag : kxSysAttributeTagID {
    kxSysTag1001000 = 0x1001000,
    kxSysTag1002000 = 0x1002000,
    kxSysTag1004000 = 0x1004000,
    kxSysTag1006000 = 0x1006000,
    kxSysTag1007000 = 0x1007000,
    kxSysOwnManufacturer = 0x1008000,  // manufacturerIdentity is 02-A5-3C
    kxSysTag101C000 = 0x101C000,
    kxSysItemName = 0x101D000,
    kxSysTag1025000 = 0x1025000,
    kxSysTag102A000 = 0x102A000,
    kxSysTag102B000 = 0x102B000,
    // Dotted IPv4 (or "xxx.xxx.xxx.xxx") when the clock description's address has 4 octets or
    // the clock is reached over UDP/IPv4; else kxQvPeerAddress, or "xxx.xxx.xxx.xxx" without one.
    kxSysNetworkAddress = 0x102C000,
    kxSysHardwareAddress = 0x1033000,  // physicalAddress, octets joined by ":"
    kxSysTag1037000 = 0x1037000,
    kxQvPortState = 0xE001000,
    kxQvProductDescription = 0xE002000,
    kxQvUserDescription = 0xE003000,
    kxQvProfileIdentity = 0xE004000,
    kxQvDomainNumber = 0xE005000,
    kxQvPriority1 = 0xE006000,
    kxQvPriority2 = 0xE007000,
    kxQvSlaveOnly = 0xE008000,
    kxQvTwoStepFlag = 0xE009000,
    kxQvAnnounceReceiptTimeout = 0xE00A000,
    kxQvLogAnnounceInterval = 0xE00B000,
    kxQvLogSyncInterval = 0xE00C000,
    kxQvLogMinPdelayReqInterval = 0xE00D000,
    kxQvStepsRemoved = 0xE00E000,
    kxQvOffsetFromMaster = 0xE00F000,  // nanoseconds
    kxQvMeanPathDelay = 0xE010000,     // nanoseconds
    kxQvParentPortIdentity = 0xE011000,
    kxQvParentOffsetVariance = 0xE012000,  // 2 ^ observedParentOffsetScaledLogVariance, or 0
    kxQvParentPhaseChangeRate = 0xE013000,
    kxQvGrandmasterIdentity = 0xE014000,
    kxQvGrandmasterPriority1 = 0xE015000,
    kxQvGrandmasterPriority2 = 0xE016000,
    kxQvGrandmasterClockClass = 0xE017000,
    kxQvGrandmasterClockAccuracy = 0xE018000,
    kxQvParentReserved = 0xE019000,  // always 0.0
    kxQvClockAccuracy = 0xE01A000,
    kxQvClockClass = 0xE01B000,
    kxQvTimeSource = 0xE01C000,
    kxQvCurrentUtcOffset = 0xE01D000,
    kxQvLeap59 = 0xE01E000,
    kxQvLeap61 = 0xE01F000,
    kxQvCurrentUtcOffsetValid = 0xE020000,
    kxQvPtpTimescale = 0xE021000,
    kxQvTimeTraceable = 0xE022000,
    kxQvFrequencyTraceable = 0xE023000,
    kxQvTime = 0xE024000,
    kxQvExpertItem = 0xE025000,  // always true
    kxQvClockPortName = 0xE026000,
    kxQvPortEnabled = 0xE027000,  // port state is not DISABLED
    kxQvDelayMechanism = 0xE028000,
    // How the clock is reached, known without asking it (kxQvSource::route).
    kxQvTransport = 0xE029000,        // "udp4", "udp6", "l2" or "uds"
    kxQvInterface = 0xE02A000,        // the interface's name, "" for none in particular or uds
    kxQvPeerAddress = 0xE02B000,      // where the answers come from, in the text of its protocol
    kxQvProtocolAddress = 0xE02C000,  // the clock description's protocolAddress, the same way
    // linuxptp's own values (its management ids 0xC000 onward), read only when asked for by
    // tag: a clock that does not know an id refuses it as not supported.
    kxQvMasterOffset = 0xE030000,  // nanoseconds, as ptp4l's servo last saw it
    kxQvGmPresent = 0xE031000,
    kxQvGmIdentity = 0xE032000,
    kxQvGmTimeBaseIndicator = 0xE033000,
    // The messages a port received (Rx) and sent (Tx) by type: doubles, exact below 2^53.
    kxQvRxSync = 0xE034000,
    kxQvRxDelayReq = 0xE035000,
    kxQvRxPdelayReq = 0xE036000,
    kxQvRxPdelayResp = 0xE037000,
    kxQvRxFollowUp = 0xE038000,
    kxQvRxDelayResp = 0xE039000,
    kxQvRxPdelayRespFollowUp = 0xE03A000,
    kxQvRxAnnounce = 0xE03B000,
    kxQvRxSignaling = 0xE03C000,
    kxQvRxManagement = 0xE03D000,
    kxQvTxSync = 0xE03E000,
    kxQvTxDelayReq = 0xE03F000,
    kxQvTxPdelayReq = 0xE040000,
    kxQvTxPdelayResp = 0xE041000,
    kxQvTxFollowUp = 0xE042000,
    kxQvTxDelayResp = 0xE043000,
    kxQvTxPdelayRespFollowUp = 0xE044000,
    kxQvTxAnnounce = 0xE045000,
    kxQvTxSignaling = 0xE046000,
    kxQvTxManagement = 0xE047000,
    kxQvTimestamping = 0xE048000,  // 0 software, 1 hardware, 2 to 4 other kinds of hardware
    kxQvInterfaceName = 0xE049000,
    kxQvGmClockClass = 0xE04A000,
    kxQvGmClockAccuracy = 0xE04B000,
    kxQvGmOffsetScaledLogVariance = 0xE04C000,
    kxQvGmCurrentUtcOffset = 0xE04D000,
    kxQvGmLeap61 = 0xE04E000,
    kxQvGmLeap59 = 0xE04F000,
    kxQvGmCurrentUtcOffsetValid = 0xE050000,
    kxQvGmPtpTimescale = 0xE051000,
    kxQvGmTimeTraceable = 0xE052000,
    kxQvGmFrequencyTraceable = 0xE053000,
    kxQvGmTimeSource = 0xE054000,
    kxQvNeighborPropDelayThresh = 0xE055000,  // nanoseconds
    kxQvAsCapable = 0xE056000,
};

// Where a tag's value comes from. The clock sources are in the order in which
// GetItemProperties asks the clock, one management GET each.
enum class kxQvSource : std::uint8_t {
    time,                 // GET TIME
    port,                 // GET PORT_DATA_SET
    current,              // GET CURRENT_DATA_SET
    defaultDataSet,       // GET DEFAULT_DATA_SET
    timeProperties,       // GET TIME_PROPERTIES_DATA_SET
    parent,               // GET PARENT_DATA_SET
    utc,                  // GET UTC_PROPERTIES
    clockDescription,     // GET CLOCK_DESCRIPTION
    timeStatus,           // GET TIME_STATUS_NP (linuxptp)
    portStats,            // GET PORT_STATS_NP (linuxptp)
    portProperties,       // GET PORT_PROPERTIES_NP (linuxptp, on its local socket only)
    grandmasterSettings,  // GET GRANDMASTER_SETTINGS_NP (linuxptp)
    portDataSetNp,        // GET PORT_DATA_SET_NP (linuxptp)
    constant,             // set by GetItem and EnumerateItems only
    route,                // how the clock is reached: no exchange, and only when asked for by tag
};
inline constexpr std::size_t kxQvClockSources = 13;
// The first sources are IEEE 1588's datasets, which a host that reads all of a clock asks;
// the others are linuxptp's, asked only for their own tags.
inline constexpr std::size_t kxQvStandardClockSources = 8;

// One attribute of a clock port. `requestable`: GetItemProperties reads it when asked for
// it (the two clock-description tags that are not come only along with their group or
// with the item). `settable`: ValidateChanges and ApplyChanges take it.
struct kxQvAttribute {
    const char* name;
    kxQvAttributeTag tag;
    kxSysPropertyType type;
    kxQvSource source;
    bool requestable;
    bool settable;
};

// The expert's whole vocabulary, one row per tag.
inline constexpr kxQvAttribute kxQvAttributes[] = {
    // clang-format off
    {"tag1001000", kxSysTag1001000, kxSysPropertyTypeBool, kxQvSource::constant, false, false},
    {"tag1002000", kxSysTag1002000, kxSysPropertyTypeULong, kxQvSource::constant, false, false},
    {"tag1004000", kxSysTag1004000, kxSysPropertyTypeString, kxQvSource::constant, false, false},
    {"tag1006000", kxSysTag1006000, kxSysPropertyTypeString, kxQvSource::constant, false, false},
    {"tag1007000", kxSysTag1007000, kxSysPropertyTypeString, kxQvSource::constant, false, false},
    {"tag101C000", kxSysTag101C000, kxSysPropertyTypeLong, kxQvSource::constant, false, false},
    {"itemName", kxSysItemName, kxSysPropertyTypeString, kxQvSource::constant, false, false},
    {"tag1025000", kxSysTag1025000, kxSysPropertyTypeString, kxQvSource::constant, false, false},
    {"tag102A000", kxSysTag102A000, kxSysPropertyTypeLong, kxQvSource::constant, false, false},
    {"tag102B000", kxSysTag102B000, kxSysPropertyTypeLong, kxQvSource::constant, false, false},
    {"tag1037000", kxSysTag1037000, kxSysPropertyTypeULong, kxQvSource::constant, false, false},
    {"expertItem", kxQvExpertItem, kxSysPropertyTypeBool, kxQvSource::constant, false, false},
    {"clockPortName", kxQvClockPortName, kxSysPropertyTypeString, kxQvSource::constant, false, false},
    {"networkAddress", kxSysNetworkAddress, kxSysPropertyTypeString, kxQvSource::clockDescription, false, false},
    {"hardwareAddress", kxSysHardwareAddress, kxSysPropertyTypeString, kxQvSource::clockDescription, true, false},
    {"transport", kxQvTransport, kxSysPropertyTypeString, kxQvSource::route, true, false},
    {"interface", kxQvInterface, kxSysPropertyTypeString, kxQvSource::route, true, false},
    {"peerAddress", kxQvPeerAddress, kxSysPropertyTypeString, kxQvSource::route, true, false},
    {"protocolAddress", kxQvProtocolAddress, kxSysPropertyTypeString, kxQvSource::route, true, false},
    {"ownManufacturer", kxSysOwnManufacturer, kxSysPropertyTypeBool, kxQvSource::clockDescription, false, false},
    {"productDescription", kxQvProductDescription, kxSysPropertyTypeString, kxQvSource::clockDescription, true, false},
    {"userDescription", kxQvUserDescription, kxSysPropertyTypeString, kxQvSource::clockDescription, true, true},
    {"profileIdentity", kxQvProfileIdentity, kxSysPropertyTypeString, kxQvSource::clockDescription, true, false},
    {"portState", kxQvPortState, kxSysPropertyTypeLong, kxQvSource::port, true, false},
    {"portEnabled", kxQvPortEnabled, kxSysPropertyTypeBool, kxQvSource::port, true, true},
    {"announceReceiptTimeout", kxQvAnnounceReceiptTimeout, kxSysPropertyTypeDouble, kxQvSource::port, true, true},
    {"logAnnounceInterval", kxQvLogAnnounceInterval, kxSysPropertyTypeLong, kxQvSource::port, true, true},
    {"logSyncInterval", kxQvLogSyncInterval, kxSysPropertyTypeLong, kxQvSource::port, true, true},
    {"logMinPdelayReqInterval", kxQvLogMinPdelayReqInterval, kxSysPropertyTypeLong, kxQvSource::port, true, true},
    {"delayMechanism", kxQvDelayMechanism, kxSysPropertyTypeULong, kxQvSource::port, true, false},
    {"stepsRemoved", kxQvStepsRemoved, kxSysPropertyTypeULong, kxQvSource::current, true, false},
    {"offsetFromMaster", kxQvOffsetFromMaster, kxSysPropertyTypeDouble, kxQvSource::current, true, false},
    {"meanPathDelay", kxQvMeanPathDelay, kxSysPropertyTypeDouble, kxQvSource::current, true, false},
    {"domainNumber", kxQvDomainNumber, kxSysPropertyTypeULong, kxQvSource::defaultDataSet, true, true},
    {"priority1", kxQvPriority1, kxSysPropertyTypeULong, kxQvSource::defaultDataSet, true, true},
    {"priority2", kxQvPriority2, kxSysPropertyTypeULong, kxQvSource::defaultDataSet, true, true},
    {"slaveOnly", kxQvSlaveOnly, kxSysPropertyTypeBool, kxQvSource::defaultDataSet, true, true},
    {"twoStepFlag", kxQvTwoStepFlag, kxSysPropertyTypeBool, kxQvSource::defaultDataSet, true, false},
    {"clockAccuracy", kxQvClockAccuracy, kxSysPropertyTypeULong, kxQvSource::defaultDataSet, true, false},
    {"clockClass", kxQvClockClass, kxSysPropertyTypeULong, kxQvSource::defaultDataSet, true, false},
    {"timeSource", kxQvTimeSource, kxSysPropertyTypeULong, kxQvSource::timeProperties, true, false},
    {"ptpTimescale", kxQvPtpTimescale, kxSysPropertyTypeBool, kxQvSource::timeProperties, true, false},
    {"timeTraceable", kxQvTimeTraceable, kxSysPropertyTypeBool, kxQvSource::timeProperties, true, false},
    {"frequencyTraceable", kxQvFrequencyTraceable, kxSysPropertyTypeBool, kxQvSource::timeProperties, true, false},
    {"parentPortIdentity", kxQvParentPortIdentity, kxSysPropertyTypeString, kxQvSource::parent, true, false},
    {"parentOffsetVariance", kxQvParentOffsetVariance, kxSysPropertyTypeDouble, kxQvSource::parent, true, false},
    {"parentPhaseChangeRate", kxQvParentPhaseChangeRate, kxSysPropertyTypeDouble, kxQvSource::parent, true, false},
    {"grandmasterIdentity", kxQvGrandmasterIdentity, kxSysPropertyTypeString, kxQvSource::parent, true, false},
    {"grandmasterPriority1", kxQvGrandmasterPriority1, kxSysPropertyTypeULong, kxQvSource::parent, true, false},
    {"grandmasterPriority2", kxQvGrandmasterPriority2, kxSysPropertyTypeULong, kxQvSource::parent, true, false},
    {"grandmasterClockClass", kxQvGrandmasterClockClass, kxSysPropertyTypeULong, kxQvSource::parent, true, false},
    {"grandmasterClockAccuracy", kxQvGrandmasterClockAccuracy, kxSysPropertyTypeULong, kxQvSource::parent, true, false},
    {"parentReserved", kxQvParentReserved, kxSysPropertyTypeDouble, kxQvSource::parent, true, false},
    {"currentUtcOffset", kxQvCurrentUtcOffset, kxSysPropertyTypeULong, kxQvSource::utc, true, false},
    {"leap59", kxQvLeap59, kxSysPropertyTypeBool, kxQvSource::utc, true, false},
    {"leap61", kxQvLeap61, kxSysPropertyTypeBool, kxQvSource::utc, true, false},
    {"currentUtcOffsetValid", kxQvCurrentUtcOffsetValid, kxSysPropertyTypeBool, kxQvSource::utc, true, false},
    {"time", kxQvTime, kxSysPropertyTypeTimestamp, kxQvSource::time, true, true},
    {"masterOffset", kxQvMasterOffset, kxSysPropertyTypeDouble, kxQvSource::timeStatus, true, false},
    {"gmPresent", kxQvGmPresent, kxSysPropertyTypeBool, kxQvSource::timeStatus, true, false},
    {"gmIdentity", kxQvGmIdentity, kxSysPropertyTypeString, kxQvSource::timeStatus, true, false},
    {"gmTimeBaseIndicator", kxQvGmTimeBaseIndicator, kxSysPropertyTypeULong, kxQvSource::timeStatus, true, false},
    {"rxSync", kxQvRxSync, kxSysPropertyTypeDouble, kxQvSource::portStats, true, false},
    {"rxDelayReq", kxQvRxDelayReq, kxSysPropertyTypeDouble, kxQvSource::portStats, true, false},
    {"rxPdelayReq", kxQvRxPdelayReq, kxSysPropertyTypeDouble, kxQvSource::portStats, true, false},
    {"rxPdelayResp", kxQvRxPdelayResp, kxSysPropertyTypeDouble, kxQvSource::portStats, true, false},
    {"rxFollowUp", kxQvRxFollowUp, kxSysPropertyTypeDouble, kxQvSource::portStats, true, false},
    {"rxDelayResp", kxQvRxDelayResp, kxSysPropertyTypeDouble, kxQvSource::portStats, true, false},
    {"rxPdelayRespFollowUp", kxQvRxPdelayRespFollowUp, kxSysPropertyTypeDouble, kxQvSource::portStats, true, false},
    {"rxAnnounce", kxQvRxAnnounce, kxSysPropertyTypeDouble, kxQvSource::portStats, true, false},
    {"rxSignaling", kxQvRxSignaling, kxSysPropertyTypeDouble, kxQvSource::portStats, true, false},
    {"rxManagement", kxQvRxManagement, kxSysPropertyTypeDouble, kxQvSource::portStats, true, false},
    {"txSync", kxQvTxSync, kxSysPropertyTypeDouble, kxQvSource::portStats, true, false},
    {"txDelayReq", kxQvTxDelayReq, kxSysPropertyTypeDouble, kxQvSource::portStats, true, false},
    {"txPdelayReq", kxQvTxPdelayReq, kxSysPropertyTypeDouble, kxQvSource::portStats, true, false},
    {"txPdelayResp", kxQvTxPdelayResp, kxSysPropertyTypeDouble, kxQvSource::portStats, true, false},
    {"txFollowUp", kxQvTxFollowUp, kxSysPropertyTypeDouble, kxQvSource::portStats, true, false},
    {"txDelayResp", kxQvTxDelayResp, kxSysPropertyTypeDouble, kxQvSource::portStats, true, false},
    {"txPdelayRespFollowUp", kxQvTxPdelayRespFollowUp, kxSysPropertyTypeDouble, kxQvSource::portStats, true, false},
    {"txAnnounce", kxQvTxAnnounce, kxSysPropertyTypeDouble, kxQvSource::portStats, true, false},
    {"txSignaling", kxQvTxSignaling, kxSysPropertyTypeDouble, kxQvSource::portStats, true, false},
    {"txManagement", kxQvTxManagement, kxSysPropertyTypeDouble, kxQvSource::portStats, true, false},
    {"timestamping", kxQvTimestamping, kxSysPropertyTypeULong, kxQvSource::portProperties, true, false},
    {"interfaceName", kxQvInterfaceName, kxSysPropertyTypeString, kxQvSource::portProperties, true, false},
    {"gmClockClass", kxQvGmClockClass, kxSysPropertyTypeULong, kxQvSource::grandmasterSettings, true, true},
    {"gmClockAccuracy", kxQvGmClockAccuracy, kxSysPropertyTypeULong, kxQvSource::grandmasterSettings, true, true},
    {"gmOffsetScaledLogVariance", kxQvGmOffsetScaledLogVariance, kxSysPropertyTypeULong, kxQvSource::grandmasterSettings, true, true},
    {"gmCurrentUtcOffset", kxQvGmCurrentUtcOffset, kxSysPropertyTypeLong, kxQvSource::grandmasterSettings, true, true},
    {"gmLeap61", kxQvGmLeap61, kxSysPropertyTypeBool, kxQvSource::grandmasterSettings, true, true},
    {"gmLeap59", kxQvGmLeap59, kxSysPropertyTypeBool, kxQvSource::grandmasterSettings, true, true},
    {"gmCurrentUtcOffsetValid", kxQvGmCurrentUtcOffsetValid, kxSysPropertyTypeBool, kxQvSource::grandmasterSettings, true, true},
    {"gmPtpTimescale", kxQvGmPtpTimescale, kxSysPropertyTypeBool, kxQvSource::grandmasterSettings, true, true},
    {"gmTimeTraceable", kxQvGmTimeTraceable, kxSysPropertyTypeBool, kxQvSource::grandmasterSettings, true, true},
    {"gmFrequencyTraceable", kxQvGmFrequencyTraceable, kxSysPropertyTypeBool, kxQvSource::grandmasterSettings, true, true},
    {"gmTimeSource", kxQvGmTimeSource, kxSysPropertyTypeULong, kxQvSource::grandmasterSettings, true, true},
    {"neighborPropDelayThresh", kxQvNeighborPropDelayThresh, kxSysPropertyTypeULong, kxQvSource::portDataSetNp, true, false},
    {"asCapable", kxQvAsCapable, kxSysPropertyTypeBool, kxQvSource::portDataSetNp, true, false},
    // clang-format on
};

// The row of a tag, or null.
inline constexpr const kxQvAttribute* kxQvFindAttribute(kxSysAttributeTagID tag) {
    for (const kxQvAttribute& attribute : kxQvAttributes) {
        if (attribute.tag == tag) {
            return &attribute;
        }
    }
    return nullptr;
}
// The row of a symbolic name such as "priority1" (case matters), or null.
inline const kxQvAttribute* kxQvFindAttribute(const char* name) {
    for (const kxQvAttribute& attribute : kxQvAttributes) {
        if (name != nullptr && std::strcmp(attribute.name, name) == 0) {
            return &attribute;
        }
    }
    return nullptr;
}

#if defined(_WIN32) && defined(__GNUC__)
// The platform's IUnknown leaves its destructor public and non-virtual; each interface
// below makes its own protected, so that nobody deletes through an interface pointer.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif

// The expert's own interface beside its expert interfaces (QueryInterface on the expert):
// why the last operation of the calling thread failed, in the manner of COM's per-thread
// error information. Every item operation of the expert clears the calling thread's record
// when it starts and fills it when a clock exchange, the discovery or the opening fails.
inline constexpr IID IID_IkxQvLastFailure = {
    0x1F618204, 0x6960, 0x4D0F, {0xB9, 0xB2, 0xDA, 0xCE, 0xD2, 0x65, 0xDA, 0xA6}};

struct IkxQvLastFailure : IUnknown {
    // `description`: what failed, in English; `trace`: the diagnostic line of the failure.
    // Both are new BSTRs the caller frees (either pointer may be null). S_FALSE and null
    // texts when the calling thread's last operation recorded no failure.
    virtual HRESULT KXSYS_CALL GetLastFailure(BSTR* description, BSTR* trace) = 0;  // slot 3

  protected:
    ~IkxQvLastFailure() = default;
};

// Why the calling thread's last failed operation failed, as numbers that a program can act
// on (IkxQvLastFailure2).
enum class kxQvFailureKind : ULONG {
    none = 0,
    refusedByClock = 1,  // the clock answered with a management error status
    noAnswer = 2,        // no valid answer within the exchange's time-out
    invalidValue = 3,    // ApplyChanges met a value that validation rejects
    network = 4,         // a send, a receive or the opening of the ports failed
    other = 5,           // memory, an unknown item, or another failure of this library
};

inline constexpr IID IID_IkxQvLastFailure2 = {
    0x85E6E086, 0x6196, 0x401A, {0xAD, 0x6E, 0xFE, 0xEE, 0xB5, 0x65, 0xF5, 0x96}};

struct IkxQvLastFailure2 : IkxQvLastFailure {
    // The kind of the failure; the clock's managementErrorId when it refused (else 0); the
    // tag at which ApplyChanges stopped (else 0). Each pointer may be null. S_FALSE and
    // zeros when the calling thread's last operation recorded no failure.
    virtual HRESULT KXSYS_CALL GetLastFailureCause(ULONG* kind, ULONG* managementErrorId,
                                                   kxSysAttributeTagID* tag) = 0;  // slot 4

  protected:
    ~IkxQvLastFailure2() = default;
};

// How long the expert waits for a clock's answer to each request (QueryInterface on the
// expert). The default is kxQvDefaultExchangeTimeoutMs; a host that reads many clocks, some
// of which may be silent, shortens it so that a silent clock costs it less. A new time-out
// applies to every exchange that starts after the call, with every clock already known too,
// and may be set at any time from any thread, before or after Initialize.
inline constexpr ULONG kxQvDefaultExchangeTimeoutMs = 5000;

inline constexpr IID IID_IkxQvExchangeTimeout = {
    0x12775753, 0xE280, 0x4E78, {0xAA, 0x12, 0xD6, 0x15, 0xE5, 0x18, 0x12, 0x87}};

struct IkxQvExchangeTimeout : IUnknown {
    // 1 to 65535 ms; E_INVALIDARG for any other value, which leaves the time-out as it was.
    virtual HRESULT KXSYS_CALL SetExchangeTimeout(ULONG milliseconds) = 0;  // slot 3
    // The time-out now in force; E_POINTER when `milliseconds` is null.
    virtual HRESULT KXSYS_CALL GetExchangeTimeout(ULONG* milliseconds) = 0;  // slot 4

  protected:
    ~IkxQvExchangeTimeout() = default;
};

// What changed at a local clock (IkxQvClockEvents).
enum class kxQvClockEventKind : ULONG {
    portState = 1,  // a port's state (PORT_DATA_SET)
    timeSync = 2,   // the clock synchronised to its master (TIME_STATUS_NP)
};

// The changes that local clocks report at once (QueryInterface on the expert). A ptp4l reached
// through its UNIX socket (transport uds) tells of each change of a port's state, and of
// each synchronisation, as it happens: from the first WaitForClockEvent on, the expert
// subscribes to that on every socket path, in every chosen domain, renews the subscription
// every 30 s and at each discovery (it lapses after 60 s), and ends it at Shutdown. The
// host pulls the changes from a queue of the last 256 (when it falls behind, the oldest are
// dropped); it learns what changed by reading the item again.
inline constexpr IID IID_IkxQvClockEvents = {
    0x2E4F9D28, 0xF5D6, 0x435A, {0xA1, 0x95, 0xCF, 0x78, 0xCC, 0x32, 0x12, 0x09}};

struct IkxQvClockEvents : IUnknown {
    // Waits at most `timeoutMs` for the oldest change not yet taken. S_OK: `itemName` (a new
    // BSTR the caller frees) is the item name of the port that reported it (port number 0:
    // the clock as a whole) and `kind` a kxQvClockEventKind. S_FALSE with a null name when
    // none came in time: always so without the uds transport and before Initialize; after
    // Shutdown no new ones come. E_POINTER when either pointer is null.
    virtual HRESULT KXSYS_CALL WaitForClockEvent(ULONG timeoutMs, BSTR* itemName,
                                                 ULONG* kind) = 0;  // slot 3

  protected:
    ~IkxQvClockEvents() = default;
};

#if defined(_WIN32) && defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#endif
