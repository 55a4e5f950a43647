#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "tests/network/Flooder.h"
#include "tests/network/ManagementClient.h"
#include "tests/support/NetworkTestGuard.h"

namespace {

// Sends the flood from the bare namespace ("none", the second) and answers how many went out.
using tFlood = std::function<long(const qvtest::TestNetwork&, std::string& failure)>;

// A third host floods the client with bad datagrams while it exchanges with a real ptp4l:
// no exchange fails or reads another value than the clock's, nor does the first after the
// flood. The receive loop counts the bad datagrams and never takes them for a failing socket,
// whose pause would let the flood pile up in the socket's queue ahead of the answers.
// `transport` is the test network's word for it.
void expectFloodAbsorbed(const std::string& transport, nQVPTP000::tTransport kind,
                         const tFlood& flood) {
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
        sent = flood(network, failure);
        flooding = false;
    });
    int failed = 0, wrong = 0;
    while (flooding) {
        wrong += proxies[0]->getPriority1(status) == 128 || status.failed() ? 0 : 1;
        failed += status.failed() ? 1 : 0;
        status.reset();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    flooder.join();
    ASSERT_EQ(sent, 4000) << failure;
    EXPECT_EQ(failed, 0) << "exchanges failed during the flood";
    EXPECT_EQ(wrong, 0) << "a fake answer was taken";
    EXPECT_EQ(proxies[0]->getPriority1(status), 128) << qvtest::describe(status);
    const auto& transceiver = client.node().getTransceiver();
    EXPECT_GT(transceiver.badDatagramCount(), 0U);
    EXPECT_EQ(transceiver.receiveErrorCount(), 0U)
        << qvtest::describe(transceiver.lastReceiveError());
}

tFlood datagrams(const std::string& clientAddress) {
    return [clientAddress](const qvtest::TestNetwork& network, std::string& failure) {
        return qvtest::flood(network.clocks()[1].nameSpace,
                             clientAddress.empty() ? network.clientAddress() : clientAddress, 4000,
                             2000, 61000, failure);
    };
}

TEST(FloodTest, BadDatagramsNeitherLoseExchangesNorDeafenTheClient) {
    QV_REQUIRE_TEST_NETWORK("ptp4l");
    expectFloodAbsorbed("udp4", nQVPTP000::tTransport::kUdpIpv4, datagrams(""));
}

// The client's br0 has the MAC 02:51:56:00:00:01, hence its link-local address (EUI-64).
TEST(FloodTest, BadDatagramsOverIpv6NeitherLoseExchangesNorDeafenTheClient) {
    QV_REQUIRE_TEST_NETWORK("ptp4l");
    expectFloodAbsorbed("udp6", nQVPTP000::tTransport::kUdpIpv6, datagrams("fe80::51:56ff:fe00:1"));
}

// Fake answers from the test's ptp4l to the client, whose br0 has the MAC above.
qvtest::FrameFloodTarget targetIn(const qvtest::TestNetwork& network) {
    return {{0x02, 0x51, 0x56, 0x00, 0x00, 0x01},
            network.clocks()[0].identity,
            qvtest::ManagementClient::kIdentity,
            qvtest::ManagementClient::kPortNumber};
}

TEST(FloodTest, BadFramesNeitherLoseExchangesNorDeafenTheClient) {
    QV_REQUIRE_TEST_NETWORK("ptp4l");
    expectFloodAbsorbed("l2", nQVPTP000::tTransport::kEthernet,
                        [](const qvtest::TestNetwork& network, std::string& failure) {
                            return qvtest::floodFrames(network.clocks()[1].nameSpace,
                                                       targetIn(network), 4000, 2000, failure);
                        });
}

}  // namespace
