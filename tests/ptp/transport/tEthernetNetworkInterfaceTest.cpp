#include "ptp/transport/tEthernetNetworkInterface.h"

#include <gtest/gtest.h>
#include <net/if.h>

#include <vector>

#include "tests/ptp/transport/PrivateNetwork.h"

using nQVPTP000::tEthernetNetworkInterface;
using nQVPTP000::tProtocolDataUnit;

namespace {

// On the veth pair of the private network: what one end sends, the other receives.
qv::dsc::osdep::MulticastInterface link(const char* name) {
    return {name, if_nametoindex(name), 0};
}

void send(tEthernetNetworkInterface& from, std::uint8_t firstOctet, std::uint8_t marker,
          const nQVPTP000::tRoute& route = {}) {
    std::vector<std::uint8_t> message(44, 0);  // a header and ten octets, messageLength 44
    message[0] = firstOctet;
    message[1] = 2;
    message[3] = 44;
    message[43] = marker;
    tStatus status;
    tProtocolDataUnit unit(status);
    unit.writeOctets(message.data(), message.size(), status);
    from.sendGeneralMessageVia(unit, route, status);
    ASSERT_TRUE(status.succeeded()) << status.code;
}

// The transportSpecific of what is sent is the sender's; a receiver of another one skips
// the frame and reads the next. The route names the sender's MAC and the receiving link,
// and a unicast route reaches the peer.
TEST(tEthernetNetworkInterfaceTest, MarksSkipsAndRoutesAsItsTransportSpecificSays) {
    QV_REQUIRE_PRIVATE_NETWORK();
    tEthernetNetworkInterface marked(1), plain, receiver(1), plainReceiver;
    marked.useInterfaces({link("qvt0")});
    plain.useInterfaces({link("qvt0")});
    receiver.useInterfaces({link("qvt1")});
    plainReceiver.useInterfaces({link("qvt1")});
    tStatus status;
    for (auto* transport : {&marked, &plain, &receiver, &plainReceiver}) {
        transport->open(status);
    }
    ASSERT_TRUE(status.succeeded()) << status.code;

    send(marked, 0x0D, 1);  // management, transportSpecific 0 as the node writes it
    send(plain, 0x0D, 2);
    tProtocolDataUnit unit(status);
    receiver.receive(unit, status);
    ASSERT_EQ(unit.getLength(), 44u);
    EXPECT_EQ(unit.getBuffer()[0], 0x1D);
    EXPECT_EQ(unit.getBuffer()[43], 1);
    plainReceiver.receive(unit, status);
    EXPECT_EQ(unit.getBuffer()[43], 2);  // the marked frame was skipped
    const auto route = plainReceiver.getReceiveRoute();
    EXPECT_EQ(route.transport, nQVPTP000::tTransport::kEthernet);
    EXPECT_EQ(route.interfaceIndex, if_nametoindex("qvt1"));
    const std::uint8_t sender[] = {0x02, 0, 0, 0, 0, 0x01};
    EXPECT_EQ(route.peer, nQVPTP000::tPortAddress(3, 6, sender, status));

    const std::uint8_t peer[] = {0x02, 0, 0, 0, 0, 0x02};
    send(plain, 0x0D, 3,
         {nQVPTP000::tTransport::kEthernet, nQVPTP000::kEveryInterface,
          nQVPTP000::tPortAddress(3, 6, peer, status), true});
    plainReceiver.receive(unit, status);
    EXPECT_EQ(unit.getBuffer()[43], 3);
    EXPECT_TRUE(status.succeeded()) << status.code;
    for (auto* transport : {&marked, &plain, &receiver, &plainReceiver}) {
        transport->close(status);
    }
}

}  // namespace
