#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "tests/network/Flooder.h"
#include "tests/network/ManagementClient.h"
#include "tests/support/NetworkTestGuard.h"

namespace {

// A third host floods the client with bad datagrams while it exchanges with a real ptp4l:
// no exchange fails, nor the first after the flood. The receive loop counts the bad
// datagrams and never takes them for a failing socket, whose pause would let the flood
// pile up in the socket's queue ahead of the answers. `transport` is the test network's word
// for it; `clientAddress` where the flood's unicast half goes.
void expectFloodAbsorbed(const std::string& transport, nQVPTP000::tTransport kind,
                         const std::string& clientAddress) {
    qvtest::TestNetwork network(
        {"ptp4l:domain=0:desc=flooded:transport=" + transport, "none:transport=" + transport});
    ASSERT_TRUE(network.isUp()) << network.failure();
    qvtest::ManagementClient client(network.clientNamespace(), kind);
    tStatus status;
    const auto proxies = client.findClocks(500, status);
    ASSERT_EQ(proxies.size(), 1U) << client.failure() << qvtest::describe(status);
    std::string failure;
    long sent = 0;
    std::atomic<bool> flooding{true};
    std::thread flooder([&] {
        sent = qvtest::flood(network.clocks()[1].nameSpace,
                             clientAddress.empty() ? network.clientAddress() : clientAddress, 4000,
                             2000, 61000, failure);
        flooding = false;
    });
    int failed = 0;
    while (flooding) {
        proxies[0]->getPriority1(status);
        failed += status.failed() ? 1 : 0;
        status.reset();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    flooder.join();
    ASSERT_EQ(sent, 4000) << failure;
    EXPECT_EQ(failed, 0) << "exchanges failed during the flood";
    EXPECT_EQ(proxies[0]->getPriority1(status), 128) << qvtest::describe(status);
    const auto& transceiver = client.node().getTransceiver();
    EXPECT_GT(transceiver.badDatagramCount(), 0U);
    EXPECT_EQ(transceiver.receiveErrorCount(), 0U)
        << qvtest::describe(transceiver.lastReceiveError());
}

TEST(FloodTest, BadDatagramsNeitherLoseExchangesNorDeafenTheClient) {
    QV_REQUIRE_TEST_NETWORK("ptp4l");
    expectFloodAbsorbed("udp4", nQVPTP000::tTransport::kUdpIpv4, "");
}

// The client's br0 has the MAC 02:51:56:00:00:01, hence its link-local address (EUI-64).
TEST(FloodTest, BadDatagramsOverIpv6NeitherLoseExchangesNorDeafenTheClient) {
    QV_REQUIRE_TEST_NETWORK("ptp4l");
    expectFloodAbsorbed("udp6", nQVPTP000::tTransport::kUdpIpv6, "fe80::51:56ff:fe00:1");
}

}  // namespace
