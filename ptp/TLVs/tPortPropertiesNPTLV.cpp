#include "ptp/TLVs/tPortPropertiesNPTLV.h"

#include "ptp/tManagementIdTable.h"

namespace nQVPTP000 {

tPortPropertiesNPTLV::tPortPropertiesNPTLV() : tLinuxptpTLV(kPortPropertiesNP) {}

// The port identity's trace ends its own line.
void tPortPropertiesNPTLV::traceDataField(nQVTARN000::tTrace& trace) const {
    trace.append("portState: ").append(portState_);
    trace.append(" timestamping: ").append(timestamping_);
    trace.append(" interface: ").append(interface_);
    trace.append(" portIdentity: ").append(portIdentity_);
}

}  // namespace nQVPTP000
