#include <gtest/gtest.h>

#include <string>

#include "platform/tStatusReason.h"
#include "tests/network/ManagementClient.h"
#include "tests/support/NetworkTestGuard.h"
#include "tests/support/TestNetwork.h"

// linuxptp's own ids read from a real ptp4l over UDP by the proxy and by pmc. The clock is
// slave only and alone: it sends and receives nothing but management messages, so its
// counters move only with this test's requests.

namespace {

using qvtest::describe;
using std::to_string;

TEST(RealClocks, Ptp4lAnswersLinuxptpIdsAsPmcReadsThem) {
    QV_REQUIRE_TEST_NETWORK("ptp4l", "pmc");
    qvtest::TestNetwork network({"ptp4l:domain=0:role=slave"});
    ASSERT_TRUE(network.isUp()) << network.failure();
    qvtest::ManagementClient client(network.clientNamespace());
    ASSERT_TRUE(client.isOpen()) << client.failure();
    tStatus status;
    const auto proxies = client.findClocks(500, status);
    ASSERT_EQ(proxies.size(), 1u);
    nQVPTPMGMT000::tPTPClockProxy& p = *proxies[0];
    auto pmc = [&](const char* id) { return qvtest::pmcGet(network, network.clocks()[0], id); };

    // pmc asks after the proxy: one more request received, and the proxy's answer sent.
    const auto stats = p.getPortStatsNP(status);
    const auto pmcStats = pmc("PORT_STATS_NP");
    ASSERT_TRUE(status.succeeded()) << describe(status);
    const std::pair<std::size_t, const char*> types[] = {{0, "Sync"},
                                                         {1, "Delay_Req"},
                                                         {2, "Pdelay_Req"},
                                                         {3, "Pdelay_Resp"},
                                                         {8, "Follow_Up"},
                                                         {9, "Delay_Resp"},
                                                         {10, "Pdelay_Resp_Follow_Up"},
                                                         {11, "Announce"},
                                                         {12, "Signaling"},
                                                         {13, "Management"}};
    for (const auto& [type, name] : types) {
        const std::uint64_t later = type == 13 ? 1 : 0;
        EXPECT_EQ(to_string(stats.getReceived()[type] + later),
                  pmcStats.at("rx_" + std::string(name)))
            << name;
        EXPECT_EQ(to_string(stats.getSent()[type] + later), pmcStats.at("tx_" + std::string(name)))
            << name;
    }
    EXPECT_GE(stats.getReceived()[13], 2u);  // discovery's request and this one

    const auto time = p.getTimeStatusNP(status);
    EXPECT_EQ(to_string(time.getMasterOffset()), pmc("TIME_STATUS_NP").at("master_offset"));
    EXPECT_EQ(time.getGmPresent() ? "true" : "false", pmc("TIME_STATUS_NP").at("gmPresent"));
    const auto settings = p.getGrandmasterSettingsNP(status).getSettings();
    EXPECT_EQ(to_string(settings.clockQuality.clockClass),
              pmc("GRANDMASTER_SETTINGS_NP").at("clockClass"));
    EXPECT_EQ(to_string(settings.utcOffset), pmc("GRANDMASTER_SETTINGS_NP").at("currentUtcOffset"));
    EXPECT_EQ(to_string(p.getPortDataSetNP(status).getNeighborPropDelayThresh()),
              pmc("PORT_DATA_SET_NP").at("neighborPropDelayThresh"));
    EXPECT_EQ(to_string(p.getSynchronizationUncertainNP(status)),
              pmc("SYNCHRONIZATION_UNCERTAIN_NP").at("uncertain"));
    EXPECT_TRUE(status.succeeded()) << describe(status);

    // What ptp4l keeps to its UNIX socket: PORT_PROPERTIES_NP is refused, a subscription is
    // answered without data field, and a SET is refused and changes nothing.
    tStatus properties;
    p.getPortPropertiesNP(properties);
    EXPECT_EQ(tStatusReason::describe(properties), "refused by the clock: NOT_SUPPORTED");
    tStatus subscription;
    p.getSubscribeEventsNP(subscription);
    EXPECT_EQ(tStatusReason::kindOf(subscription), tStatusReason::tKind::kWrongAnswer);
    nQVPTP000::tGrandmasterSettingsNPTLV changed;
    tStatus set;
    auto values = settings;
    values.clockQuality.clockClass = 6;
    changed.setSettings(values, set);
    p.setGrandmasterSettingsNP(changed, set);
    EXPECT_EQ(tStatusReason::kindOf(set), tStatusReason::tKind::kRefused);
    EXPECT_EQ(pmc("GRANDMASTER_SETTINGS_NP").at("clockClass"), "255");
}

}  // namespace
