#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "tests/support/NetworkTestGuard.h"
#include "tests/support/TestNetwork.h"

// corbel check on a private network: a ptp4l grandmaster and a slave-only clock that follows
// it in domain 0. Healthy once the slave is SLAVE; critical once the grandmaster stops. The
// slave is ptpd: a ptp4l slave of this network never leaves UNCALIBRATED, since its servo
// may not steer the machine's clock, which every namespace shares (free_running).

namespace {

using qvtest::CommandResult;
using qvtest::TestNetwork;

const std::string kSlave = "02-11-22-FF-FE-33-44-66:1";

// Runs corbel check until `done` holds for its result, or gives up after a minute: the
// clocks move at their own pace (announce timeouts, the servo), so the test waits for the
// state, never a fixed time.
template <typename Done>
CommandResult checkUntil(const TestNetwork& network, const std::string& arguments, Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    CommandResult result;
    do {
        result = network.runInClient(std::string(QV_CORBEL_PROGRAM) + " check " + arguments +
                                     " 2>/dev/null");
        if (done(result)) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    } while (std::chrono::steady_clock::now() < deadline);
    return result;
}

TEST(CorbelCheck, OkWhileTheSlaveFollowsCriticalWhenTheGrandmasterStops) {
    QV_REQUIRE_TEST_NETWORK("ptp4l", "ptpd");
    TestNetwork network({"ptp4l:domain=0:role=master:mac=02:11:22:33:44:55",
                         "ptpd:domain=0:role=slave:mac=02:11:22:33:44:66"});
    ASSERT_TRUE(network.isUp()) << network.failure();
    const std::string following = "OK " + kSlave + " port-state: port is SLAVE\n";
    const auto healthy = checkUntil(network, "--verbose", [&](const CommandResult& result) {
        return result.exitStatus == 0 && result.output.find(following) != std::string::npos;
    });
    ASSERT_EQ(healthy.exitStatus, 0) << healthy.output;
    EXPECT_NE(healthy.output.find(following), std::string::npos) << healthy.output;
    EXPECT_TRUE(healthy.output.starts_with("PTP OK - ")) << healthy.output;
    EXPECT_NE(healthy.output.find("OK domain 0 grandmaster-count: one grandmaster, "
                                  "02-11-22-FF-FE-33-44-55\n"),
              std::string::npos)
        << healthy.output;

    const auto named = network.runInClient(std::string(QV_CORBEL_PROGRAM) + " check --json " +
                                           kSlave + " 2>/dev/null");
    const auto document = nlohmann::json::parse(named.output);
    EXPECT_EQ(document["status"], "ok") << named.output;
    EXPECT_EQ(document["domains"], 0);  // one clock named: its own checks only
    EXPECT_EQ(document["checks"][1]["check"], "port-state");
    EXPECT_EQ(document["checks"][1]["value"], "SLAVE");

    const int grandmaster = network.processIds().front();
    ASSERT_EQ(kill(grandmaster, SIGSTOP), 0);
    const auto stopped =
        checkUntil(network, "", [](const CommandResult& result) { return result.exitStatus == 2; });
    kill(grandmaster, SIGCONT);
    EXPECT_EQ(stopped.exitStatus, 2) << stopped.output;
    EXPECT_NE(stopped.output.find("CRITICAL domain 0 grandmaster-count: no grandmaster in "
                                  "domain 0"),
              std::string::npos)
        << stopped.output;
}

}  // namespace
