#ifndef QV_PTP_TLVS_TPORTPROPERTIESNPTLV_H
#define QV_PTP_TLVS_TPORTPROPERTIESNPTLV_H

#include <cstdint>

#include "ptp/TLVs/tLinuxptpTLV.h"
#include "ptp/tPTPText.h"
#include "ptp/tPortIdentity.h"

namespace nQVPTP000 {

// PORT_PROPERTIES_NP (linuxptp): a port's state, its kind of time stamping and the network
// interface it runs on. ptp4l answers it through its UNIX socket only.
class tPortPropertiesNPTLV final : public tLinuxptpTLV<tPortPropertiesNPTLV> {
  public:
    tPortPropertiesNPTLV();
    tPortPropertiesNPTLV(const tPortPropertiesNPTLV&) = default;
    tPortPropertiesNPTLV& operator=(const tPortPropertiesNPTLV&) = default;

    template <typename Self, typename Visitor>
    static void walk(Self& self, Visitor& visitor) {
        visitor.field(self.portIdentity_);
        visitor.field(self.portState_);
        visitor.field(self.timestamping_);
        visitor.field(self.interface_);
    }

    void traceDataField(nQVTARN000::tTrace& trace) const;

    tPortIdentity getPortIdentity() const { return portIdentity_; }
    std::uint8_t getPortState() const { return portState_; }
    // ptp4l's numbering: 0 software, then its kinds of hardware time stamping.
    std::uint8_t getTimestamping() const { return timestamping_; }
    tPTPText getInterface() const { return interface_; }

  private:
    tPortIdentity portIdentity_;
    std::uint8_t portState_ = 0;
    std::uint8_t timestamping_ = 0;
    tPTPText interface_;
};

}  // namespace nQVPTP000

#endif
