// One discovery answered by many clock ports at once on the private test network, over each
// transport in turn: UDP/IPv4, UDP/IPv6 and Ethernet (root; run by tools/bench-client).
// Prints, per transport, the ports found against those that answered, the time of the
// discovery (its 1000 ms wait included) and the client's peak memory (resident set
// high-water mark) before and after. Fails when a port is lost on any transport.
//
// Usage: qv_DiscoveryScaleBench [CLOCKS [PORTS]]   (250 clocks of 4 ports: 1000 ports)

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ptp/transport/tAddressText.h"
#include "tests/bench/BurstResponder.h"
#include "tests/network/ManagementClient.h"
#include "tests/support/TestNetwork.h"

namespace {

using nQVPTP000::tTransport;

long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Whether every port was found over `transport`.
bool discoverOver(tTransport transport, const qvtest::TestNetwork& network, std::uint16_t clocks,
                  std::uint16_t ports) {
    const char* name = nQVPTP000::tAddressText::transportName(transport);
    qvtest::BurstResponder responder(network.clocks()[0].nameSpace, clocks, ports, false,
                                     transport);
    std::string failure;
    if (!responder.start(failure)) {
        std::fprintf(stderr, "responder (%s): %s\n", name, failure.c_str());
        return false;
    }
    qvtest::ManagementClient client(network.clientNamespace(), transport);
    if (!client.isOpen()) {
        std::fprintf(stderr, "client (%s): %s\n", name, client.failure().c_str());
        return false;
    }
    const long before = peakKilobytes();
    tStatus status;
    const auto started = std::chrono::steady_clock::now();
    client.node().findClocks(1000, status);
    const auto took = std::chrono::steady_clock::now() - started;
    const long after = peakKilobytes();
    const unsigned expected = static_cast<unsigned>(clocks) * ports;
    std::printf("Discovery of %u clocks x %u ports over %s (domains 0 to 3, 1000 ms wait)\n",
                clocks, ports, name);
    std::printf("  found %u of %u ports, %u lost (answers sent %llu), status %d\n",
                client.node().clockCount(), expected, expected - client.node().clockCount(),
                static_cast<unsigned long long>(responder.answersSent()), status.code);
    std::printf("  discovery time %.1f ms\n",
                std::chrono::duration<double, std::milli>(took).count());
    std::printf("  peak memory (ru_maxrss) %ld KiB before, %ld KiB after (+%ld KiB)\n", before,
                after, after - before);
    return client.node().clockCount() == expected;
}

}  // namespace

int main(int argc, char** argv) {
    if (geteuid() != 0) {
        std::fprintf(stderr, "needs root (network namespaces)\n");
        return 2;
    }
    const auto clocks = static_cast<std::uint16_t>(argc > 1 ? std::atoi(argv[1]) : 250);
    const auto ports = static_cast<std::uint16_t>(argc > 2 ? std::atoi(argv[2]) : 4);
    // IPv6 on in every namespace; IPv4 and Ethernet as always.
    qvtest::TestNetwork network({"none:transport=udp6"});
    if (!network.isUp()) {
        std::fprintf(stderr, "test network did not come up: %s\n", network.failure().c_str());
        return 1;
    }
    bool allFound = true;
    for (const tTransport transport :
         {tTransport::kUdpIpv4, tTransport::kUdpIpv6, tTransport::kEthernet}) {
        allFound = discoverOver(transport, network, clocks, ports) && allFound;
    }
    return allFound ? 0 : 1;
}
