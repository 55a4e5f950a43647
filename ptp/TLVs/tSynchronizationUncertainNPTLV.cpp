/*
 * Makes the SYNCHRONIZATION_UNCERTAIN_NP TLV without a data field and traces its one value on a
 * line of its own.
 */
#include "ptp/TLVs/tSynchronizationUncertainNPTLV.h"

#include "ptp/tManagementIdTable.h"

namespace nQVPTP000 {

tSynchronizationUncertainNPTLV::tSynchronizationUncertainNPTLV()
    : tLinuxptpTLV(kSynchronizationUncertainNP) {}

void tSynchronizationUncertainNPTLV::traceDataField(nQVTARN000::tTrace& trace) const {
    trace.append("uncertain: ").append(value_).append("\n");
}

}  // namespace nQVPTP000
