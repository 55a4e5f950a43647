#ifndef QV_PTP_TLVS_TGRANDMASTERSETTINGSNPTLV_H
#define QV_PTP_TLVS_TGRANDMASTERSETTINGSNPTLV_H

#include <cstdint>

#include "ptp/TLVs/tLinuxptpTLV.h"
#include "ptp/tClockQuality.h"

namespace nQVPTP000 {

// GRANDMASTER_SETTINGS_NP (linuxptp): the quality and time properties that the clock
// announces when it is grandmaster. ptp4l takes SET of it through its UNIX socket only.
class tGrandmasterSettingsNPTLV final : public tLinuxptpTLV<tGrandmasterSettingsNPTLV> {
  public:
    struct tSettings {
        tClockQuality clockQuality;
        std::int16_t utcOffset = 0;
        bool leap61 = false;
        bool leap59 = false;
        bool utcOffsetValid = false;
        bool ptpTimescale = false;
        bool timeTraceable = false;
        bool frequencyTraceable = false;
        std::uint8_t timeSource = 0;
    };

    tGrandmasterSettingsNPTLV();
    tGrandmasterSettingsNPTLV(const tGrandmasterSettingsNPTLV&) = default;
    tGrandmasterSettingsNPTLV& operator=(const tGrandmasterSettingsNPTLV&) = default;

    // The flags octet as in the time properties data set.
    template <typename Self, typename Visitor>
    static void walk(Self& self, Visitor& visitor) {
        auto& s = self.settings_;
        visitor.field(s.clockQuality);
        visitor.field(s.utcOffset);
        visitor.flags8(flagBit(s.frequencyTraceable, 0x20), flagBit(s.timeTraceable, 0x10),
                       flagBit(s.ptpTimescale, 0x08), flagBit(s.utcOffsetValid, 0x04),
                       flagBit(s.leap59, 0x02), flagBit(s.leap61, 0x01));
        visitor.field(s.timeSource);
    }

    void traceDataField(nQVTARN000::tTrace& trace) const;

    const tSettings& getSettings() const { return settings_; }
    // Gives the TLV its data field: a SET request.
    void setSettings(const tSettings& settings, tStatus& status);

  private:
    tSettings settings_;
};

}  // namespace nQVPTP000

#endif
