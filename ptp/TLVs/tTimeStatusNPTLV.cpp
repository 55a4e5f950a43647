/*
 * Makes the TIME_STATUS_NP TLV without a data field and traces its servo values on one line, in
 * pmc's order, ending with a line end.
 */
#include "ptp/TLVs/tTimeStatusNPTLV.h"

#include <cinttypes>

#include "ptp/tManagementIdTable.h"

namespace nQVPTP000 {

tTimeStatusNPTLV::tTimeStatusNPTLV() : tLinuxptpTLV(kTimeStatusNP) {}

// The names pmc prints, so that a trace reads beside pmc's output.
void tTimeStatusNPTLV::traceDataField(nQVTARN000::tTrace& trace) const {
    trace.appendFormatted("master_offset: %" PRId64 " ingress_time: %" PRId64 " ", masterOffset_,
                          ingressTime_);
    trace.appendFormatted("cumulativeScaledRateOffset: %" PRId32 " ", cumulativeScaledRateOffset_);
    trace.appendFormatted("scaledLastGmPhaseChange: %" PRId32 " ", scaledLastGmPhaseChange_);
    trace.appendFormatted("gmTimeBaseIndicator: %u ", gmTimeBaseIndicator_);
    // The nanoseconds print as 4 and 16 hex digits split by an apostrophe, then the fraction: Msb
    // 0, Lsb 0x10 and fraction 0x8000 give 0x0000'0000000000000010.8000.
    trace.appendFormatted("lastGmPhaseChange: 0x%.4x'%.16" PRIx64 ".%.4x ", lastGmPhaseChangeMsb_,
                          lastGmPhaseChangeLsb_, lastGmPhaseChangeFraction_);
    // Goes through getGmPresent, so any nonzero value traces as present.
    trace.append("gmPresent: ").append(getGmPresent());
    trace.append(" gmIdentity: ").append(gmIdentity_).append("\n");
}

}  // namespace nQVPTP000
