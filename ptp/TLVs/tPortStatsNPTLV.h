#ifndef QV_PTP_TLVS_TPORTSTATSNPTLV_H
#define QV_PTP_TLVS_TPORTSTATSNPTLV_H

#include <array>
#include <cstdint>

#include "ptp/TLVs/tLinuxptpTLV.h"
#include "ptp/tPortIdentity.h"

namespace nQVPTP000 {

// PORT_STATS_NP (linuxptp): the messages a port received and sent, one counter per message
// type (0 Sync to 15; 4 to 7, 14 and 15 are reserved types). ptp4l sends the counters in
// its own byte order, least significant octet first on the machines it runs on here.
class tPortStatsNPTLV final : public tLinuxptpTLV<tPortStatsNPTLV> {
  public:
    static constexpr std::size_t kMessageTypes = 16;
    using tCounters = std::array<std::uint64_t, kMessageTypes>;

    tPortStatsNPTLV();
    tPortStatsNPTLV(const tPortStatsNPTLV&) = default;
    tPortStatsNPTLV& operator=(const tPortStatsNPTLV&) = default;

    template <typename Self, typename Visitor>
    static void walk(Self& self, Visitor& visitor) {
        visitor.field(self.portIdentity_);
        visitor.littleEndian(self.received_);
        visitor.littleEndian(self.sent_);
    }

    void traceDataField(nQVTARN000::tTrace& trace) const;

    tPortIdentity getPortIdentity() const { return portIdentity_; }
    // Indexed by message type.
    const tCounters& getReceived() const { return received_; }
    const tCounters& getSent() const { return sent_; }

  private:
    tPortIdentity portIdentity_;
    tCounters received_{};
    tCounters sent_{};
};

}  // namespace nQVPTP000

#endif
