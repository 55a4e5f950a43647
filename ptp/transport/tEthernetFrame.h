#ifndef QV_PTP_TRANSPORT_TETHERNETFRAME_H
#define QV_PTP_TRANSPORT_TETHERNETFRAME_H

#include <array>
#include <cstdint>
#include <span>

namespace nQVPTP000 {

// An IEEE 802.3 frame that carries PTP (IEEE 1588 Annex F): destination and source MAC,
// ethertype 0x88F7 (after one 802.1Q tag, if any), then the PTP message and perhaps the
// padding that lifts a short frame to the minimum size.
class tEthernetFrame {
  public:
    using tMac = std::array<std::uint8_t, 6>;
    static constexpr std::uint16_t kEtherType = 0x88F7;
    static constexpr std::uint16_t kVlanTag = 0x8100;
    static constexpr std::size_t kHeaderLength = 14;
    static constexpr std::size_t kPtpHeaderLength = 34;
    static constexpr tMac kGroup = {0x01, 0x1B, 0x19, 0x00, 0x00, 0x00};
    static constexpr tMac kPeerGroup = {0x01, 0x80, 0xC2, 0x00, 0x00, 0x0E};

    // The PTP message of `frame` without the padding (its messageLength), or nothing when
    // the frame is not one to read: another ethertype, shorter than a PTP header or than
    // its messageLength says, or of another transportSpecific (the high nibble of the
    // message's first octet) than `transportSpecific`.
    static std::span<const std::uint8_t> message(std::span<const std::uint8_t> frame,
                                                 std::uint8_t transportSpecific);
    // The sender's MAC; the frame holds a header (at least kHeaderLength octets).
    static tMac source(std::span<const std::uint8_t> frame);
};

}  // namespace nQVPTP000

#endif
