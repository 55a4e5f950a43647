#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <thread>

#include "tests/corbel/serve/ChildProcess.h"
#include "tests/corbel/serve/HttpClient.h"
#include "tests/corbel/serve/Prometheus.h"
#include "tests/support/NetworkNamespaceEntry.h"
#include "tests/support/NetworkTestGuard.h"
#include "tests/support/TestNetwork.h"

// The health verdicts of corbel serve on a private network, beside corbel check's and a
// real Prometheus's with the shipped alerting rules: a grandmaster that stops, and two
// grandmasters of one domain on two networks (br0, br1) that cannot hear each other.

namespace {

using nlohmann::json;
using namespace std::chrono_literals;
using qvtest::TestNetwork;

// Asks `get` until `done` holds for what it answers, for at most `limit`: the clocks move
// at their own pace (announce time-outs, the servo), so the test waits for a state.
template <typename Get, typename Done>
auto await(Get get, Done done, std::chrono::seconds limit) {
    auto last = get();
    for (auto until = std::chrono::steady_clock::now() + limit;
         !done(last) && std::chrono::steady_clock::now() < until;
         std::this_thread::sleep_for(500ms)) {
        last = get();
    }
    return last;
}

// corbel serve and a Prometheus that scrapes it every second, in the client namespace.
// Prometheus loads the shipped rules with each `for: 1m` shortened to 1 s, so that an
// alert fires on the first evaluations that see the fault instead of a minute later.
class Watchers {
  public:
    Watchers(const TestNetwork& network, const std::string& interfaces)
        : folder_("/tmp/qv-health-" + network.prefix()),
          inClient_({"ip", "netns", "exec", network.clientNamespace()}) {
        std::filesystem::create_directories(folder_);
        std::ifstream shipped(std::string(QV_SOURCE_DIR) + "/corbel/monitoring/corbel-alerts.yml");
        std::stringstream rules;
        rules << shipped.rdbuf();
        std::ofstream(folder_ / "rules.yml")
            << std::regex_replace(rules.str(), std::regex("for: 1m"), "for: 1s");
        auto serve = command({QV_CORBEL_PROGRAM});
        for (const char* name : {"br0", "br1"}) {
            if (interfaces.find(name) != std::string::npos) {
                serve.insert(serve.end(), {"--interface", name});
            }
        }
        serve.insert(serve.end(), {"serve", "--read-only"});
        serve_.emplace(serve, folder_ / "serve.log");
        prometheus_ =
            qvtest::startPrometheus(network.clientNamespace(), folder_, folder_ / "rules.yml");
    }
    ~Watchers() {
        prometheus_.reset();
        serve_.reset();
        std::filesystem::remove_all(folder_);
    }

    // The check `check` of `item` in /api/v1/health, null until there is one.
    json check(qvtest::HttpClient& api, const std::string& check, const std::string& item) {
        const auto answer = api.get("/api/v1/health");
        const json health = answer && answer->status == 200 ? json::parse(answer->body) : json();
        for (const json& result : health.value("checks", json::array())) {
            if (result["check"] == check && result["item"] == item) {
                return result;
            }
        }
        return nullptr;
    }

    // Whether Prometheus has the alert `name` firing for domain 0.
    static bool firing(qvtest::HttpClient& prometheus, const std::string& name) {
        const auto answer = prometheus.get("/api/v1/alerts");
        const json alerts = answer ? json::parse(answer->body, nullptr, false) : json();
        for (const json& alert : alerts.is_object() ? alerts["data"]["alerts"] : json::array()) {
            if (alert["labels"]["alertname"] == name && alert["labels"]["domain"] == "0" &&
                alert["state"] == "firing") {
                return true;
            }
        }
        return false;
    }

  private:
    std::vector<std::string> command(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), inClient_.begin(), inClient_.end());
        return arguments;
    }

    std::filesystem::path folder_;
    std::vector<std::string> inClient_;
    std::optional<qvtest::ChildProcess> serve_;
    std::unique_ptr<qvtest::ChildProcess> prometheus_;
};

// corbel check on the client's bridges named in `interfaces` ("br0" or "br0 br1").
qvtest::CommandResult check(const TestNetwork& network, const std::string& interfaces = "br0") {
    std::string options;
    for (const char* name : {"br0", "br1"}) {
        options +=
            interfaces.find(name) != std::string::npos ? std::string(" --interface ") + name : "";
    }
    return network.runInClient(std::string(QV_CORBEL_PROGRAM) + options + " check 2>/dev/null");
}

TEST(HealthOnRealClocks, AStoppedGrandmasterIsCriticalInCheckServeAndPrometheus) {
    QV_REQUIRE_TEST_NETWORK("ptp4l", "ptpd", "prometheus");
    TestNetwork network({"ptp4l:domain=0:role=master:mac=02:11:22:33:44:55",
                         "ptpd:domain=0:role=slave:mac=02:11:22:33:44:66"});
    ASSERT_TRUE(network.isUp()) << network.failure();
    Watchers watchers(network, "br0");
    qvtest::NetworkNamespaceEntry inClient(network.clientNamespace());
    ASSERT_TRUE(inClient.entered()) << inClient.failure();
    qvtest::HttpClient api("127.0.0.1", 8588);
    qvtest::HttpClient prometheus("127.0.0.1", 9090);

    const auto healthy = await([&] { return check(network); },
                               [](const auto& result) { return result.exitStatus == 0; }, 60s);
    ASSERT_EQ(healthy.exitStatus, 0) << healthy.output;
    const auto count = [&] { return watchers.check(api, "grandmaster-count", "domain 0"); };
    const json one = await(
        count, [](const json& found) { return !found.is_null() && found["value"] == "1"; }, 60s);
    EXPECT_EQ(one["verdict"], "ok") << one;

    const int grandmaster = network.processIds().front();
    ASSERT_EQ(kill(grandmaster, SIGSTOP), 0);
    // The slave may miss a request as it falls back to listening: "no PTP clock answered".
    const auto lost = [](const auto& got) {
        return got.output.find("no grandmaster in domain 0") != std::string::npos;
    };
    const auto stopped = await([&] { return check(network); }, lost, 60s);
    EXPECT_EQ(stopped.exitStatus, 2) << stopped.output;
    EXPECT_TRUE(lost(stopped)) << stopped.output;
    const json none = await(
        count, [](const json& found) { return !found.is_null() && found["value"] == "0"; }, 30s);
    EXPECT_EQ(none["verdict"], "critical") << none;
    EXPECT_NE(none.value("message", "").find("no grandmaster in domain 0"), std::string::npos);
    EXPECT_NE(api.get("/metrics")
                  ->body.find("ptp_check_status{check=\"grandmaster-count\","
                              "item=\"domain 0\",domain=\"0\"} 2\n"),
              std::string::npos);
    const json events = json::parse(api.get("/api/v1/events")->body)["events"];
    EXPECT_TRUE(std::ranges::any_of(events, [](const json& event) {
        return event["kind"] == "health" && event["detail"]["check"] == "grandmaster-count" &&
               event["detail"]["before"] == "ok" && event["detail"]["after"] == "critical";
    })) << events;
    EXPECT_TRUE(await([&] { return Watchers::firing(prometheus, "PtpNoGrandmaster"); },
                      [](bool fired) { return fired; }, 60s));
    kill(grandmaster, SIGCONT);
}

TEST(HealthOnRealClocks, TwoGrandmastersOfOneDomainOnTwoNetworksAreCritical) {
    QV_REQUIRE_TEST_NETWORK("ptp4l", "prometheus");
    TestNetwork network({"ptp4l:domain=0:role=master:mac=02:11:22:33:44:55",
                         "ptp4l:domain=0:role=master:net=1:mac=02:11:22:33:44:88"});
    ASSERT_TRUE(network.isUp()) << network.failure();
    Watchers watchers(network, "br0 br1");
    qvtest::NetworkNamespaceEntry inClient(network.clientNamespace());
    ASSERT_TRUE(inClient.entered()) << inClient.failure();
    qvtest::HttpClient api("127.0.0.1", 8588);
    qvtest::HttpClient prometheus("127.0.0.1", 9090);

    const std::string both =
        "2 grandmasters in domain 0: 02-11-22-FF-FE-33-44-55, "
        "02-11-22-FF-FE-33-44-88";
    const auto judged = await(
        [&] { return check(network, "br0 br1"); },
        [&](const auto& result) { return result.output.find(both) != std::string::npos; }, 60s);
    EXPECT_EQ(judged.exitStatus, 2) << judged.output;
    EXPECT_NE(judged.output.find(both), std::string::npos) << judged.output;
    const json count =
        await([&] { return watchers.check(api, "grandmaster-count", "domain 0"); },
              [](const json& found) { return !found.is_null() && found["value"] == "2"; }, 60s);
    EXPECT_EQ(count["verdict"], "critical") << count;
    EXPECT_TRUE(await([&] { return Watchers::firing(prometheus, "PtpTwoGrandmasters"); },
                      [](bool fired) { return fired; }, 60s));
}

}  // namespace
