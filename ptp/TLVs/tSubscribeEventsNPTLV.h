#ifndef QV_PTP_TLVS_TSUBSCRIBEEVENTSNPTLV_H
#define QV_PTP_TLVS_TSUBSCRIBEEVENTSNPTLV_H

#include <array>
#include <cstdint>

#include "ptp/TLVs/tLinuxptpTLV.h"

namespace nQVPTP000 {

// SUBSCRIBE_EVENTS_NP (linuxptp): for how many seconds the asking client is sent
// notifications, and of which events: one bit per event, event N in bit N % 8 (least
// significant first) of octet N / 8. ptp4l keeps subscriptions of its UNIX socket only.
class tSubscribeEventsNPTLV final : public tLinuxptpTLV<tSubscribeEventsNPTLV> {
  public:
    static constexpr unsigned kNotifyPortState = 0;
    static constexpr unsigned kNotifyTimeSync = 1;
    static constexpr std::size_t kBitmaskSize = 64;
    using tBitmask = std::array<std::uint8_t, kBitmaskSize>;

    tSubscribeEventsNPTLV();
    tSubscribeEventsNPTLV(const tSubscribeEventsNPTLV&) = default;
    tSubscribeEventsNPTLV& operator=(const tSubscribeEventsNPTLV&) = default;

    template <typename Self, typename Visitor>
    static void walk(Self& self, Visitor& visitor) {
        visitor.field(self.duration_);
        visitor.octets(self.bitmask_);
    }

    void traceDataField(nQVTARN000::tTrace& trace) const;

    std::uint16_t getDuration() const { return duration_; }
    const tBitmask& getBitmask() const { return bitmask_; }
    // False for an event beyond the bitmask.
    bool isSubscribed(unsigned event) const;
    // Gives the TLV its data field: a SET request.
    void setSubscription(std::uint16_t duration, const tBitmask& bitmask, tStatus& status);

  private:
    std::uint16_t duration_ = 0;
    tBitmask bitmask_{};
};

}  // namespace nQVPTP000

#endif
