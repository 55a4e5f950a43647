/*
 * Checks that tEthernetFrame::message keeps the PTP message of a captured Ethernet frame only when
 * its ethertype, transportSpecific and lengths agree, and that tEthernetFrame::source reads the
 * sender's MAC. Each case copies the captured frame, applies its change, and compares the size of
 * what comes back; "padded" keeping 56 shows the length is taken from the message, not from the
 * frame's end.
 */
#include <gtest/gtest.h>

#include "ptp/transport/tEthernetFrame.h"
#include "tests/support/Hex.h"

namespace {

using nQVPTP000::tEthernetFrame;

// ptp4l's answer to pmc -2 'GET PRIORITY1' as captured (tests/data/corpus/l2).
std::vector<std::uint8_t> capturedAnswer() {
    return qvtest::hexFileOctets(std::filesystem::path(QV_TEST_DATA_DIR) /
                                 "corpus/l2/ptp4l-mgmt-priority1.hex");
}

// Cases: how the captured frame is changed, the transportSpecific asked for, then the
// message length kept (0: dropped).
TEST(EthernetFrameTest, KeepsPtpOfItsTransportSpecificAndDropsTheRest) {
    using tChange = void (*)(std::vector<std::uint8_t>&);
    const struct {
        const char* what;
        tChange change;
        std::uint8_t transportSpecific;
        std::size_t kept;
    } cases[] = {
        {"as sent", [](auto&) {}, 0, 56},
        {"padded", [](auto& f) { f.resize(f.size() + 8); }, 0, 56},
        {"802.1Q tagged",
         [](auto& f) {
             // Inserts a four-octet 802.1Q tag after the two MAC addresses; the message must still
             // be found and kept whole.
             f.insert(f.begin() + 12, {0x81, 0x00, 0x00, 0x05});
         },
         0, 56},
        {"802.1AS asked", [](auto&) {}, 1, 0},
        {"802.1AS sent", [](auto& f) { f[14] |= 0x10; }, 1, 56},
        {"IPv4 ethertype", [](auto& f) { f[12] = 0x08, f[13] = 0x00; }, 0, 0},
        {"cut in the message", [](auto& f) { f.resize(f.size() - 1); }, 0, 0},
        {"cut in the header", [](auto& f) { f.resize(14 + 33); }, 0, 0},
        {"cut in the Ethernet header", [](auto& f) { f.resize(13); }, 0, 0},
        {"length below a header", [](auto& f) { f[17] = 33; }, 0, 0},
    };
    const auto captured = capturedAnswer();
    // 70 octets: a 14-octet Ethernet header, then the 56-octet message the "as sent" case keeps.
    ASSERT_EQ(captured.size(), 70u);
    for (const auto& test : cases) {
        auto frame = captured;
        test.change(frame);
        // An empty result is how a dropped frame shows, so kept 0 means empty.
        const auto message = tEthernetFrame::message(frame, test.transportSpecific);
        EXPECT_EQ(message.size(), test.kept) << test.what;
        if (!message.empty()) {
            EXPECT_EQ(message[0] & 0x0F, 0x0D) << test.what;  // a management message
        }
    }
    const tEthernetFrame::tMac ptp4l = {0x02, 0x00, 0x00, 0x00, 0x00, 0x01};
    EXPECT_EQ(tEthernetFrame::source(captured), ptp4l);
}

}  // namespace
