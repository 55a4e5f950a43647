#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/NetworkTestGuard.h"
#include "tests/support/TestNetwork.h"

// corbel --unicast on a private network where a router (namespace PREFIX-r) joins the client's
// link to the subnet 10.2.0.0/16 and carries unicast alone: ptpd and a ptp4l behind it, and a
// ptp4l on the client's own link.

namespace {

using nlohmann::json;
using qvtest::TestNetwork;

const std::string kRoutedPtpd = "02-11-22-FF-FE-33-55-01:1";   // 10.2.1.1, domain 2
const std::string kRoutedPtp4l = "02-11-22-FF-FE-33-55-02:1";  // 10.2.1.2, domain 1
const std::string kSameLink = "02-11-22-FF-FE-33-55-03:1";     // 169.254.1.3, domain 0
const std::string kSameLink6 = "02-11-22-FF-FE-33-55-04:1";    // UDP/IPv6, domain 0
const std::string kLinkLocal6 = "fe80::11:22ff:fe33:5504";     // its address: EUI-64 of its MAC
// 10.9.9.9 has no route from the client: asking it fails at once, and the others are asked.
const std::string kTargets = " --unicast 10.2.1.1,10.9.9.9,10.2.1.2 --unicast 169.254.1.3 ";

class CorbelUnicast : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (qvtest::testNetworkUnavailableReason({"ptp4l", "ptpd"}).empty()) {
            network_ = std::make_unique<TestNetwork>(std::vector<std::string>{
                "ptpd:domain=2:prio1=90:net=2:mac=02:11:22:33:55:01",
                "ptp4l:domain=1:prio1=91:net=2:mac=02:11:22:33:55:02",
                "ptp4l:domain=0:prio1=92:mac=02:11:22:33:55:03",
                "ptp4l:domain=0:prio1=93:transport=udp6:mac=02:11:22:33:55:04"});
        }
    }
    static void TearDownTestSuite() { network_.reset(); }

    static qvtest::CommandResult corbel(const std::string& arguments, bool errors = false) {
        return network_->runInClient(std::string(QV_CORBEL_PROGRAM) + " --wait 300 " + arguments +
                                     (errors ? " 2>&1 >/dev/null" : " 2>/dev/null"));
    }
    // pmc on the router's side of the routed subnet, where the clocks' multicast reaches.
    static qvtest::CommandResult pmcBehindRouter(const std::string& request) {
        return qvtest::runCommand("ip netns exec " + network_->prefix() +
                                  "-r pmc -4 -i br0 -b 0 -d 2 '" + request + "'");
    }

    // corbel's exit code, then the tshark fields of what `filter` keeps, from a capture on
    // the client's bridge while corbel ran. A marker datagram (UDP port 9) sent after corbel is
    // awaited in the file before tcpdump stops: it reads in order, so all before it is there.
    static std::string captured(const std::string& arguments, const std::string& filter,
                                const std::string& fields) {
        const std::string file = "/tmp/" + network_->clientNamespace() + "-unicast.pcap";
        const std::string marker =
            "python3 -c \"import socket; socket.socket(socket.AF_INET, "
            "socket.SOCK_DGRAM).sendto(b'end', ('169.254.1.3', 9))\"";
        return network_
            ->runInClient("tcpdump --immediate-mode -i br0 -U -w " + file + " 2>" + file +
                          ".log & p=$!; for i in $(seq 100); do grep -q listening " + file +
                          ".log && break; sleep 0.05; done; " + QV_CORBEL_PROGRAM + " --wait 300 " +
                          arguments + " >/dev/null 2>&1; echo $?; " + marker +
                          "; for i in $(seq 100); do tcpdump -r " + file +
                          " udp port 9 2>/dev/null | grep -q . && break; sleep 0.05; done; " +
                          "kill -INT $p; wait $p; tshark -r " + file + " -Y '" + filter +
                          "' -T fields " + fields + " 2>/dev/null; rm -f " + file + " " + file +
                          ".log")
            .output;
    }

    static std::unique_ptr<TestNetwork> network_;
};

std::unique_ptr<TestNetwork> CorbelUnicast::network_;

#define QV_REQUIRE_UNICAST_NETWORK()          \
    QV_REQUIRE_TEST_NETWORK("ptp4l", "ptpd"); \
    ASSERT_TRUE(network_ && network_->isUp()) << (network_ ? network_->failure() : "")

// Multicast finds the ptp4l of the client's link alone. ptpd answers a unicast request to the
// asker's address, across the router; ptp4l answers to the group, which the router keeps.
TEST_F(CorbelUnicast, FindsPtpdBehindTheRouterOnlyByItsAddress) {
    QV_REQUIRE_UNICAST_NETWORK();
    const std::string header = "ITEM                       DOMAIN\n";
    EXPECT_EQ(corbel("list").output, header + kSameLink + "  0\n");
    const std::string found = corbel("list" + kTargets).output;
    EXPECT_EQ(found, header + kRoutedPtpd + "  2\n" + kSameLink + "  0\n");
    EXPECT_EQ(found.find(kRoutedPtp4l), std::string::npos);  // its answer went to the group
}

// Values read over unicast are those that pmc reads on the clock's own subnet; a SET crosses
// the router, so it went to the address alone, and pmc reads it back there.
TEST_F(CorbelUnicast, ReadsAndWritesPtpdBehindTheRouterByUnicast) {
    QV_REQUIRE_UNICAST_NETWORK();
    const auto shown = corbel("show --json" + kTargets + kRoutedPtpd);
    ASSERT_EQ(shown.exitStatus, 0) << shown.output;
    const json clock = json::parse(shown.output)[kRoutedPtpd];
    const std::string pmc = pmcBehindRouter("GET DEFAULT_DATA_SET").output;
    for (const char* name : {"priority1", "priority2", "clockClass", "domainNumber"}) {
        const std::string row = std::string(name) +
                                std::string(24 - std::string(name).size(), ' ') +
                                clock[name]["value"].dump() + "\n";
        EXPECT_NE(pmc.find(row), std::string::npos) << row << pmc;
    }

    EXPECT_EQ(corbel(kTargets + "set " + kRoutedPtpd + " priority1=61").exitStatus, 0);
    EXPECT_NE(pmcBehindRouter("GET PRIORITY1").output.find("priority1 61"), std::string::npos);
}

// The ptp4l of the client's link, found by its address too, is read by unicast from then on:
// its answers to the group come back on the same link.
TEST_F(CorbelUnicast, ReadsPtp4lOnTheSameLinkByUnicast) {
    QV_REQUIRE_UNICAST_NETWORK();
    const auto shown = corbel("show --json --unicast 169.254.1.3 " + kSameLink + " priority1");
    EXPECT_EQ(json::parse(shown.output)[kSameLink]["priority1"]["value"], 92) << shown.output;
    // Every request after the discovery's (CLOCK_DESCRIPTION) went to the address alone.
    const std::string sent = captured("show --unicast 169.254.1.3 " + kSameLink + " priority1",
                                      "ip.src == 169.254.0.1 && ptp.v2.mm.managementId != 0x0001",
                                      "-e ip.dst -e ptp.v2.flags.unicast");
    EXPECT_EQ(sent.rfind("0\n169.254.1.3\t1\n", 0), 0u) << sent;
    EXPECT_EQ(sent.find("224.0.1.129"), std::string::npos) << sent;
}

// The same over UDP/IPv6 to a link-local address, through the interface named after '%'.
TEST_F(CorbelUnicast, ReadsPtp4lOnTheSameLinkByIPv6Unicast) {
    QV_REQUIRE_UNICAST_NETWORK();
    const std::string arguments =
        "--transport udp4,udp6 --unicast " + kLinkLocal6 + "%br0 show " + kSameLink6 + " priority1";
    const std::string sent =
        captured(arguments, "ipv6 && ptp.v2.mm.action == 0 && ptp.v2.mm.managementId != 0x0001",
                 "-e ipv6.dst -e ptp.v2.flags.unicast");
    EXPECT_EQ(sent.rfind("0\n" + kLinkLocal6 + "\t1\n", 0), 0u) << sent;
    EXPECT_EQ(sent.find("ff0e::181"), std::string::npos) << sent;
    const auto shown = corbel("--json " + arguments);
    EXPECT_EQ(json::parse(shown.output)[kSameLink6]["priority1"]["value"], 93) << shown.output;
}

// A word that is no host address ends the run before anything is sent, and says which.
TEST_F(CorbelUnicast, RefusesWhatIsNoHostAddress) {
    QV_REQUIRE_UNICAST_NETWORK();
    const struct {
        std::string arguments;
        int exitStatus;
        std::string said;
    } cases[] = {
        {"--unicast 10.2.1 list", 2, "'10.2.1' is not an IPv4 or IPv6 address"},
        {"--unicast 224.0.1.129 list", 2, "'224.0.1.129' is not the address of one host"},
        {"--unicast 2001:db8::1 list", 5,
         "\"unicast\": a unicast address needs the transport udp6"},
        {"--transport udp6 --unicast fe80::1%br9 list", 5, "'%br9' names no interface"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.arguments);
        const auto result = corbel(test.arguments, true);
        EXPECT_EQ(result.exitStatus, test.exitStatus);
        EXPECT_NE(result.output.find(test.said), std::string::npos) << result.output;
    }
    const auto stored = network_->runInClient("QV_UNICAST=10.2.1.x " +
                                              std::string(QV_CORBEL_PROGRAM) + " list 2>&1");
    EXPECT_EQ(stored.exitStatus, 5);
    EXPECT_NE(stored.output.find("\"unicast\": '10.2.1.x' is not an IPv4"), std::string::npos)
        << stored.output;
}

}  // namespace
