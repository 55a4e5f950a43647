#ifndef QV_PTP_TLVS_TPORTDATASETNPTLV_H
#define QV_PTP_TLVS_TPORTDATASETNPTLV_H

#include <cstdint>

#include "ptp/TLVs/tLinuxptpTLV.h"

namespace nQVPTP000 {

// PORT_DATA_SET_NP (linuxptp): the peer delay threshold of one port and whether it is
// capable of the 802.1AS profile.
class tPortDataSetNPTLV final : public tLinuxptpTLV<tPortDataSetNPTLV> {
  public:
    tPortDataSetNPTLV();
    tPortDataSetNPTLV(const tPortDataSetNPTLV&) = default;
    tPortDataSetNPTLV& operator=(const tPortDataSetNPTLV&) = default;

    template <typename Self, typename Visitor>
    static void walk(Self& self, Visitor& visitor) {
        visitor.field(self.neighborPropDelayThresh_);
        visitor.field(self.asCapable_);
    }

    void traceDataField(nQVTARN000::tTrace& trace) const;

    // Nanoseconds.
    std::uint32_t getNeighborPropDelayThresh() const { return neighborPropDelayThresh_; }
    std::int32_t getAsCapable() const { return asCapable_; }

  private:
    std::uint32_t neighborPropDelayThresh_ = 0;
    std::int32_t asCapable_ = 0;
};

}  // namespace nQVPTP000

#endif
