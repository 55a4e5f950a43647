/*
 * Declares the TIME_STATUS_NP TLV: the servo's offset from its master, the ingress time, the
 * grandmaster's rate and phase-change values, its time base indicator and whether a grandmaster is
 * present. The static walk lists the fields in wire order for tLinuxptpTLV, which runs it with a
 * reader on receipt and a writer on send. The getters read the members that walk fills. The class
 * has no setters, so a TLV built here stays a GET request with all values zero until a received
 * data field fills them.
 */
#ifndef QV_PTP_TLVS_TTIMESTATUSNPTLV_H
#define QV_PTP_TLVS_TTIMESTATUSNPTLV_H

#include <cstdint>

#include "ptp/TLVs/tLinuxptpTLV.h"
#include "ptp/tClockIdentity.h"

namespace nQVPTP000 {

// TIME_STATUS_NP (linuxptp): how the clock follows its grandmaster, as ptp4l's servo sees it.
class tTimeStatusNPTLV final : public tLinuxptpTLV<tTimeStatusNPTLV> {
  public:
    tTimeStatusNPTLV();
    tTimeStatusNPTLV(const tTimeStatusNPTLV&) = default;
    tTimeStatusNPTLV& operator=(const tTimeStatusNPTLV&) = default;

    // The order of these calls is the wire layout; moving one shifts every later field. With an
    // 8-octet clock identity they add up to 8+8+4+4+2+2+8+2+4+8 = 50 octets, an even size.
    template <typename Self, typename Visitor>
    static void walk(Self& self, Visitor& visitor) {
        visitor.field(self.masterOffset_);
        visitor.field(self.ingressTime_);
        visitor.field(self.cumulativeScaledRateOffset_);
        visitor.field(self.scaledLastGmPhaseChange_);
        visitor.field(self.gmTimeBaseIndicator_);
        // The three parts of lastGmPhaseChange follow one another: upper 16 bits, lower 64 bits,
        // then the fraction.
        visitor.field(self.lastGmPhaseChangeMsb_);
        visitor.field(self.lastGmPhaseChangeLsb_);
        visitor.field(self.lastGmPhaseChangeFraction_);
        // Read as a whole 32-bit field, though getGmPresent only tells zero from nonzero.
        visitor.field(self.gmPresent_);
        visitor.field(self.gmIdentity_);
    }

    void traceDataField(nQVTARN000::tTrace& trace) const;

    // Nanoseconds.
    std::int64_t getMasterOffset() const { return masterOffset_; }
    std::int64_t getIngressTime() const { return ingressTime_; }
    std::int32_t getCumulativeScaledRateOffset() const { return cumulativeScaledRateOffset_; }
    std::int32_t getScaledLastGmPhaseChange() const { return scaledLastGmPhaseChange_; }
    std::uint16_t getGmTimeBaseIndicator() const { return gmTimeBaseIndicator_; }
    // lastGmPhaseChange in scaled nanoseconds: the upper 16 bits of the nanoseconds, their
    // lower 64 bits, and the fraction in units of 2^-16 ns.
    std::uint16_t getLastGmPhaseChangeMsb() const { return lastGmPhaseChangeMsb_; }
    std::uint64_t getLastGmPhaseChangeLsb() const { return lastGmPhaseChangeLsb_; }
    std::uint16_t getLastGmPhaseChangeFraction() const { return lastGmPhaseChangeFraction_; }
    // Any nonzero value counts as present.
    bool getGmPresent() const { return gmPresent_ != 0; }
    tClockIdentity getGmIdentity() const { return gmIdentity_; }

  private:
    std::int64_t masterOffset_ = 0;
    std::int64_t ingressTime_ = 0;
    std::int32_t cumulativeScaledRateOffset_ = 0;
    std::int32_t scaledLastGmPhaseChange_ = 0;
    std::uint16_t gmTimeBaseIndicator_ = 0;
    std::uint16_t lastGmPhaseChangeMsb_ = 0;
    std::uint64_t lastGmPhaseChangeLsb_ = 0;
    std::uint16_t lastGmPhaseChangeFraction_ = 0;
    std::int32_t gmPresent_ = 0;  // four octets on the wire
    tClockIdentity gmIdentity_;
};

}  // namespace nQVPTP000

#endif
