/*
 * Feeds hand-made observations of one domain's clocks through corbel::evaluate and checks the
 * verdicts of the domain-wide checks: grandmaster count, grandmaster identity and class, parents
 * that answer, parent loops, UTC offset and leap flags. Each case builds its clocks with
 * healthtest's port helper and evaluates them with default thresholds unless the case sets its
 * own. Results are looked up by check name for the item "domain 0". A missing result becomes
 * std::nullopt, so a case can require that a check produced nothing. One test passes the previous
 * evaluation back in so that a change of verdict comes out as an event.
 */
#include <gtest/gtest.h>

#include "tests/corbel/health/HealthReadings.h"

// The checks of a domain from the clocks that answered in it, made by hand.

namespace {

using namespace healthtest;
using corbel::ClockObservation;
using corbel::Evaluation;
using corbel::Verdict;

// Builds a single round taken at time zero. Passing an earlier evaluation as `before` lets
// evaluate report the verdict changes between the two rounds.
Evaluation judgeDomain(const std::vector<ClockObservation>& clocks,
                       const corbel::Thresholds& thresholds = {},
                       const Evaluation* before = nullptr) {
    return corbel::evaluate({at(0), clocks, true}, thresholds, before);
}

// Only results whose item is exactly "domain 0" count, so every clock in these cases must stay in
// domain 0.
std::optional<Verdict> verdictOf(const Evaluation& evaluation, const char* check) {
    const auto* result = resultOf(evaluation, check, "domain 0");
    return result != nullptr ? std::optional(result->verdict) : std::nullopt;
}

TEST(DomainChecks, OneGrandmasterThatEveryClockFollowsWithoutLoopsOrSilentParents) {
    const auto ok = Verdict::ok, critical = Verdict::critical, warning = Verdict::warning;
    const struct {
        const char* name;
        std::vector<ClockObservation> clocks;
        // One expected verdict per check, or nullopt where that check must give no result. In both
        // cases whose count is critical, the grandmaster check is expected to be absent.
        std::optional<Verdict> count, grandmaster, parents, loop;
        // An empty string passes for any message, because find of an empty string returns 0.
        std::string said;  // in the message of the first check that is not ok
    } cases[] = {
        {"none: every clock idle",
         {port(1, kListening, 1, 1), port(2, kListening, 2, 2)},
         critical,
         std::nullopt,
         ok,
         ok,
         "no grandmaster in domain 0"},
        {"one, followed",
         {port(1, kMaster, 1, 1), port(2, kSlave, 1, 1), port(3, kListening, 3, 3)},
         ok,
         ok,
         ok,
         ok,
         ""},
        {"one that does not answer management",
         {port(2, kSlave, 1, 1), port(3, kSlave, 1, 1)},
         ok,
         ok,
         warning,
         ok,
         portOf(2) + " follows " + portOf(1) + "; " + portOf(3)},
        {"two",
         {port(1, kMaster, 1, 1), port(2, kMaster, 2, 2), port(3, kSlave, 1, 1)},
         critical,
         std::nullopt,
         ok,
         ok,
         "2 grandmasters in domain 0: " + clockId(1) + ", " + clockId(2)},
        {"a follower of a vanished grandmaster",
         {port(1, kMaster, 1, 1), port(2, kSlave, 1, 1), port(3, kSlave, 4, 4)},
         ok,
         critical,
         warning,
         ok,
         portOf(3) + " reports grandmaster " + clockId(4)},
        {"a loop",
         {port(1, kMaster, 1, 1), port(2, kSlave, 3, 1), port(3, kSlave, 2, 1)},
         ok,
         ok,
         ok,
         critical,
         portOf(2) + ", " + portOf(3) + " follow each other in a loop"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const Evaluation evaluation = judgeDomain(test.clocks);
        EXPECT_EQ(verdictOf(evaluation, "grandmaster-count"), test.count);
        EXPECT_EQ(verdictOf(evaluation, "grandmaster"), test.grandmaster);
        EXPECT_EQ(verdictOf(evaluation, "parent-answers"), test.parents);
        EXPECT_EQ(verdictOf(evaluation, "parent-loop"), test.loop);
        // Only the first result that is not ok is searched for `said`, and the break stops there.
        // A case whose verdicts are all ok never tests `said`.
        for (const corbel::CheckResult& result : evaluation.results) {
            if (result.verdict != Verdict::ok) {
                EXPECT_NE(result.message.find(test.said), std::string::npos) << result.message;
                break;
            }
        }
    }
    // Another domain's master is no second grandmaster.
    EXPECT_EQ(verdictOf(judgeDomain({port(1, kMaster, 1, 1), port(2, kMaster, 2, 2, 1)}),
                        "grandmaster-count"),
              Verdict::ok);
}

TEST(DomainChecks, TheGrandmastersClassSaysLockedHoldoverOrFreeRunning) {
    const auto ok = Verdict::ok, warning = Verdict::warning, critical = Verdict::critical;
    const struct {
        std::uint32_t clockClass;
        // freeRunning is the verdict set in the thresholds. In the table, class 248 follows it (ok
        // under the default, critical when raised), while no other class changes with it.
        Verdict freeRunning, expected;
    } cases[] = {
        {6, ok, ok},         {7, ok, warning}, {135, ok, warning},        {52, ok, critical},
        {140, ok, critical}, {248, ok, ok},    {248, critical, critical}, {255, ok, critical},
        {128, ok, ok},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.clockClass);
        corbel::Thresholds thresholds;
        thresholds.freeRunning = test.freeRunning;
        // port() gives every clock class 248, so this override is the class the check reads from
        // the answering master.
        ClockObservation grandmaster = port(1, kMaster, 1, 1);
        grandmaster.values[kxQvClockClass] = test.clockClass;
        EXPECT_EQ(verdictOf(judgeDomain({grandmaster}, thresholds), "grandmaster-class"),
                  test.expected);
    }
    // From its followers when it does not answer; a change of class is an event.
    ClockObservation follower = port(2, kSlave, 1, 1);
    // Only the follower answers, so the check uses the grandmaster class that the follower
    // reports: 6 gives ok and 7 gives warning.
    follower.values[kxQvGrandmasterClockClass] = 6u;
    const Evaluation locked = judgeDomain({follower});
    follower.values[kxQvGrandmasterClockClass] = 7u;
    // With `locked` passed as the earlier round, exactly one change may appear, so no other check
    // may differ between the two rounds.
    const Evaluation holdover = judgeDomain({follower}, {}, &locked);
    ASSERT_EQ(holdover.changes.size(), 1u);
    const corbel::CheckChange& change = holdover.changes[0];
    EXPECT_EQ(change.check + " " + change.item, "grandmaster-class domain 0");
    EXPECT_EQ(change.before, Verdict::ok);
    EXPECT_EQ(change.after, Verdict::warning);
    EXPECT_EQ(change.valueBefore + " -> " + change.valueAfter,
              "6 (locked to a primary reference) -> 7 (holdover, within its limits)");
}

TEST(DomainChecks, UtcOffsetAndLeapFlagsAgreeAcrossTheClocks) {
    // Clock 1 is the master and the others follow it, all with grandmaster 1. leap59 is always
    // false, so only the offset, its validity and leap61 vary.
    const auto timed = [](int number, std::uint32_t offset, bool valid, bool leap61) {
        ClockObservation clock = port(number, number == 1 ? kMaster : kSlave, 1, 1);
        clock.values[kxQvCurrentUtcOffset] = offset;
        clock.values[kxQvCurrentUtcOffsetValid] = valid;
        clock.values[kxQvLeap59] = false;
        clock.values[kxQvLeap61] = leap61;
        return clock;
    };
    const struct {
        std::vector<ClockObservation> clocks;
        std::optional<Verdict> offset, leap;
    } cases[] = {
        {{timed(1, 37, true, false), timed(2, 37, true, false)}, Verdict::ok, Verdict::ok},
        {{timed(1, 37, true, false), timed(2, 36, true, true)},
         Verdict::critical,
         Verdict::warning},
        {{timed(1, 37, true, false), timed(2, 36, false, false)}, std::nullopt, Verdict::ok},
        {{timed(1, 37, true, false), port(2, kSlave, 1, 1)}, std::nullopt, std::nullopt},
    };
    // Offsets that differ while both are marked valid give critical, and leap61 set on one clock
    // only gives a warning. An offset marked invalid leaves utc-offset without a result, and a
    // clock lacking these values leaves both checks without one.
    for (const auto& test : cases) {
        const Evaluation evaluation = judgeDomain(test.clocks);
        EXPECT_EQ(verdictOf(evaluation, "utc-offset"), test.offset);
        EXPECT_EQ(verdictOf(evaluation, "leap-flags"), test.leap);
    }
}

}  // namespace
