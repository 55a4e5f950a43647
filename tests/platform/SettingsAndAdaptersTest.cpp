/*
 * Tests the platform layer's settings readers and parsers: values kept as files under a settings
 * root or given by environment variables, and the parsing of interface, domain, transport, socket
 * path, transport option and unicast target settings into typed results or error text. The fixture
 * points SettingsStore's root variable at a fresh temporary folder before each test and removes
 * that folder and the variables afterwards, so no stored value outlives its test. store() writes
 * one value as a file named after it. The parse tests run tables of rows, and where a row holds
 * only the start of an error, only that start is compared.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <cstring>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/DiscoveryDomains.h"
#include "platform/DiscoveryInterfaces.h"
#include "platform/DiscoveryTransports.h"
#include "platform/EnvironmentVariable.h"
#include "platform/EthernetAdapters.h"
#include "platform/FindClocksTimeout.h"
#include "platform/SettingsStore.h"
#include "platform/TransportOptions.h"
#include "platform/UdsPaths.h"
#include "platform/UnicastTargets.h"

using qv::dsc::osdep::DiscoveryDomains;
using qv::dsc::osdep::DiscoveryInterfaces;
using qv::dsc::osdep::EnvironmentVariable;
using qv::dsc::osdep::EthernetAdapters;
using qv::dsc::osdep::FindClocksTimeout;
using qv::dsc::osdep::SettingsStore;

namespace {

class SettingsTest : public ::testing::Test {
  protected:
    // mkdtemp replaces the six X's in place, so pattern then names the folder it made; with
    // overwrite set to 1, each test replaces the root the previous test left.
    void SetUp() override {
        char pattern[] = "/tmp/qv-settings-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        setenv(SettingsStore::kRootVariable, root_.c_str(), 1);
    }
    void TearDown() override {
        unsetenv(SettingsStore::kRootVariable);
        // The first test sets the override through EnvironmentVariable::set, so it is cleared here
        // too; otherwise a later read of FindClocksTimeout would still see it.
        unsetenv(FindClocksTimeout::kOverrideVariable);
        std::filesystem::remove_all(root_);
    }
    // create_directories accepts a folder that already exists, so repeated calls just overwrite
    // the value's file; the temporary ofstream is closed at the end of its statement, so the text
    // is complete before any read.
    void store(const std::string& text, const char* value = "findClocksTimeout") {
        const std::filesystem::path folder = root_ + "/Software/Quarvel/Corbel/qv-1588";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / value) << text;
    }

    std::string root_;
};

}  // namespace

// The stored number, or this process's override when it holds a number; low 16 bits.
TEST_F(SettingsTest, StoredNumberOrTheProcessOverrideGivesTheWait) {
    // Rows are the stored text, the override (nullptr where a row has none) and the expected wait;
    // 70000 is 0x11170, whose low 16 bits give 0x1170, and 4294967296 is just past 32 bits, so it
    // falls back to 1000.
    const struct {
        const char* stored;
        const char* variable;
        std::uint16_t wait;
    } cases[] = {
        {"2500\n", nullptr, 2500},     {"70000", nullptr, 0x1170},
        {" 0x1F4 ", nullptr, 500},     {"", nullptr, 1000},
        {"abc", nullptr, 1000},        {"12ms", nullptr, 1000},
        {"-5", nullptr, 1000},         {"4294967296", nullptr, 1000},
        {"0x", nullptr, 1000},         {"2500", "300", 300},
        {"2500", " 0x11170 ", 0x1170}, {"2500", "0", 0},
        {"2500", "abc", 2500},         {"abc", "", 1000},
    };
    for (const auto& c : cases) {
        // Each row overwrites the stored file and sets the override anew, so no row's values carry
        // into the next.
        store(c.stored);
        EnvironmentVariable::set(FindClocksTimeout::kOverrideVariable, c.variable);
        EXPECT_EQ(FindClocksTimeout::read(), c.wait)
            << c.stored << " / " << (c.variable ? c.variable : "-");
    }
    const SettingsStore key(FindClocksTimeout::kKeyPath);
    // A value name that climbs out of the key folder is refused, even one that leads back to the
    // same file.
    EXPECT_FALSE(key.readNumber("../qv-1588/findClocksTimeout").has_value());
}

// Cases in pairs: a setting, then the names chosen, or "?" and the word that names none.
TEST_F(SettingsTest, InterfacesComeFromTheVariableOrTheStoreAndAreChosenByNameOrIndex) {
    store("br1\n", DiscoveryInterfaces::kValueName);
    setenv(DiscoveryInterfaces::kVariable, "", 1);
    // The stored text comes back unchanged, newline included; trimming and splitting are left to
    // choose().
    EXPECT_EQ(DiscoveryInterfaces::read(), "br1\n");  // an empty variable counts as none
    setenv(DiscoveryInterfaces::kVariable, "all", 1);
    EXPECT_EQ(DiscoveryInterfaces::read(), "all");
    unsetenv(DiscoveryInterfaces::kVariable);
    // The middle number is what a setting can name instead of the name: "5" picks wlan0.
    const std::vector<qv::dsc::osdep::MulticastInterface> available = {
        {"eth0", 2, 1}, {"eth1", 3, 2}, {"wlan0", 5, 3}};
    // Chosen interfaces come in the order of available, not of the setting, each once; commas,
    // spaces and tabs all separate; a number too large for any index is reported as an unknown
    // word.
    const char* const cases[][2] = {{"", ""},
                                    {"all", "eth0 eth1 wlan0 "},
                                    {"wlan0,eth0", "eth0 wlan0 "},
                                    {"5 eth0\t5", "eth0 wlan0 "},
                                    {"eth0 eth9", "?eth9"},
                                    {"99999999999", "?99999999999"}};
    for (const auto& [setting, expected] : cases) {
        std::string unknown, chosen;
        for (const auto& interface : DiscoveryInterfaces::choose(setting, available, unknown)) {
            chosen += interface.name + " ";
        }
        // When any word names no interface, the row's second column holds that word after "?", so
        // the word is compared instead of the chosen names.
        EXPECT_EQ(unknown.empty() ? chosen : "?" + unknown, expected) << setting;
    }
}

// Cases: a setting, then the domains in the short form, or "?" and the error's start.
TEST_F(SettingsTest, DomainsAreNumbersRangesOrAllAndABadWordIsNamed) {
    // With neither a stored value nor the variable set, the default 0-3 is read.
    EXPECT_EQ(DiscoveryDomains::read(), "0-3");
    store("24", DiscoveryDomains::kValueName);
    setenv(DiscoveryDomains::kVariable, "127", 1);
    EXPECT_EQ(DiscoveryDomains::read(), "127");
    unsetenv(DiscoveryDomains::kVariable);
    EXPECT_EQ(DiscoveryDomains::read(), "24");
    // describe() sorts, merges and collapses: "3,1,2,1 0" becomes 0-3, "5-5" becomes 5, and "all"
    // anywhere widens to 0-255; hex, negative, open-ended, overflowing or oddly separated words
    // are not domain numbers.
    const char* const cases[][2] = {
        {"", "0-3"},
        {" 0-3,24 127\n", "0-3, 24, 127"},
        {"3,1,2,1 0", "0-3"},
        {"all", "0-255"},
        {"255", "255"},
        {"5-5", "5"},
        {"0-3,all", "0-255"},
        {"256", "?'256' is outside the domains 0 to 255"},
        {"0-300", "?'0-300' is outside"},
        {"3-1", "?'3-1' is a range with its high end first"},
        {"-1", "?'-1' is not a domain number"},
        {"1-", "?'1-' is not a domain number"},
        {"0x10", "?'0x10' is not a domain number"},
        {"1;2", "?'1;2' is not a domain number"},
        {"99999999999", "?'99999999999' is not a domain number"},
    };
    for (const auto& [setting, expected] : cases) {
        std::string error;
        const auto domains = DiscoveryDomains::parse(setting, error);
        const std::string got = domains ? DiscoveryDomains::describe(*domains) : "?" + error;
        EXPECT_EQ(got.substr(0, std::string(expected).size()), expected) << setting;
        // Exactly one of a result and an error text comes back, never both or neither.
        EXPECT_EQ(domains.has_value(), error.empty()) << setting;
    }
}

// Cases: a setting, then the transports as numbers (udp4 0, udp6 1, l2 2, uds 3), or the error.
TEST(DiscoveryTransportsTest, NamesAreUdp4Udp6L2OrUdsEachOnceAndAnotherWordIsNamed) {
    using qv::dsc::osdep::DiscoveryTransports;
    // An empty setting means udp4 alone; transports come back in their numeric order, each once,
    // and names are case-sensitive, so "UDP6" is refused with the list of accepted names.
    const char* const cases[][2] = {
        {"", "0"},
        {"udp6", "1"},
        {" l2,udp6 udp4 udp6\n", "012"},
        {"uds udp4", "03"},
        {"udp4,UDP6", "'UDP6' is not a transport (udp4, udp6, l2 or uds)"},
        {"ipv6", "'ipv6' is not a transport"}};
    for (const auto& [setting, expected] : cases) {
        std::string error, got;
        for (const auto transport : DiscoveryTransports::parse(setting, error)
                                        .value_or(std::vector<DiscoveryTransports::Transport>{})) {
            got += std::to_string(static_cast<int>(transport));
        }
        // On an error, value_or yields no transports, so got is empty and only the error is
        // compared.
        EXPECT_EQ((got + error).substr(0, std::string(expected).size()), expected) << setting;
    }
}

// Cases: a setting, then the paths joined by '|', or the error.
TEST(UdsPathsTest, AbsolutePathsEachOnceWithinASocketAddress) {
    using qv::dsc::osdep::UdsPaths;
    // The longest accepted path is a slash and kMaxPathLength - 1 letters; adding one letter
    // exceeds the limit, which the error gives as 107 octets.
    const std::string longest = "/" + std::string(UdsPaths::kMaxPathLength - 1, 'p');
    // Paths keep the setting's order with later duplicates dropped; an empty setting gives the
    // default path.
    const std::string cases[][2] = {
        {"", "/var/run/ptp4l"},
        {" /run/a,/run/b /run/a\n", "/run/a|/run/b"},
        {longest, longest},
        {longest + "p", "'" + longest + "p' is longer than a socket path may be (107 octets)"},
        {"/run/a run/b", "'run/b' is not an absolute path"},
    };
    for (const auto& [setting, expected] : cases) {
        std::string error, got;
        for (const std::string& path :
             UdsPaths::parse(setting, error).value_or(std::vector<std::string>{})) {
            got += (got.empty() ? "" : "|") + path;
        }
        EXPECT_EQ(got + error, expected) << setting;
    }
}

// Cases: udp6Scope, l2Group, transportSpecific, then "link-local peer-group specific" as
// 0/1 0/1 number, or the start of the error.
TEST(TransportOptionsTest, ScopeGroupAndTransportSpecificTakeTheirValuesOnly) {
    using qv::dsc::osdep::TransportOptions;
    // "link" (trimmed) sets udp6LinkLocal and "global" clears it; the first l2Group form gives
    // peer group 1 in any case or separator, the second gives 0, and any other address is refused;
    // transportSpecific takes decimal 0 to 15 with surrounding spaces.
    const char* const cases[][4] = {
        {"", "", "", "0 0 0"},
        {" link\n", "01:80:c2:00:00:0E", "15", "1 1 15"},
        {"global", "01-1b-19-00-00-00", " 1 ", "0 0 1"},
        {"site", "", "", "the setting \"udp6Scope\": 'site' is not one of global, link"},
        {"", "01-80-C2-00-00-0F", "", "the setting \"l2Group\": '01-80-C2-00-00-0F'"},
        {"", "", "16", "the setting \"transportSpecific\": '16' is not one of 0 to 15"},
        {"", "", "-1", "the setting \"transportSpecific\": '-1'"},
        {"", "", "1x", "the setting \"transportSpecific\": '1x'"},
    };
    for (const auto& [scope, group, specific, expected] : cases) {
        std::string error;
        const auto options = TransportOptions::parse(scope, group, specific, error);
        // std::to_string of the two flags prints 1 or 0.
        const std::string got = options ? std::to_string(options->udp6LinkLocal) + " " +
                                              std::to_string(options->l2PeerGroup) + " " +
                                              std::to_string(options->transportSpecific)
                                        : error;
        EXPECT_EQ(got.substr(0, std::string(expected).size()), expected)
            << scope << group << specific;
    }
}

TEST(EthernetAdaptersTest, ClockIdentityIsEui64OfTheAddress) {
    const EthernetAdapters::tMacAddress mac = {0x02, 0x11, 0x22, 0x33, 0x44, 0x55};
    // The six address octets are split after the third and FF FE is put between them; the first
    // octet is kept as it is, so 0x02 stays 0x02.
    const EthernetAdapters::tClockIdentity expected = {0x02, 0x11, 0x22, 0xFF,
                                                       0xFE, 0x33, 0x44, 0x55};
    EXPECT_EQ(EthernetAdapters::clockIdentityOf(mac), expected);
}

// Cases: a setting, then each address's length, first and last octets and zone, or the error.
TEST(UnicastTargetsTest, IPv4AndIPv6HostAddressesEachOnceAndAnotherWordIsNamed) {
    using qv::dsc::osdep::UnicastTargets;
    const char* const cases[][2] = {{" \n", ""},
                                    {"10.2.1.1, 2001:db8::7 10.2.1.1", "4:10-1 16:32-7 "},
                                    {"::ffff:192.0.2.1", "16:0-1 "},
                                    {"10.2.1", "'10.2.1' is not an IPv4 or IPv6 address"},
                                    {"10.2.1.256", "'10.2.1.256' is not an IPv4"},
                                    {"fe80::1%br0", "16:254-1%br0 "},
                                    {"fe80::1%", "'fe80::1%' is not an IPv4"},
                                    {"10.2.1.1%br0", "'10.2.1.1%br0' is not an IPv4"},
                                    {"ptp.example", "'ptp.example' is not an IPv4"},
                                    {"224.0.1.129", "'224.0.1.129' is not the address of one host"},
                                    {"ff0e::181", "'ff0e::181' is not the address of one host"},
                                    {"255.255.255.255", "'255.255.255.255' is not the address"},
                                    {"::", "'::' is not the address"}};
    for (const auto& [setting, expected] : cases) {
        std::string error, got;
        for (const auto& target : UnicastTargets::parse(setting, error)
                                      .value_or(std::vector<UnicastTargets::Target>{})) {
            // Each target prints as its length, its first and last octets in decimal and any zone:
            // 2001:db8::7 gives "16:32-7".
            got += std::to_string(target.length()) + ":" + std::to_string(target.octets[0]) + "-" +
                   std::to_string(target.octets[target.length() - 1]) +
                   (target.zone.empty() ? "" : "%" + target.zone) + " ";
        }
        // An error is compared by its beginning; what was read, whole.
        EXPECT_EQ(error.empty() ? got : error.substr(0, std::strlen(expected)), expected)
            << setting;
    }
}
