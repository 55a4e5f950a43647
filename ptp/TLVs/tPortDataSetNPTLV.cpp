/*
 * Builds the PORT_DATA_SET_NP TLV with no data field, and traces its two values on one line when
 * it has one.
 */
#include "ptp/TLVs/tPortDataSetNPTLV.h"

#include "ptp/tManagementIdTable.h"

namespace nQVPTP000 {

tPortDataSetNPTLV::tPortDataSetNPTLV() : tLinuxptpTLV(kPortDataSetNP) {}

void tPortDataSetNPTLV::traceDataField(nQVTARN000::tTrace& trace) const {
    trace.append("neighborPropDelayThresh: ").append(neighborPropDelayThresh_);
    trace.append(" asCapable: ").append(asCapable_).append("\n");
}

}  // namespace nQVPTP000
