#ifndef QV_PTP_TLVS_TSYNCHRONIZATIONUNCERTAINNPTLV_H
#define QV_PTP_TLVS_TSYNCHRONIZATIONUNCERTAINNPTLV_H

#include <cstdint>

#include "ptp/TLVs/tLinuxptpTLV.h"

namespace nQVPTP000 {

// SYNCHRONIZATION_UNCERTAIN_NP (linuxptp): whether the clock announces its synchronization as
// uncertain (0 no, 1 yes); ptp4l reports 0xFF when nothing has set it. One octet and a
// reserved one.
class tSynchronizationUncertainNPTLV final : public tLinuxptpTLV<tSynchronizationUncertainNPTLV> {
  public:
    tSynchronizationUncertainNPTLV();
    tSynchronizationUncertainNPTLV(const tSynchronizationUncertainNPTLV&) = default;
    tSynchronizationUncertainNPTLV& operator=(const tSynchronizationUncertainNPTLV&) = default;

    template <typename Self, typename Visitor>
    static void walk(Self& self, Visitor& visitor) {
        visitor.field(self.value_);
        visitor.reserved(1);
    }

    void traceDataField(nQVTARN000::tTrace& trace) const;

    std::uint8_t getValue() const { return value_; }

  private:
    std::uint8_t value_ = 0;
};

}  // namespace nQVPTP000

#endif
