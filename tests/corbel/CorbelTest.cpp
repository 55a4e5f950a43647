/*
 * Runs corbel end to end against a single network that is built once for the whole suite, with
 * clocks that differ in domain, priority1, transport, IPv6 scope and implementation. Each test
 * runs corbel in the client namespace through corbel or corbelWith. It then compares the table or
 * JSON output, the exit code, or standard error against expected text. Some tests also compare
 * against pmc, tcpdump and tshark run in the same namespace. The clocks are shared by every test,
 * so a value written by one test is seen by the tests that follow; the ptp4l priority1 is written
 * back to 100 for that reason.
 */
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/NetworkTestGuard.h"
#include "tests/support/TestNetwork.h"

// corbel as a user runs it, in the client namespace of a private network with a ptp4l clock
// (refuses SET) and a ptpd clock (accepts SET).

namespace {

using nlohmann::json;
using qvtest::TestNetwork;

// Item names put FF-FE between the third and fourth octets of the clock's MAC and add the port
// number. For example, 02:11:22:33:44:55 becomes 02-11-22-FF-FE-33-44-55:1.
const std::string kPtp4l = "02-11-22-FF-FE-33-44-55:1";
const std::string kPtpd = "02-11-22-FF-FE-33-44-77:1";
const std::string kDomain127 = "02-11-22-FF-FE-33-44-99:1";  // beyond the default domains
const std::string kUdp6 = "02-11-22-FF-FE-33-44-AA:1";       // on UDP/IPv6 alone
const std::string kLinkLocal = "02-11-22-FF-FE-33-44-BB:1";  // on FF02::181 alone
// On Ethernet alone: ptp4l in domains 0 and 24, ptpd in domain 3.
const std::string kL2 = "02-11-22-FF-FE-33-44-CC:1";
const std::string kL2Domain24 = "02-11-22-FF-FE-33-44-DD:1";
const std::string kL2Ptpd = "02-11-22-FF-FE-33-44-EE:1";

// A fixture whose network_ is static, so every test in the suite talks to the same running clocks.
class Corbel : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // If the tools are missing, network_ stays null; QV_REQUIRE_CORBEL_NETWORK then stops each
        // test before it can use the null pointer.
        if (qvtest::testNetworkUnavailableReason({"ptp4l", "ptpd"}).empty()) {
            network_ = std::make_unique<TestNetwork>(std::vector<std::string>{
                "ptp4l:domain=0:prio1=100:desc=alpha:mac=02:11:22:33:44:55",
                "ptpd:domain=2:prio1=90:mac=02:11:22:33:44:77",
                "ptp4l:domain=127:prio1=50:mac=02:11:22:33:44:99",
                "ptp4l:domain=0:prio1=70:transport=udp6:mac=02:11:22:33:44:AA",
                "ptp4l:domain=0:prio1=71:transport=udp6:scope=link:mac=02:11:22:33:44:BB",
                "ptp4l:domain=0:prio1=72:transport=l2:mac=02:11:22:33:44:CC",
                "ptp4l:domain=24:prio1=73:transport=l2:mac=02:11:22:33:44:DD",
                "ptpd:domain=3:prio1=74:transport=l2:mac=02:11:22:33:44:EE"});
        }
    }
    // Destroys the network after the last test of the suite has run.
    static void TearDownTestSuite() { network_.reset(); }

    // The command's exit code and its standard output, or its standard error alone.
    static qvtest::CommandResult corbel(const std::string& arguments, bool errors = false) {
        return corbelWith("", arguments, errors);
    }
    // With `environment`, assignments put before the command.
    static qvtest::CommandResult corbelWith(const std::string& environment,
                                            const std::string& arguments, bool errors = false) {
        // Every run passes --wait 300. With errors set, "2>&1 >/dev/null" first points standard
        // error at the captured output and only then discards standard output. The order matters:
        // swapped, both streams would be lost.
        return network_->runInClient(environment + " " + QV_CORBEL_PROGRAM + " --wait 300 " +
                                     arguments + (errors ? " 2>&1 >/dev/null" : " 2>/dev/null"));
    }

    static std::unique_ptr<TestNetwork> network_;
};

std::unique_ptr<TestNetwork> Corbel::network_;

// The ternary reads failure() only when network_ exists, so a suite whose setup built nothing
// fails the ASSERT without dereferencing null.
#define QV_REQUIRE_CORBEL_NETWORK()           \
    QV_REQUIRE_TEST_NETWORK("ptp4l", "ptpd"); \
    ASSERT_TRUE(network_ && network_->isUp()) << (network_ ? network_->failure() : "")

TEST_F(Corbel, ListsAndDescribesEveryClockInJson) {
    QV_REQUIRE_CORBEL_NETWORK();
    // By default only UDP/IPv4 clocks in the default domains answer, which leaves out the
    // UDP/IPv6, Ethernet and domain-127 clocks.
    EXPECT_EQ(corbel("list").output,
              "ITEM                       DOMAIN\n" + kPtp4l + "  0\n" + kPtpd + "  2\n");
    // Only the Ethernet ptpd clock is in domain 3, so over the default transport nothing answers:
    // exit 1 and an empty JSON array.
    const auto none = corbel("list --json --domain 3");
    EXPECT_EQ(none.exitStatus, 1);
    EXPECT_EQ(none.output, "[]\n");
    // The list 1-2,127 leaves out domain 0's ptp4l and brings in the domain-127 clock that is
    // otherwise hidden.
    EXPECT_EQ(corbel("list --domains 1-2,127").output,
              "ITEM                       DOMAIN\n" + kPtpd + "  2\n" + kDomain127 + "  127\n");
    const auto far = corbel("--domain 127 show --json " + kDomain127 + " priority1");
    EXPECT_EQ(json::parse(far.output)[kDomain127]["priority1"]["value"], 50) << far.output;
    // Without QV_UDP6_SCOPE, UDP/IPv6 finds only kUdp6; with the scope set to link, it finds only
    // kLinkLocal.
    EXPECT_EQ(corbel("--transport udp6 list").output,
              "ITEM                       DOMAIN\n" + kUdp6 + "  0\n");
    const auto six = corbel("--transport udp4,udp6 show --json " + kUdp6 + " priority1");
    EXPECT_EQ(json::parse(six.output)[kUdp6]["priority1"]["value"], 70) << six.output;
    EXPECT_EQ(corbelWith("QV_UDP6_SCOPE=link", "--transport udp6 list").output,
              "ITEM                       DOMAIN\n" + kLinkLocal + "  0\n");
    // An unknown scope fails with exit 5, and standard error names the udp6Scope setting.
    const auto badScope = corbelWith("QV_UDP6_SCOPE=site", "list", true);
    EXPECT_EQ(badScope.exitStatus, 5);
    EXPECT_NE(badScope.output.find("\"udp6Scope\": 'site' is not one of"), std::string::npos)
        << badScope.output;

    const auto items = corbel("items --json");
    ASSERT_EQ(items.exitStatus, 0) << items.output;
    const json document = json::parse(items.output);
    // items --json gives an object keyed by item name, holding only the two UDP/IPv4 clocks in the
    // default domains.
    ASSERT_EQ(document.size(), 2u);
    EXPECT_EQ(document[kPtp4l]["networkAddress"]["value"], "169.254.1.1");
    EXPECT_EQ(document[kPtpd]["domainNumber"]["value"], 2);
    EXPECT_EQ(document[kPtp4l]["userDescription"]["value"], "alpha");
}

// How each clock is reached, as real clocks answer: their link-local IPv6 address (the
// modified EUI-64 of the MAC, RFC 4291) with our interface, their MAC, their socket path.
TEST_F(Corbel, ShowsTheTransportAndAddressesEachClockIsReachedBy) {
    QV_REQUIRE_CORBEL_NETWORK();
    // Naming tags after the item limits show to those five entries.
    const std::string tags = " transport interface peerAddress protocolAddress networkAddress";
    // clocks()[0] is the first clock built in setup, the domain-0 ptp4l that kPtp4l names.
    const std::string socket = network_->clocks()[0].uds;
    // Each row holds the global options, the item, and the five expected values in tag order. For
    // the UDP/IPv6 row, MAC 02:11:22:33:44:AA flips the 0x02 bit to 00 and inserts ff:fe, giving
    // fe80::11:22ff:fe33:44aa. Over the socket there is no interface and the peer is the socket
    // path, while the clock's own addresses stay IPv4.
    const std::vector<std::tuple<std::string, std::string, std::vector<std::string>>> cases = {
        {"", kPtp4l, {"udp4", "br0", "169.254.1.1", "169.254.1.1", "169.254.1.1"}},
        {"--transport udp6 ",
         kUdp6,
         {"udp6", "br0", "fe80::11:22ff:fe33:44aa%br0", "fe80::11:22ff:fe33:44aa%br0",
          "fe80::11:22ff:fe33:44aa%br0"}},
        {"--transport l2 ",
         kL2,
         {"l2", "br0", "02:11:22:33:44:cc", "02:11:22:33:44:cc", "02:11:22:33:44:cc"}},
        {"--uds " + socket + " ", kPtp4l, {"uds", "", socket, "169.254.1.1", "169.254.1.1"}},
    };
    for (const auto& [options, item, expected] : cases) {
        const auto shown = corbel(options + "show --json " + item + tags);
        const json values = json::parse(shown.output)[item];
        std::vector<std::string> texts;
        for (const char* name :
             {"transport", "interface", "peerAddress", "protocolAddress", "networkAddress"}) {
            texts.push_back(values[name]["value"].get<std::string>());
        }
        // Comparing whole vectors shows all five values in one failure message.
        EXPECT_EQ(texts, expected) << shown.output;
    }
}

// Every Ethernet clock and no other, read as pmc -2 reads it; a SET to ptpd over Ethernet
// is read back by pmc -2, and a capture on the client's bridge holds no UDP at all.
TEST_F(Corbel, FindsReadsAndWritesClocksOverEthernetAlone) {
    QV_REQUIRE_CORBEL_NETWORK();
    // Only the three Ethernet clocks answer, across domains 0, 3 and 24.
    EXPECT_EQ(corbel("--transport l2 --domains 0-3,24 list").output,
              "ITEM                       DOMAIN\n" + kL2 + "  0\n" + kL2Domain24 + "  24\n" +
                  kL2Ptpd + "  3\n");
    const auto far = corbel("--transport l2 --domain 24 show --json " + kL2Domain24);
    // The same domain-24 clock is read by pmc over layer 2 (-2) on br0, in domain 24 with 0
    // boundary hops, to check corbel's value against it.
    const auto pmc = network_->runInClient("pmc -2 -i br0 -b 0 -d 24 'GET DEFAULT_DATA_SET'");
    EXPECT_EQ(json::parse(far.output)[kL2Domain24]["priority1"]["value"], 73) << far.output;
    EXPECT_NE(pmc.output.find("priority1               73"), std::string::npos) << pmc.output;
    // With QV_TRANSPORT_SPECIFIC=1 in the environment, the Ethernet list finds no clock and exits
    // 1.
    EXPECT_EQ(corbelWith("QV_TRANSPORT_SPECIFIC=1", "--transport l2 list").exitStatus, 1);

    // The capture and its log file are named after the client namespace, so they do not collide in
    // /tmp.
    const std::string capture = "/tmp/" + network_->clientNamespace() + "-l2.pcap";
    // The script works in order. It starts tcpdump in the background and waits up to 100 × 0.05 s
    // for "listening" in its log, so the SET is not sent before capture begins. It runs the SET
    // and echoes corbel's exit status as the first line. It stops tcpdump with SIGINT and waits,
    // so the file is complete before tshark reads it. tshark then prints, for the client's UDP or
    // PTP frames, the EtherType, UDP port, action and priority1 fields, tab-separated.
    const auto written = network_->runInClient(
        "tcpdump --immediate-mode -i br0 -U -w " + capture + " 2>" + capture +
        ".log & p=$!; for i in $(seq 100); " + "do grep -qs listening " + capture +
        ".log && break; sleep 0.05; done; " + QV_CORBEL_PROGRAM +
        " --wait 300 --transport l2 set " + kL2Ptpd + " priority1=61 >/dev/null 2>&1; echo $?; " +
        "kill -INT $p; wait $p; tshark -r " + capture +
        " -Y 'eth.src == 02:51:56:00:00:01 && (udp || ptp)' -T fields -e eth.type -e " +
        "udp.port -e ptp.v2.mm.action -e ptp.v2.mm.priority1 2>/dev/null;" + " rm -f " + capture +
        " " + capture + ".log");
    // The output must start with "0\n", which is corbel's exit status.
    EXPECT_EQ(written.output.rfind("0\n", 0), 0u) << written.output;
    EXPECT_NE(written.output.find("0x88f7\t\t1\t61\n"), std::string::npos) << written.output;
    // substr(2) skips that status line.
    std::istringstream frames(written.output.substr(2));  // what the client sent: PTP on L2 only
    for (std::string frame; std::getline(frames, frame);) {
        // Each captured frame must have EtherType 0x88f7 and an empty UDP port field, so any UDP
        // frame from the client fails here.
        EXPECT_EQ(frame.rfind("0x88f7\t\t", 0), 0u) << written.output;
    }
    const auto back = network_->runInClient("pmc -2 -i br0 -b 0 -d 3 'GET PRIORITY1'");
    EXPECT_NE(back.output.find("priority1 61"), std::string::npos) << back.output;
}

// ptp4l takes SET only on its own UNIX socket: corbel --uds writes there and pmc reads the
// value back through it.
TEST_F(Corbel, WritesPtp4lThroughItsOwnSocketOnly) {
    QV_REQUIRE_CORBEL_NETWORK();
    const std::string socket = network_->clocks()[0].uds;
    // An empty path would leave --uds without a socket, so the test stops here.
    ASSERT_FALSE(socket.empty());
    const auto listed = corbel("--uds " + socket + " list");
    EXPECT_EQ(listed.exitStatus, 0);
    EXPECT_NE(listed.output.find(kPtp4l), std::string::npos) << listed.output;
    // Through this socket only ptp4l's own clock is listed; ptpd is not.
    EXPECT_EQ(listed.output.find(kPtpd), std::string::npos) << listed.output;
    EXPECT_EQ(corbel("--uds " + socket + " set " + kPtp4l + " priority1=77").exitStatus, 0);
    const auto back = network_->runInClient("pmc -u -s " + socket + " -b 0 'GET PRIORITY1'");
    EXPECT_NE(back.output.find("priority1 77"), std::string::npos) << back.output;
    EXPECT_EQ(corbel("--uds /nonexistent/ptp4l list", true).exitStatus, 5);
    // Puts back the priority1 from setup (prio1=100), because
    // ShowsWhatPtp4lDoesNotSupportAndSucceeds expects to see 100.
    corbel("--uds " + socket + " set " + kPtp4l + " priority1=100");  // as the others expect
}

TEST_F(Corbel, ShowsWordsAndWritesPriority1OnPtpd) {
    QV_REQUIRE_CORBEL_NETWORK();
    const auto shown = corbel("show --json " + kPtpd);
    EXPECT_FALSE(json::parse(shown.output)[kPtpd].contains("tag1001000"));

    EXPECT_EQ(corbel("set " + kPtpd + " priority1=60").exitStatus, 0);
    // The item is picked by its numeric tag, and the JSON keys it as priority1: the number and the
    // name select the same item.
    const auto after = corbel("show --json " + kPtpd + " 0xE006000");
    // Comparing whole JSON documents also checks that no other item was returned.
    EXPECT_EQ(json::parse(after.output), json::parse(R"({")" + kPtpd + R"(": {"priority1":
        {"tag": "0xE006000", "type": "u32", "value": 60, "settable": true}}})"));
}

// ptp4l answers neither TIME nor UTC_PROPERTIES, nor PORT_PROPERTIES_NP over the network, and
// ptpd none of linuxptp's ids: normal answers, shown as such.
TEST_F(Corbel, ShowsWhatPtp4lDoesNotSupportAndSucceeds) {
    QV_REQUIRE_CORBEL_NETWORK();
    const auto shown = corbel("show " + kPtp4l);
    EXPECT_EQ(shown.exitStatus, 0) << shown.output;
    for (const char* row : {"*  time                       (not supported by this clock)",
                            "   leap59                     (not supported by this clock)",
                            "*  priority1                  100",
                            // linuxptp's groups under headings; one refused whole is one line
                            "\n  time status:\n     masterOffset  ",
                            "\n  port properties: not supported by this clock\n"}) {
        EXPECT_NE(shown.output.find(row), std::string::npos) << row << "\n" << shown.output;
    }
    // ptpd's refused group uses different wording ("not known") from ptp4l's refused group ("not
    // supported").
    const auto ptpd = corbel("show " + kPtpd).output;
    EXPECT_NE(ptpd.find("\n  port statistics: not known to this clock\n"), std::string::npos)
        << ptpd;
}

TEST_F(Corbel, WatchGivesOneJsonSamplePerClockAndIntervalAndEndsOnCtrlC) {
    QV_REQUIRE_CORBEL_NETWORK();
    // watch writes three rounds at 0.2 s intervals to a file. Each line must pass python3 -m
    // json.tool, otherwise the script exits 9. grep then pulls out each line's item field.
    const auto watched = network_->runInClient(
        std::string(QV_CORBEL_PROGRAM) +
        " --wait 300 watch --json --interval 0.2 --count 3 > /tmp/$$.json && "
        "while read -r line; do echo \"$line\" | python3 -m json.tool >/dev/null || exit 9; "
        "echo \"$line\" | grep -o '\"item\": *\"[^\"]*\"'; done < /tmp/$$.json; rm /tmp/$$.json");
    EXPECT_EQ(watched.exitStatus, 0) << watched.output;
    // The expected text has no spaces around the colon: grep -o prints what it matched, so each
    // JSON line is compact.
    const std::string ptp4l = "\"item\":\"" + kPtp4l + "\"\n";
    const std::string ptpd = "\"item\":\"" + kPtpd + "\"\n";
    // One sample per clock per round, in the same clock order in each of the three rounds.
    EXPECT_EQ(watched.output, ptp4l + ptpd + ptp4l + ptpd + ptp4l + ptpd);

    // Ctrl-C once the first sample is out (a shell's background job ignores SIGINT unless
    // the program handles it, as watch does).
    const auto stopped = network_->runInClient(
        std::string(QV_CORBEL_PROGRAM) +
        " --wait 300 watch > /tmp/$$.txt & pid=$!; until grep -q . /tmp/$$.txt; do sleep 0.1; "
        "done; kill -INT $pid; wait $pid; code=$?; rm /tmp/$$.txt; exit $code");
    EXPECT_EQ(stopped.exitStatus, 0) << stopped.output;
}

TEST_F(Corbel, EndsWithTheDocumentedCodeAndSaysWhyOnStandardError) {
    QV_REQUIRE_CORBEL_NETWORK();
    const struct {
        std::string arguments;
        int exitStatus;
        std::string said;
    } cases[] = {
        {"set " + kPtpd + " priority1=300 domainNumber=7", 3,
         "Domain must be an integer within the range 0 (PTP default domain) to 3.\n"
         "  Priority values must be integers within the range 0-255."},
        {"set " + kPtp4l + " priority1=50 userDescription=x priority2=1", 4,
         "the clock refused userDescription: not supported by this clock (NOT_SUPPORTED)\n"
         "  written: nothing\n  not sent: priority1, priority2"},
        {"show 02-11-22-FF-FE-00-00-01:1", 1, "no clock answers to the item name"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.arguments);
        // errors=true, so the output checked is standard error alone.
        const auto result = corbel(test.arguments, true);
        EXPECT_EQ(result.exitStatus, test.exitStatus);
        EXPECT_NE(result.output.find(test.said), std::string::npos) << result.output;
    }
    // A tag named explicitly that the clock does not give fails the command.
    const auto named = corbel("show --json " + kPtp4l + " priority1 time");
    EXPECT_EQ(named.exitStatus, 4);
    EXPECT_EQ(json::parse(named.output)[kPtp4l]["time"]["reason"], "NOT_SUPPORTED");
}

}  // namespace

namespace {

// No clock behind two bridges: the message names both and the option that chooses.
TEST(CorbelOnTwoNetworks, NamesTheInterfacesWhenNoClockAnswers) {
    QV_REQUIRE_TEST_NETWORK("ptp4l");
    // "none" entries start no clock; net=1 puts the second one on its own bridge, which gives br0
    // and br1.
    const TestNetwork network({"none", "none:net=1"});
    ASSERT_TRUE(network.isUp()) << network.failure();
    // "2>&1" brings the explanation on standard error into the checked output.
    const auto result =
        network.runInClient(std::string(QV_CORBEL_PROGRAM) + " --wait 300 list 2>&1");
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_NE(result.output.find("this machine has 2 multicast interfaces (br0, br1): choose "
                                 "with --interface NAME, or --interface all"),
              std::string::npos)
        << result.output;
}

}  // namespace
