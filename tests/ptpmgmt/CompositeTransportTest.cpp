#include <gtest/gtest.h>

#include "ptp/transport/tCompositePortMessaging.h"
#include "ptpmgmt/tPTPClockProxy.h"
#include "tests/ptpmgmt/ClientTestSupport.h"
#include "tests/support/ptpmgmt/SimulatedNetwork.h"

// Two transports behind one: the node and its proxies do not know which carries a clock.

using nQVPTP000::tTransport;
using namespace qvtest;

namespace {

class CompositeTransportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        both_.add(udp4_, tTransport::kUdpIpv4);
        both_.add(udp6_, tTransport::kUdpIpv6);
        udp4_.attach(first_);
        udp6_.attach(second_);
    }

    SimulatedNetwork udp4_, udp6_;
    SimulatedClock first_{clockIdentity(1), 1, 0}, second_{clockIdentity(2), 1, 24};
    nQVPTP000::tCompositePortMessaging both_;
    tStatus status_;
};

// Discovery goes out on both; each clock is then asked on its own transport alone.
TEST_F(CompositeTransportTest, EachClockIsAskedOnTheTransportItAnsweredOn) {
    nQVPTPMGMT000::tPTPMgmtNode node(&both_, clientIdentity(), kClientPort, status_);
    node.setDiscoveryDomains({0, 24});
    node.open(status_);
    ASSERT_TRUE(discoverAll(node, 2, status_));
    std::vector<nQVPTPMGMT000::iPTPClockProxy*> found(2);
    node.copyClockProxies(found.data(), 2, status_);
    const std::size_t discovery4 = udp4_.sentCount(), discovery6 = udp6_.sentCount();
    EXPECT_EQ(found[1]->getPriority1(status_), 128);
    EXPECT_EQ(udp6_.sentCount(), discovery6 + 1);
    EXPECT_EQ(found[0]->getPriority1(status_), 128);
    EXPECT_EQ(udp4_.sentCount(), discovery4 + 1);
    EXPECT_EQ(static_cast<nQVPTPMGMT000::tPTPClockProxy*>(found[1])->getRoute().transport,
              tTransport::kUdpIpv6);
    EXPECT_TRUE(status_.succeeded());
    node.close(status_);
}

// A failed receive (an oversized datagram) on one transport is handed on and the other's datagram
// follows; an abort and a close end a receive.
TEST_F(CompositeTransportTest, EachTransportsDatagramsArriveWithTheirRouteUntilClose) {
    both_.open(status_);
    udp4_.failNextReceive();
    udp6_.inject({1, 2, 3});
    nQVPTP000::tProtocolDataUnit unit(status_);
    int bad = 0, good = 0;
    for (int i = 0; i < 2; ++i) {
        tStatus status;
        both_.receive(unit, status);
        bad += status.code == kStatusSocketError ? 1 : 0;
        good += status.succeeded() && unit.getLength() == 3 &&
                        both_.getReceiveRoute().transport == tTransport::kUdpIpv6
                    ? 1
                    : 0;
    }
    EXPECT_EQ(bad + good * 10, 11);
    for (const auto& [code, stop] :
         {std::pair{kStatusAborted, &nQVPTP000::iPTPPortMessaging::abortReceive},
          std::pair{kStatusOsObjectError, &nQVPTP000::iPTPPortMessaging::close}}) {
        tStatus ignored, status;
        (both_.*stop)(ignored);
        both_.receive(unit, status);
        EXPECT_EQ(status.code, code);
    }
}

}  // namespace
