#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "tests/corbel/serve/ChildProcess.h"
#include "tests/corbel/serve/HttpClient.h"
#include "tests/corbel/serve/Prometheus.h"
#include "tests/support/NetworkNamespaceEntry.h"
#include "tests/support/NetworkTestGuard.h"
#include "tests/support/TestNetwork.h"

// corbel serve in the client namespace of a private network of a ptp4l clock (refuses SET)
// and a ptpd clock (takes SET), as a user and Prometheus see it.

namespace {

using nlohmann::json;
using namespace std::chrono_literals;
using qvtest::TestNetwork;

const std::string kPtp4l = "02-11-22-FF-FE-33-44-55:1";
const std::string kPtpd = "02-11-22-FF-FE-33-44-77:1";
const std::string kToken = "0123456789abcdef0123456789abcdef";
// What changes from one read to the next, or while a lone clock settles.
const std::set<std::string> kChanging = {"time",         "offsetFromMaster",      "meanPathDelay",
                                         "portState",    "parentOffsetVariance",  "portEnabled",
                                         "stepsRemoved", "parentPhaseChangeRate", "masterOffset",
                                         "gmPresent"};

// The management ids of every SET and COMMAND that went to br0 while `action` ran.
std::string requestsSentDuring(const TestNetwork& network, const std::function<void()>& action) {
    const std::string file = "/tmp/qv-serve-" + network.prefix() + ".pcap";
    std::thread capture(
        [&] { network.runInClient("timeout 3 tcpdump -U -i br0 -w " + file + " udp port 320"); });
    for (int i = 0; i < 100 && qvtest::runCommand("test -s " + file).exitStatus != 0; ++i) {
        std::this_thread::sleep_for(20ms);
    }
    action();
    capture.join();
    return qvtest::runCommand("tshark -r " + file +
                              " -Y 'ptp.v2.mm.action == 1 || ptp.v2.mm.action == 3' -T fields -e "
                              "ptp.v2.mm.managementId 2>/dev/null; rm -f " +
                              file)
        .output;
}

TEST(ServeOnRealClocks, ShowsTheClocksWritesWithTheTokenOnlyAndFeedsPrometheus) {
    QV_REQUIRE_TEST_NETWORK("ptp4l", "ptpd", "tcpdump", "tshark", "prometheus");
    TestNetwork network({"ptp4l:domain=0:prio1=100:desc=alpha:mac=02:11:22:33:44:55",
                         "ptpd:domain=2:prio1=90:mac=02:11:22:33:44:77"});
    ASSERT_TRUE(network.isUp()) << network.failure();
    const std::filesystem::path folder = "/tmp/qv-serve-" + network.prefix();
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "token") << kToken << "\n";
    const std::vector<std::string> inClient = {"ip", "netns", "exec", network.clientNamespace()};
    auto command = inClient;
    command.insert(command.end(), {QV_CORBEL_PROGRAM, "--wait", "300", "serve", "--token-file",
                                   (folder / "token").string()});
    qvtest::ChildProcess serve(command, folder / "serve.log");
    qvtest::NetworkNamespaceEntry inClientNamespace(network.clientNamespace());
    ASSERT_TRUE(inClientNamespace.entered()) << inClientNamespace.failure();
    qvtest::HttpClient api("127.0.0.1", 8588);
    const json clocks = api.awaitJson(
        "/api/v1/clocks",
        [](const json& answer) {
            return answer["clocks"].size() == 2 && !answer["clocks"][1]["lastRead"].is_null();
        },
        30s)["clocks"];
    ASSERT_EQ(clocks.size(), 2u);
    EXPECT_EQ(clocks[0]["item"], kPtp4l);
    EXPECT_EQ(clocks[1]["values"]["priority1"]["value"], 90);

    // Every value that holds still is what corbel show --json reads, entry for entry.
    for (const std::string& item : {kPtp4l, kPtpd}) {
        SCOPED_TRACE(item);
        const json shown =
            json::parse(network
                            .runInClient(std::string(QV_CORBEL_PROGRAM) +
                                         " --wait 300 show --json " + item + " 2>/dev/null")
                            .output)[item];
        const json served = json::parse(api.get("/api/v1/clocks/" + item)->body)["values"];
        EXPECT_GE(shown.size(), 40u);
        for (const auto& [name, entry] : shown.items()) {
            const bool counter = name.starts_with("rx") || name.starts_with("tx");
            if (!kChanging.contains(name) && !counter) {
                EXPECT_EQ(served[name], entry) << name;
            }
        }
    }

    // Without the token nothing reaches the clock; with it the clock takes the value.
    const std::string settings = "/api/v1/clocks/" + kPtpd + "/settings";
    const std::string body = R"({"priority1": 60})";
    EXPECT_EQ(
        requestsSentDuring(network, [&] { EXPECT_EQ(api.post(settings, body)->status, 401); }), "");
    const qvtest::HttpClient::Headers bearer = {{"Authorization", "Bearer " + kToken}};
    EXPECT_NE(requestsSentDuring(network,
                                 [&] {
                                     const auto written = api.post(settings, body, bearer);
                                     EXPECT_EQ(written->status, 200) << written->body;
                                 }),
              "");
    EXPECT_EQ(json::parse(api.get("/api/v1/clocks/" + kPtpd)->body)["values"]["priority1"]["value"],
              60);

    // A real Prometheus scraping every second has a series of the offset of each clock.
    const auto prometheus = qvtest::startPrometheus(network.clientNamespace(), folder);
    qvtest::HttpClient query("127.0.0.1", 9090);
    const json series = query.awaitJson(
        "/api/v1/query?query=ptp_offset_from_master_seconds",
        [](const json& answer) { return answer["data"]["result"].size() == 2; },
        40s)["data"]["result"];
    ASSERT_EQ(series.size(), 2u) << series;
    std::set<std::string> items = {series[0]["metric"]["item"], series[1]["metric"]["item"]};
    EXPECT_EQ(items, (std::set<std::string>{kPtp4l, kPtpd}));
    prometheus->stop();
    // ptp4l refused TIME, UTC_PROPERTIES and (over the network) PORT_PROPERTIES_NP once, ptpd
    // linuxptp's five ids once, and neither was asked for them again.
    EXPECT_NE(
        api.get("/metrics")->body.find("corbel_exchanges_failed_total{reason=\"refused\"} 8\n"),
        std::string::npos);

    EXPECT_EQ(serve.stop(), 0);  // SIGTERM ends it cleanly
    std::filesystem::remove_all(folder);
}

// The value of the first sample of `series` ("name{...labels...}") in a metrics text.
std::optional<double> sampleOf(const std::string& metrics, const std::string& series) {
    const std::size_t at = metrics.find("\n" + series);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    const std::size_t end = metrics.find('\n', at + 1);
    return std::stod(metrics.substr(metrics.rfind(' ', end) + 1, end));
}

// A slave's received Sync counter rises, as Prometheus's rate() of what it scraped shows;
// linuxptp's gauges are there for it.
TEST(ServeOnRealClocks, CountsTheSyncASlaveReceivesForPrometheus) {
    QV_REQUIRE_TEST_NETWORK("ptp4l", "prometheus");
    TestNetwork network({"ptp4l:domain=0:prio1=60:mac=02:11:22:33:44:55",
                         "ptp4l:domain=0:prio1=200:role=slave:mac=02:11:22:33:44:66"});
    ASSERT_TRUE(network.isUp()) << network.failure();
    const std::filesystem::path folder = "/tmp/qv-serve-" + network.prefix();
    std::filesystem::create_directories(folder);
    const std::vector<std::string> inClient = {"ip", "netns", "exec", network.clientNamespace()};
    auto command = inClient;
    command.insert(command.end(), {QV_CORBEL_PROGRAM, "--wait", "300", "serve", "--read-only"});
    qvtest::ChildProcess serve(command, folder / "serve.log");
    qvtest::NetworkNamespaceEntry inClientNamespace(network.clientNamespace());
    ASSERT_TRUE(inClientNamespace.entered()) << inClientNamespace.failure();
    qvtest::HttpClient api("127.0.0.1", 8588);
    const std::string labels =
        R"({item="02-11-22-FF-FE-33-44-66:1",clock_identity="02-11-22-FF-FE-33-44-66",domain="0",transport="udp4")";
    const auto prometheus = qvtest::startPrometheus(network.clientNamespace(), folder);
    qvtest::HttpClient query("127.0.0.1", 9090);
    // The series that `expression` keeps: the slave's alone, once its servo sees the
    // grandmaster and the Sync it receives rise.
    const auto slaveAlone = [&](const std::string& expression) {
        const json found = query.awaitJson(
            "/api/v1/query?query=" + expression,
            [](const json& answer) { return answer["data"]["result"].size() == 1; }, 40s);
        return found["data"]["result"].size() == 1 &&
               found["data"]["result"][0]["metric"]["item"] == "02-11-22-FF-FE-33-44-66:1";
    };
    EXPECT_TRUE(slaveAlone("ptp_gm_present%3D%3D1"));
    EXPECT_TRUE(
        slaveAlone("rate(ptp_port_messages_received_total%7Btype%3D%22sync%22%7D%5B10s%5D)%3E0"));
    const std::string metrics = api.get("/metrics")->body;
    EXPECT_TRUE(sampleOf(metrics, "ptp_master_offset_seconds" + labels + "}")) << metrics;
    EXPECT_TRUE(sampleOf(metrics, "ptp_as_capable" + labels + "}")) << metrics;
    prometheus->stop();
    EXPECT_EQ(serve.stop(), 0);
    std::filesystem::remove_all(folder);
}

// The clocks of /api/v1/clocks by item.
std::map<std::string, json> clocksByItem(qvtest::HttpClient& api) {
    const auto answer = api.get("/api/v1/clocks");
    std::map<std::string, json> clocks;
    const json list = answer && answer->status == 200 ? json::parse(answer->body) : json();
    if (list.contains("clocks")) {
        for (const json& clock : list["clocks"]) {
            clocks[clock["item"]] = clock;
        }
    }
    return clocks;
}

// Polls the clocks until `done` holds for them, for at most `limit`.
bool awaitClocks(qvtest::HttpClient& api,
                 const std::function<bool(std::map<std::string, json>&)>& done,
                 std::chrono::seconds limit) {
    for (auto until = std::chrono::steady_clock::now() + limit;
         std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(200ms)) {
        auto clocks = clocksByItem(api);
        if (done(clocks)) {
            return true;
        }
    }
    return false;
}

// Two of four clocks frozen (SIGSTOP): the other two are read on, a write to a frozen one
// is unknown (504) and holds up no read, and both are present again soon after SIGCONT,
// the written one with a readBack event of what it applied.
TEST(ServeOnRealClocks, FrozenClocksHoldUpNoOtherAndAreSeenAgainWhenTheyGoOn) {
    QV_REQUIRE_TEST_NETWORK("ptp4l", "ptpd");
    TestNetwork network(
        {"ptp4l:domain=0:mac=02:11:22:33:44:55", "ptp4l:domain=1:mac=02:11:22:33:44:66",
         "ptpd:domain=2:prio1=90:mac=02:11:22:33:44:77", "ptp4l:domain=3:mac=02:11:22:33:44:88"});
    ASSERT_TRUE(network.isUp()) << network.failure();
    ASSERT_EQ(network.processIds().size(), 4u);
    const std::filesystem::path folder = "/tmp/qv-serve-" + network.prefix();
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "token") << kToken << "\n";
    qvtest::ChildProcess serve(
        {"ip", "netns", "exec", network.clientNamespace(), QV_CORBEL_PROGRAM, "--wait", "300",
         "serve", "--token-file", (folder / "token").string()},
        folder / "serve.log");
    qvtest::NetworkNamespaceEntry inClientNamespace(network.clientNamespace());
    ASSERT_TRUE(inClientNamespace.entered()) << inClientNamespace.failure();
    qvtest::HttpClient api("127.0.0.1", 8588);
    const std::string frozen = "02-11-22-FF-FE-33-44-66:1";
    const std::vector<std::string> awake = {kPtp4l, "02-11-22-FF-FE-33-44-88:1"};
    ASSERT_TRUE(awaitClocks(
        api,
        [](auto& clocks) {
            return clocks.size() == 4 && std::ranges::all_of(clocks, [](const auto& clock) {
                       return clock.second["present"] == true;
                   });
        },
        60s))
        << [&] {
               std::string said;
               for (auto& [item, clock] : clocksByItem(api)) {
                   said +=
                       item + " " + clock["present"].dump() + " " + clock["lastRead"].dump() + "\n";
               }
               return said;
           }();
    for (const int pid : {network.processIds()[1], network.processIds()[2]}) {
        ::kill(pid, SIGSTOP);
    }
    EXPECT_TRUE(awaitClocks(
        api, [&](auto& clocks) { return !clocks[frozen]["present"] && !clocks[kPtpd]["present"]; },
        30s));

    // A write to a frozen clock: no answer, so unknown; the awake clocks are read meanwhile.
    int status = 0;
    std::string body;
    std::thread writer([&] {
        qvtest::HttpClient client("127.0.0.1", 8588, 60s);
        const auto written = client.post("/api/v1/clocks/" + kPtpd + "/settings",
                                         R"({"priority1": 77, "priority2": 66})",
                                         {{"Authorization", "Bearer " + kToken}});
        status = written ? written->status : 0;
        body = written ? written->body : "";
    });
    std::map<std::string, std::set<std::string>> reads;  // the last-read times seen
    EXPECT_TRUE(awaitClocks(
        api,
        [&](auto& clocks) {
            for (const std::string& item : awake) {
                reads[item].insert(clocks[item]["lastRead"].dump());
            }
            return reads[awake[0]].size() >= 4 && reads[awake[1]].size() >= 4;
        },
        60s));
    writer.join();
    EXPECT_EQ(status, 504) << body;
    EXPECT_EQ(json::parse(body, nullptr, false)["error"], "unknown");

    for (const int pid : {network.processIds()[1], network.processIds()[2]}) {
        ::kill(pid, SIGCONT);
    }
    EXPECT_TRUE(awaitClocks(
        api, [&](auto& clocks) { return clocks[frozen]["present"] && clocks[kPtpd]["present"]; },
        30s));
    const json events = api.awaitJson(
        "/api/v1/events?since=0",
        [](const json& answer) {
            return std::ranges::any_of(
                answer["events"], [](const json& event) { return event["kind"] == "readBack"; });
        },
        30s)["events"];
    const auto readBack =
        std::ranges::find_if(events, [](const json& event) { return event["kind"] == "readBack"; });
    ASSERT_NE(readBack, events.end()) << events;
    EXPECT_EQ((*readBack)["item"], kPtpd);
    EXPECT_EQ((*readBack)["detail"]["priority1"], 77) << *readBack;
    EXPECT_EQ(serve.stop(), 0);
    std::filesystem::remove_all(folder);
}

}  // namespace
