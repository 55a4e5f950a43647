#include "ptp/TLVs/tPortStatsNPTLV.h"

#include <cinttypes>

#include "ptp/tManagementIdTable.h"

namespace nQVPTP000 {

namespace {

void traceCounters(nQVTARN000::tTrace& trace, const char* label,
                   const tPortStatsNPTLV::tCounters& counters) {
    trace.append(label);
    for (std::uint64_t counter : counters) {
        trace.appendFormatted(" %" PRIu64, counter);
    }
}

}  // namespace

tPortStatsNPTLV::tPortStatsNPTLV() : tLinuxptpTLV(kPortStatsNP) {}

// The counters in message type order; the port identity's trace ends the line.
void tPortStatsNPTLV::traceDataField(nQVTARN000::tTrace& trace) const {
    traceCounters(trace, "rx:", received_);
    traceCounters(trace, " tx:", sent_);
    trace.append(" portIdentity: ").append(portIdentity_);
}

}  // namespace nQVPTP000
