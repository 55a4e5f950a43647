/*
 * Pulls the PTP message out of a raw Ethernet frame and reads its source MAC. The message is found
 * after the 14-octet header, or 18 with one 802.1Q tag, and is cut to its own messageLength, so
 * padding is dropped.
 */
#include "ptp/transport/tEthernetFrame.h"

#include <algorithm>

namespace nQVPTP000 {

namespace {

std::uint16_t bigEndian(std::span<const std::uint8_t> octets, std::size_t at) {
    return static_cast<std::uint16_t>(octets[at] << 8 | octets[at + 1]);
}

}  // namespace

// Example: an untagged 60-octet frame whose messageLength is 44 leaves rest as 46 octets, and 44
// of them are returned. A tag header in a frame shorter than 18 octets keeps type at 0x8100 and is
// rejected.
std::span<const std::uint8_t> tEthernetFrame::message(std::span<const std::uint8_t> frame,
                                                      std::uint8_t transportSpecific) {
    constexpr std::size_t kTypeAt = 12;
    constexpr std::size_t kTagLength = 4;
    if (frame.size() < kHeaderLength) {
        return {};
    }
    std::size_t start = kHeaderLength;
    std::uint16_t type = bigEndian(frame, kTypeAt);
    if (type == kVlanTag && frame.size() >= kHeaderLength + kTagLength) {
        type = bigEndian(frame, kTypeAt + kTagLength);
        start += kTagLength;
    }
    const auto rest = frame.subspan(start);
    if (type != kEtherType || rest.size() < kPtpHeaderLength || rest[0] >> 4 != transportSpecific) {
        return {};
    }
    // messageLength is read big-endian from octets 2 and 3 of the PTP header.
    const std::size_t length = bigEndian(rest, 2);
    if (length < kPtpHeaderLength || length > rest.size()) {
        return {};
    }
    return rest.first(length);
}

tEthernetFrame::tMac tEthernetFrame::source(std::span<const std::uint8_t> frame) {
    tMac mac{};
    // Copies octets 6 to 11, so the frame needs at least 12 octets; readFrame calls this only
    // after message has found a full header.
    std::copy_n(frame.begin() + mac.size(), mac.size(), mac.begin());
    return mac;
}

}  // namespace nQVPTP000
