/*
 * Traces and sets the data field of the grandmaster settings TLV, whose wire layout the header's
 * walk gives.
 */
#include "ptp/TLVs/tGrandmasterSettingsNPTLV.h"

#include "ptp/tManagementIdTable.h"

namespace nQVPTP000 {

tGrandmasterSettingsNPTLV::tGrandmasterSettingsNPTLV() : tLinuxptpTLV(kGrandmasterSettingsNP) {}

void tGrandmasterSettingsNPTLV::traceDataField(nQVTARN000::tTrace& trace) const {
    trace.append(settings_.clockQuality);
    trace.appendFormatted(" currentUtcOffset: %d", settings_.utcOffset);
    trace.append(" LI61: ").append(settings_.leap61);
    trace.append(" LI59: ").append(settings_.leap59);
    trace.append(" UTCV: ").append(settings_.utcOffsetValid);
    trace.append(" PTP: ").append(settings_.ptpTimescale);
    trace.append(" TTRA: ").append(settings_.timeTraceable);
    trace.append(" FTRA: ").append(settings_.frequencyTraceable);
    // The # flag shows timeSource in hex with a 0x prefix, so 0xA0 prints as "0xa0".
    trace.appendFormatted(" timeSource: %#.2x\n", settings_.timeSource);
}

void tGrandmasterSettingsNPTLV::setSettings(const tSettings& settings, tStatus& status) {
    if (status.succeeded()) {
        // A failed status leaves the old settings in place, while dataFieldSet gets the status
        // either way.
        settings_ = settings;
    }
    dataFieldSet(status);
}

}  // namespace nQVPTP000
