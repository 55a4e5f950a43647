/*
 * Drives HealthWatch::judge by hand over the FakeService state. publish() puts a grandmaster and
 * its follower into a fresh Snapshot, and judge() reads it at a given wall time. The test then
 * reads /api/v1/health through the fake Api and the health events from the state's event log. The
 * checks must come sorted from critical to ok, and ?worst= must keep the graver ones with
 * unchanged counts. Each change to critical must be logged once, however many rounds see it.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "corbel/serve/HealthWatch.h"
#include "tests/corbel/serve/FakeService.h"

// The health checks in corbel serve: a grandmaster that vanishes, as /api/v1/health and the
// events tell it (its metric is shown against real clocks and Prometheus).

namespace {

using namespace corbel;
using nlohmann::json;

const WallTime kNoon{std::chrono::seconds(1796558400)};
const std::string kMaster = "02-11-22-FF-FE-33-44-55";
const std::string kSlave = "02-11-22-FF-FE-33-44-66";

// A port of clock `identity` in domain 0 that follows `parent`. Steps removed is 0 only for
// kMaster, so this one builder makes both the grandmaster and a follower, and every port names
// kMaster as its grandmaster.
ClockStatus port(const std::string& identity, int state, const std::string& parent, bool present) {
    ClockStatus clock;
    clock.item = identity + ":1";
    clock.clockIdentity = identity;
    clock.present = present;
    clock.lastRead = kNoon;
    clock.values = {{kxQvDomainNumber, 0u},
                    {kxQvPortState, state},
                    {kxQvParentPortIdentity, parent + ":1"},
                    {kxQvGrandmasterIdentity, kMaster},
                    {kxQvStepsRemoved, identity == kMaster ? 0u : 1u},
                    {kxQvOffsetFromMaster, 0.0},
                    {kxQvMeanPathDelay, 0.0},
                    {kxQvGrandmasterClockClass, 6u}};
    return clock;
}

void publish(ServiceState& state, bool masterPresent, int slaveState) {
    auto snapshot = std::make_shared<Snapshot>();
    snapshot->discovery = DiscoveryStatus{kNoon, 1.0, 2};
    snapshot->clocks = {port(kMaster, 6, kMaster, masterPresent),
                        port(kSlave, slaveState, kMaster, true)};
    state.publish(std::move(snapshot));
}

// Collects the events of kind "health" from the state's log, read from 0, as small JSON objects so
// the test can count and print them.
std::vector<json> healthEventsOf(ServiceState& state) {
    std::uint64_t last = 0;
    std::vector<json> events;
    for (const Event& event : state.events().after(0, last)) {
        if (event.kind == "health") {
            events.push_back(json{{"item", event.item},
                                  {"check", event.detail["check"]},
                                  {"after", event.detail["after"]},
                                  {"message", event.message}});
        }
    }
    return events;
}
// Orders verdicts from the gravest: critical 0, warning 1, unknown 2, and 3 for ok or any other
// word. This is the order the checks must be listed in and the scale of the worst= cuts below.
int rank(const json& check) {
    const std::string verdict = check["verdict"];
    return verdict == "critical" ? 0 : verdict == "warning" ? 1 : verdict == "unknown" ? 2 : 3;
}

TEST(ServeHealth, JudgesEveryRoundReportsTheWorstFirstAndEachChangeOnce) {
    qvtest::FakeService service;
    // A snapshot is already published, but before any judge() there is no health to serve, so the
    // answer is 503.
    EXPECT_EQ(service.get("/api/v1/health").status, 503);
    HealthWatch watch(service.state, {}, std::chrono::seconds(1));
    publish(service.state, true, 9);
    watch.judge(kNoon, std::chrono::steady_clock::now());
    const json healthy = json::parse(service.get("/api/v1/health").body);
    EXPECT_EQ(healthy["status"], "ok") << healthy.dump(1);
    // kNoon, the wall time given to judge(), written with milliseconds.
    EXPECT_EQ(healthy["time"], "2026-12-06T12:00:00.000Z");
    EXPECT_TRUE(healthEventsOf(service.state).empty());

    // The grandmaster stops answering; its follower is left LISTENING.
    publish(service.state, false, 4);
    // Three rounds see the same failing snapshot one second apart. The event counts below then
    // show that a fault that lasts is logged once, not once per round.
    for (int round = 0; round < 3; ++round) {
        watch.judge(kNoon + std::chrono::seconds(1 + round), std::chrono::steady_clock::now());
    }
    const json failed = json::parse(service.get("/api/v1/health").body);
    EXPECT_EQ(failed["status"], "critical");
    const json& checks = failed["checks"];
    ASSERT_GE(checks.size(), 3U);
    // No check may be followed by a graver one, so the list runs from worst to best.
    for (std::size_t i = 1; i < checks.size(); ++i) {
        EXPECT_LE(rank(checks[i - 1]), rank(checks[i])) << checks.dump(1);
    }
    EXPECT_EQ(checks[0]["verdict"], "critical");
    // ?worst= keeps the checks as grave as asked or graver, and all the counts.
    const struct {
        std::string worst;
        int status, rank;
    } cuts[] = {{"critical", 200, 0}, {"WARNING", 200, 1}, {"unknown", 200, 2},
                {"ok", 200, 3},       {"", 400, 0},        {"2", 400, 0}};
    for (const auto& cut : cuts) {
        const auto answer = service.get("/api/v1/health?worst=" + cut.worst);
        ASSERT_EQ(answer.status, cut.status) << cut.worst << answer.body;
        json expected = json::array();
        std::ranges::copy_if(checks, std::back_inserter(expected),
                             [&](const json& check) { return rank(check) <= cut.rank; });
        // A 200 answer must hold exactly the checks whose rank is at or below the cut, in the same
        // order, and the same counts as the unfiltered answer.
        const json some = cut.status == 200 ? json::parse(answer.body) : json();
        EXPECT_TRUE(cut.status != 200 ||
                    (some["checks"] == expected && some["counts"] == failed["counts"]))
            << cut.worst;
    }

    const auto events = healthEventsOf(service.state);
    const auto count = [&events](const std::string& check, const std::string& item) {
        return std::ranges::count_if(events, [&](const json& event) {
            return event["check"] == check && event["item"] == item && event["after"] == "critical";
        });
    };
    EXPECT_EQ(count("grandmaster-count", "domain 0"), 1) << json(events).dump(1);
    EXPECT_EQ(count("answers", kMaster + ":1"), 1) << json(events).dump(1);
    for (const json& event : events) {
        // Each health message must start with its item and ": ".
        EXPECT_TRUE(std::string(event["message"]).starts_with(std::string(event["item"]) + ": "))
            << event;
    }
}

}  // namespace
