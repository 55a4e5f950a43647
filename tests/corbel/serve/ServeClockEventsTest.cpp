#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "tests/corbel/serve/ChildProcess.h"
#include "tests/corbel/serve/HttpClient.h"
#include "tests/support/NetworkNamespaceEntry.h"
#include "tests/support/NetworkTestGuard.h"
#include "tests/support/TestNetwork.h"

// corbel serve reading a local ptp4l through its UNIX socket learns of the ptp4l's port
// state changes from the ptp4l itself, not at the next read of its schedule.

namespace {

using nlohmann::json;
using namespace std::chrono_literals;

const std::string kSlave = "02-11-22-FF-FE-33-45-02:1";

// The value at `pointer` in an answer, null where it has none (any answer may be an error).
json at(const json& answer, const char* pointer) {
    const json::json_pointer path(pointer);
    return answer.is_object() && answer.contains(path) ? answer.at(path) : json();
}

// The slave is read every 60 s; once read, its master freezes. The slave's port goes to
// LISTENING a few announce intervals later, and the event must come within 30 s: long
// before the next read of its schedule, so only the clock's own notification can bring it.
TEST(ServeClockEvents, APortStateChangeOfALocalPtp4lIsAnEventBeforeTheNextScheduledRead) {
    QV_REQUIRE_TEST_NETWORK("ptp4l");
    qvtest::TestNetwork network({"ptp4l:role=master:prio1=100:mac=02:11:22:33:45:01",
                                 "ptp4l:role=slave:mac=02:11:22:33:45:02"});
    ASSERT_TRUE(network.isUp()) << network.failure();
    const std::filesystem::path folder = "/tmp/qv-serve-events-" + network.prefix();
    std::filesystem::create_directories(folder);
    qvtest::ChildProcess serve({"ip", "netns", "exec", network.clientNamespace(), QV_CORBEL_PROGRAM,
                                "--wait", "300", "--uds", network.clocks()[1].uds, "serve",
                                "--read-only", "--interval", "60", "--rediscover", "600"},
                               folder / "serve.log");
    qvtest::NetworkNamespaceEntry inClientNamespace(network.clientNamespace());
    ASSERT_TRUE(inClientNamespace.entered()) << inClientNamespace.failure();
    qvtest::HttpClient api("127.0.0.1", 8588);
    // Following its master (UNCALIBRATED: ptp4l's clock runs free here), perhaps only
    // after the first read, which then also learns of it from the notification.
    const json following = api.awaitJson(
        "/api/v1/clocks/" + kSlave,
        [](const json& clock) {
            const json state = at(clock, "/values/portState/word");
            return state == "UNCALIBRATED" || state == "SLAVE";
        },
        40s);
    ASSERT_TRUE(at(following, "/lastRead").is_string()) << following;
    ASSERT_NE(at(following, "/values/portState/word"), "LISTENING") << following;

    ::kill(network.processIds()[0], SIGSTOP);
    const auto listening = [](const json& event) {
        return at(event, "/item") == kSlave && at(event, "/kind") == "portState" &&
               at(event, "/detail/to") == "LISTENING";
    };
    const json events = api.awaitJson(
        "/api/v1/events?since=0",
        [&](const json& answer) { return std::ranges::any_of(at(answer, "/events"), listening); },
        30s);
    ::kill(network.processIds()[0], SIGCONT);
    EXPECT_TRUE(std::ranges::any_of(at(events, "/events"), listening)) << events;
    EXPECT_EQ(serve.stop(), 0);
    std::filesystem::remove_all(folder);
}

}  // namespace
