// How long past its wait a discovery of every domain (0 to 255) over UDP/IPv4, UDP/IPv6 and
// Ethernet at once takes, on a private test network where nothing answers: the requests of
// 768 sends and the collecting after the wait are what it adds. Prints each run's excess
// over the wait, their median and largest, and whether the largest stays within 20 ms.
// Needs root (network namespaces); run by tools/bench-client.
//
// Usage: qv_DiscoveryWaitBench [RUNS [WAIT_MS]]   (5 runs of the expert's 1000 ms wait)

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/DiscoveryDomains.h"
#include "platform/MulticastInterfaces.h"
#include "ptp/transport/tCompositePortMessaging.h"
#include "ptp/transport/tEthernetNetworkInterface.h"
#include "ptp/transport/tUDPNetworkInterface.h"
#include "ptpmgmt/tPTPMgmtNode.h"
#include "tests/network/ManagementClient.h"
#include "tests/support/NetworkNamespaceEntry.h"
#include "tests/support/TestNetwork.h"

namespace {

using nQVPTP000::tTransport;
using qv::dsc::osdep::MulticastInterfaces;

constexpr double kAllowedMs = 20.0;

std::vector<qv::dsc::osdep::MulticastInterface> bridgeOf(MulticastInterfaces::Family family) {
    auto chosen = MulticastInterfaces::list(family);
    std::erase_if(chosen, [](const auto& each) { return each.name != "br0"; });
    return chosen;
}

// The three transports on the client's bridge, as the expert combines them.
struct ThreeTransports {
    nQVPTP000::tUDPNetworkInterface udp4;
    nQVPTP000::tUDPNetworkInterface udp6{tTransport::kUdpIpv6};
    nQVPTP000::tEthernetNetworkInterface ethernet;
    nQVPTP000::tCompositePortMessaging all;

    ThreeTransports() {
        udp6.useInterfaces(bridgeOf(MulticastInterfaces::Family::ipv6));
        ethernet.useInterfaces(bridgeOf(MulticastInterfaces::Family::ethernet));
        all.add(udp4, tTransport::kUdpIpv4);
        all.add(udp6, tTransport::kUdpIpv6);
        all.add(ethernet, tTransport::kEthernet);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (geteuid() != 0) {
        std::fprintf(stderr, "needs root (network namespaces)\n");
        return 2;
    }
    const int runs = std::max(1, argc > 1 ? std::atoi(argv[1]) : 5);
    const auto waitMs = static_cast<std::uint16_t>(argc > 2 ? std::atoi(argv[2]) : 1000);
    qvtest::TestNetwork network({"none:transport=udp6"});
    if (!network.isUp()) {
        std::fprintf(stderr, "test network did not come up: %s\n", network.failure().c_str());
        return 1;
    }
    std::string error;
    auto domains = qv::dsc::osdep::DiscoveryDomains::parse("all", error);
    qvtest::NetworkNamespaceEntry entry(network.clientNamespace());
    auto transports = std::make_unique<ThreeTransports>();
    tStatus status;
    nQVPTPMGMT000::tPTPMgmtNode node(
        &transports->all, nQVPTP000::tClockIdentity(qvtest::ManagementClient::kIdentity.data()),
        qvtest::ManagementClient::kPortNumber, status);
    node.setDiscoveryDomains(std::move(*domains));
    node.open(status);
    if (!entry.entered() || status.failed()) {
        std::fprintf(stderr, "client: %s, status %d\n", entry.failure().c_str(), status.code);
        return 1;
    }
    std::printf(
        "Discovery of domains 0 to 255 over udp4, udp6 and l2 (768 requests), nothing "
        "answering, %u ms wait\n  excess over the wait, ms:",
        waitMs);
    std::vector<double> excess;
    for (int run = 0; run < runs && status.succeeded(); ++run) {
        const auto started = std::chrono::steady_clock::now();
        node.findClocks(waitMs, status);
        const auto took = std::chrono::steady_clock::now() - started;
        excess.push_back(std::chrono::duration<double, std::milli>(took).count() - waitMs);
        std::printf(" %.2f", excess.back());
    }
    node.close(status);
    std::sort(excess.begin(), excess.end());
    const double largest = excess.empty() ? 0 : excess.back();
    std::printf("\n  median %.2f ms, largest %.2f ms: %s the wait plus %.0f ms\n",
                excess.empty() ? 0 : excess[excess.size() / 2], largest,
                largest <= kAllowedMs ? "within" : "NOT within", kAllowedMs);
    return excess.size() == static_cast<std::size_t>(runs) ? 0 : 1;
}
