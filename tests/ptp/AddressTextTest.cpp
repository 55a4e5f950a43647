#include <gtest/gtest.h>
#include <net/if.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ptp/transport/tAddressText.h"

using namespace nQVPTP000;

namespace {

struct AddressCase {
    std::uint16_t protocol;
    std::vector<std::uint8_t> octets;
    bool scoped;  // with the loopback interface as its scope
    std::string text;
};

// The text of each protocol, and the scope on a link-local IPv6 address only (the compressed
// forms of RFC 5952 are the C library's); an address that its protocol cannot hold, or of a
// protocol that has no text form, has no text.
TEST(tAddressTextTest, TextOfEachProtocol) {
    const std::vector<std::uint8_t> v6Doc = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0,
                                             0,    0,    0,    0,    0, 0, 0, 1};
    const std::vector<AddressCase> cases = {
        {1, {169, 254, 1, 1}, false, "169.254.1.1"},
        {1, {10, 0, 0, 255}, true, "10.0.0.255"},
        {2, v6Doc, false, "2001:db8::1"},
        {2, {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, true, "fe80::1%lo"},
        {2, {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, false, "fe80::1"},
        {2, v6Doc, true, "2001:db8::1"},  // a global address has no scope
        {3, {0x02, 0x11, 0x22, 0x33, 0x44, 0x55}, false, "02:11:22:33:44:55"},
        {1, v6Doc, false, ""},
        {2, {169, 254, 1, 1}, false, ""},
        {3, {0x02, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77}, false, ""},
        {0xFFFE, {}, false, ""},
    };
    const tInterfaceIndex loopback = if_nametoindex("lo");
    ASSERT_NE(loopback, 0u);
    for (const AddressCase& c : cases) {
        tStatus status;
        const tPortAddress address(c.protocol, static_cast<std::uint16_t>(c.octets.size()),
                                   c.octets.data(), status);
        ASSERT_TRUE(status.succeeded());
        EXPECT_EQ(tAddressText::of(address, c.scoped ? loopback : kEveryInterface), c.text)
            << "protocol " << c.protocol << ", " << c.octets.size() << " octets";
    }
}

TEST(tAddressTextTest, TransportAndInterfaceNames) {
    EXPECT_STREQ(tAddressText::transportName(tTransport::kUdpIpv4), "udp4");
    EXPECT_STREQ(tAddressText::transportName(tTransport::kUdpIpv6), "udp6");
    EXPECT_STREQ(tAddressText::transportName(tTransport::kEthernet), "l2");
    EXPECT_STREQ(tAddressText::transportName(tTransport::kLocalSocket), "uds");
    EXPECT_STREQ(tAddressText::transportName(tTransport::kAnyTransport), "");
    EXPECT_EQ(tAddressText::interfaceName(if_nametoindex("lo")), "lo");
    EXPECT_EQ(tAddressText::interfaceName(kEveryInterface), "");
    EXPECT_EQ(tAddressText::interfaceName(999999), "999999");
}

}  // namespace
