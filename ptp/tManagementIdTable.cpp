/*
 * Holds the one table of management ids the codec builds, pairing each id with its name and a
 * function that makes a default object of its TLV class, and looks rows up by id. createDefault
 * turns each TLV class into a plain function pointer, so a row can be a constant aggregate built
 * at compile time. managementIdTable hands out the whole table as a span in the order the rows are
 * written, and findManagementId searches it from the top. The rows never change at run time, so
 * the span and the row pointers handed out stay valid for the whole program.
 */
#include "ptp/tManagementIdTable.h"

#include <array>

#include "ptp/TLVs/tAnnounceReceiptTimeoutTLV.h"
#include "ptp/TLVs/tClockAccuracyTLV.h"
#include "ptp/TLVs/tClockDescriptionTLV.h"
#include "ptp/TLVs/tCurrentDataSetTLV.h"
#include "ptp/TLVs/tDefaultDataSetTLV.h"
#include "ptp/TLVs/tDelayMechanismTLV.h"
#include "ptp/TLVs/tDisablePortTLV.h"
#include "ptp/TLVs/tDomainTLV.h"
#include "ptp/TLVs/tEnablePortTLV.h"
#include "ptp/TLVs/tFaultLogResetTLV.h"
#include "ptp/TLVs/tFaultLogTLV.h"
#include "ptp/TLVs/tGrandmasterSettingsNPTLV.h"
#include "ptp/TLVs/tInitializeTLV.h"
#include "ptp/TLVs/tLogAnnounceIntervalTLV.h"
#include "ptp/TLVs/tLogMinPdelayReqIntervalTLV.h"
#include "ptp/TLVs/tLogSyncIntervalTLV.h"
#include "ptp/TLVs/tNullManagementTLV.h"
#include "ptp/TLVs/tParentDataSetTLV.h"
#include "ptp/TLVs/tPortDataSetNPTLV.h"
#include "ptp/TLVs/tPortDataSetTLV.h"
#include "ptp/TLVs/tPortPropertiesNPTLV.h"
#include "ptp/TLVs/tPortStatsNPTLV.h"
#include "ptp/TLVs/tPriority1TLV.h"
#include "ptp/TLVs/tPriority2TLV.h"
#include "ptp/TLVs/tResetNonVolatileStorageTLV.h"
#include "ptp/TLVs/tSaveInNonVolatileStorageTLV.h"
#include "ptp/TLVs/tSlaveOnlyTLV.h"
#include "ptp/TLVs/tSubscribeEventsNPTLV.h"
#include "ptp/TLVs/tSynchronizationUncertainNPTLV.h"
#include "ptp/TLVs/tTimePropertiesDataSetTLV.h"
#include "ptp/TLVs/tTimeStatusNPTLV.h"
#include "ptp/TLVs/tTimeTLV.h"
#include "ptp/TLVs/tTimescalePropertiesTLV.h"
#include "ptp/TLVs/tTraceabilityPropertiesTLV.h"
#include "ptp/TLVs/tUTCPropertiesTLV.h"
#include "ptp/TLVs/tUserDescriptionTLV.h"
#include "ptp/TLVs/tVersionNumberTLV.h"

namespace nQVPTP000 {

namespace {

// One instance per TLV class, whose address a row stores; each T must be default constructible and
// convert to a tManagementTLV pointer, or the table does not compile.
template <typename T>
std::unique_ptr<tManagementTLV> createDefault() {
    // The caller owns the new object; a linuxptp class starts as a GET request with no data field,
    // as tLinuxptpTLV's constructor leaves it.
    return std::make_unique<T>();
}

// Rows in id order, the standard ids first and linuxptp's 0xC000 ids last, 37 in all, matching the
// enum in the header. A new TLV class needs both an enum value and a row here, or neither the
// factory nor the traces know its id. An id listed twice would resolve to its first row only.
const tManagementIdEntry kTable[] = {
    {kNullManagement, "NULL_MANAGEMENT", &createDefault<tNullManagementTLV>},
    {kClockDescription, "CLOCK_DESCRIPTION", &createDefault<tClockDescriptionTLV>},
    {kUserDescription, "USER_DESCRIPTION", &createDefault<tUserDescriptionTLV>},
    {kSaveInNonVolatileStorage, "SAVE_IN_NON_VOLATILE_STORAGE",
     &createDefault<tSaveInNonVolatileStorageTLV>},
    {kResetNonVolatileStorage, "RESET_NON_VOLATILE_STORAGE",
     &createDefault<tResetNonVolatileStorageTLV>},
    {kInitialize, "INITIALIZE", &createDefault<tInitializeTLV>},
    {kFaultLog, "FAULT_LOG", &createDefault<tFaultLogTLV>},
    {kFaultLogReset, "FAULT_LOG_RESET", &createDefault<tFaultLogResetTLV>},
    {kDefaultDataSet, "DEFAULT_DATA_SET", &createDefault<tDefaultDataSetTLV>},
    {kCurrentDataSet, "CURRENT_DATA_SET", &createDefault<tCurrentDataSetTLV>},
    {kParentDataSet, "PARENT_DATA_SET", &createDefault<tParentDataSetTLV>},
    {kTimePropertiesDataSet, "TIME_PROPERTIES_DATA_SET", &createDefault<tTimePropertiesDataSetTLV>},
    {kPortDataSet, "PORT_DATA_SET", &createDefault<tPortDataSetTLV>},
    {kPriority1, "PRIORITY1", &createDefault<tPriority1TLV>},
    {kPriority2, "PRIORITY2", &createDefault<tPriority2TLV>},
    {kDomain, "DOMAIN", &createDefault<tDomainTLV>},
    {kSlaveOnly, "SLAVE_ONLY", &createDefault<tSlaveOnlyTLV>},
    {kLogAnnounceInterval, "LOG_ANNOUNCE_INTERVAL", &createDefault<tLogAnnounceIntervalTLV>},
    {kAnnounceReceiptTimeout, "ANNOUNCE_RECEIPT_TIMEOUT",
     &createDefault<tAnnounceReceiptTimeoutTLV>},
    {kLogSyncInterval, "LOG_SYNC_INTERVAL", &createDefault<tLogSyncIntervalTLV>},
    {kVersionNumber, "VERSION_NUMBER", &createDefault<tVersionNumberTLV>},
    {kEnablePort, "ENABLE_PORT", &createDefault<tEnablePortTLV>},
    {kDisablePort, "DISABLE_PORT", &createDefault<tDisablePortTLV>},
    {kTime, "TIME", &createDefault<tTimeTLV>},
    {kClockAccuracy, "CLOCK_ACCURACY", &createDefault<tClockAccuracyTLV>},
    {kUtcProperties, "UTC_PROPERTIES", &createDefault<tUTCPropertiesTLV>},
    {kTraceabilityProperties, "TRACEABILITY_PROPERTIES",
     &createDefault<tTraceabilityPropertiesTLV>},
    {kTimescaleProperties, "TIMESCALE_PROPERTIES", &createDefault<tTimescalePropertiesTLV>},
    {kDelayMechanism, "DELAY_MECHANISM", &createDefault<tDelayMechanismTLV>},
    {kLogMinPdelayReqInterval, "LOG_MIN_PDELAY_REQ_INTERVAL",
     &createDefault<tLogMinPdelayReqIntervalTLV>},
    {kTimeStatusNP, "TIME_STATUS_NP", &createDefault<tTimeStatusNPTLV>},
    {kGrandmasterSettingsNP, "GRANDMASTER_SETTINGS_NP", &createDefault<tGrandmasterSettingsNPTLV>},
    {kPortDataSetNP, "PORT_DATA_SET_NP", &createDefault<tPortDataSetNPTLV>},
    {kSubscribeEventsNP, "SUBSCRIBE_EVENTS_NP", &createDefault<tSubscribeEventsNPTLV>},
    {kPortPropertiesNP, "PORT_PROPERTIES_NP", &createDefault<tPortPropertiesNPTLV>},
    {kPortStatsNP, "PORT_STATS_NP", &createDefault<tPortStatsNPTLV>},
    {kSynchronizationUncertainNP, "SYNCHRONIZATION_UNCERTAIN_NP",
     &createDefault<tSynchronizationUncertainNPTLV>},
};

}  // namespace

// The span covers every row of the static array, so its size is 37 and it never dangles.
std::span<const tManagementIdEntry> managementIdTable() {
    return kTable;
}

// A linear search over the rows: 0xC003 gives the SUBSCRIBE_EVENTS_NP row, and an id that has no
// row, such as 0x2014, reaches the end.
const tManagementIdEntry* findManagementId(std::uint16_t managementId) {
    for (const tManagementIdEntry& entry : kTable) {
        if (entry.managementId == managementId) {
            return &entry;
        }
    }
    // Callers must test for null before they call create or read the name.
    return nullptr;
}

}  // namespace nQVPTP000
