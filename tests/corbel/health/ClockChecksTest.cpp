/*
 * Drives corbel::evaluate with hand-made observations of one port at stated times and against
 * tight bounds, then checks the verdict of one named check on that port. Checks that depend on
 * time get the earlier Evaluation as before, so evaluate can compare a state or counter with that
 * read. Without an earlier read, these checks give ok or no result. The last test shows how
 * ClockObservation::of turns a reading's linuxptp tags into the status those checks use.
 */
#include <gtest/gtest.h>

#include "corbel/ValueWords.h"
#include "tests/corbel/health/HealthReadings.h"

// The checks of one clock port at the edges of their bounds, from readings made by hand.

namespace {

using namespace healthtest;
using corbel::ClockObservation;
using corbel::Evaluation;
using corbel::Verdict;

// Only the offset and path-delay bounds are set here; the tests below also rely on the defaults
// noted at the return, 4 steps and 30 s.
corbel::Thresholds tight() {
    corbel::Thresholds thresholds;
    thresholds.warnOffsetNs = 1000;
    thresholds.critOffsetNs = 10000;
    thresholds.warnDelayNs = 2000;
    thresholds.critDelayNs = 20000;
    return thresholds;  // max steps 4, state bound 30 s
}

// Wraps the one clock in an observation at the given second; a null before makes it a first read.
Evaluation judge(const ClockObservation& clock, double seconds = 0,
                 const Evaluation* before = nullptr) {
    return corbel::evaluate({at(seconds), {clock}, false}, tight(), before);
}

// A value equal to its bound keeps the lower verdict. Offset is judged by size, so -10000 ns only
// warns while -10001 ns is critical, and 5 steps pass the 4 allowed.
TEST(ClockChecks, ABoundIsPassedOnlyBeyondIt) {
    const struct {
        kxSysAttributeTagID tag;
        const char* check;
        corbel::PropertyValue value;
        Verdict expected;
    } cases[] = {
        {kxQvOffsetFromMaster, "offset", 1000.0, Verdict::ok},
        {kxQvOffsetFromMaster, "offset", 1001.0, Verdict::warning},
        {kxQvOffsetFromMaster, "offset", -10000.0, Verdict::warning},
        {kxQvOffsetFromMaster, "offset", 10001.0, Verdict::critical},
        {kxQvOffsetFromMaster, "offset", -10001.0, Verdict::critical},
        {kxQvMeanPathDelay, "path-delay", 2000.0, Verdict::ok},
        {kxQvMeanPathDelay, "path-delay", 2001.0, Verdict::warning},
        {kxQvMeanPathDelay, "path-delay", 20000.0, Verdict::warning},
        {kxQvMeanPathDelay, "path-delay", 20001.0, Verdict::critical},
        {kxQvStepsRemoved, "steps-removed", 4u, Verdict::ok},
        {kxQvStepsRemoved, "steps-removed", 5u, Verdict::warning},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(test.check) + " " + corbel::valueText(test.tag, test.value));
        // Each row uses a fresh port with one value replaced, so only the check under test
        // changes.
        ClockObservation clock = port(1, kSlave, 2, 2);
        clock.values[test.tag] = test.value;
        const Evaluation evaluation = judge(clock);
        const auto* result = resultOf(evaluation, test.check, portOf(1));
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->verdict, test.expected) << result->message;
    }
}

// FAULTY and DISABLED are critical on the first read. A transient state warns only when the read
// before showed the same state and more than 30 s have passed: 30 s is ok and 30.001 s warns. A
// port that was SLAVE and is now UNCALIBRATED at 31 s is ok, because it entered that state since
// the last read.
TEST(ClockChecks, FaultyOrDisabledAtOnceTransientStatesOnlyAfterTheirBound) {
    const struct {
        std::uint32_t before;  // the state at 0 s; 0: no read before
        std::uint32_t now;
        double seconds;
        Verdict expected;
    } cases[] = {
        {0, kFaulty, 0, Verdict::critical},
        {0, kDisabled, 0, Verdict::critical},
        {0, kListening, 0, Verdict::ok},  // one read cannot tell for how long
        {kListening, kListening, 30, Verdict::ok},
        {kListening, kListening, 30.001, Verdict::warning},
        {kUncalibrated, kUncalibrated, 31, Verdict::warning},
        {kSlave, kUncalibrated, 31, Verdict::ok},  // entered it since the read before
        {kSlave, kSlave, 1000, Verdict::ok},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::to_string(test.before) + " -> " + std::to_string(test.now) + " at " +
                     std::to_string(test.seconds));
        // The first read is always made at 0 s, but it is passed on only when the row has a state
        // before it.
        const Evaluation first = judge(port(1, test.before, 2, 2));
        const Evaluation now =
            judge(port(1, test.now, 2, 2), test.seconds, test.before != 0 ? &first : nullptr);
        EXPECT_EQ(resultOf(now, "port-state", portOf(1))->verdict, test.expected);
    }
}

// A silent clock yields the single result answers, and that result alone makes the status
// critical. A missing value with a reason gives unknown, and the message holds the tag's name and
// that reason.
TEST(ClockChecks, ASilentClockIsCriticalAndAValueNotReadIsUnknown) {
    ClockObservation silent = port(1, kSlave, 2, 2);
    silent.silence = "no answer from the clock";
    const Evaluation quiet = judge(silent);
    ASSERT_EQ(quiet.results.size(), 1u);
    EXPECT_EQ(quiet.results[0].check, "answers");
    EXPECT_EQ(quiet.status(), Verdict::critical);

    ClockObservation partial = port(1, kSlave, 2, 2);
    partial.values.erase(kxQvOffsetFromMaster);
    partial.unread[kxQvOffsetFromMaster] = "not supported by this clock";
    const Evaluation evaluation = judge(partial);
    const auto* offset = resultOf(evaluation, "offset", portOf(1));
    EXPECT_EQ(offset->verdict, Verdict::unknown);
    EXPECT_EQ(offset->message, "offsetFromMaster was not read (not supported by this clock)");
}

// grandmaster-present has no result unless linuxptp data was set. When that data says there is no
// grandmaster, a slave port is critical, while the port that is its own grandmaster is ok.
TEST(ClockChecks, LinuxptpDataIsJudgedWhereTheClockGivesIt) {
    EXPECT_EQ(resultOf(judge(port(1, kSlave, 2, 2)), "grandmaster-present", portOf(1)), nullptr);
    ClockObservation follower = port(1, kSlave, 2, 2);
    follower.linuxptp.grandmasterPresent = false;
    EXPECT_EQ(resultOf(judge(follower), "grandmaster-present", portOf(1))->verdict,
              Verdict::critical);
    ClockObservation own = port(1, kMaster, 1, 1);
    own.linuxptp.grandmasterPresent = false;  // what linuxptp says on the grandmaster itself
    EXPECT_EQ(resultOf(judge(own), "grandmaster-present", portOf(1))->verdict, Verdict::ok);

    // Counters judged from the second read on, within 3 Sync intervals (1 s) and the announce
    // receipt timeout (3 x 2 s), on a port that follows a master.
    const struct {
        const char* check;
        std::uint32_t state;
        std::uint64_t count;  // 10 in the read before, at 0 s
        double seconds;
        std::optional<Verdict> expected;
    } cases[] = {
        {"sync-received", kSlave, 10, 3, Verdict::ok},
        {"sync-received", kSlave, 10, 3.001, Verdict::critical},
        {"sync-received", kSlave, 11, 100, Verdict::ok},
        {"sync-received", kMaster, 10, 100, std::nullopt},
        {"announce-received", kSlave, 10, 6, Verdict::ok},
        {"announce-received", kUncalibrated, 10, 6.001, Verdict::warning},
    };
    // An unchanged sync count is ok up to 3 s and critical after that, and a count that rose is ok
    // even at 100 s. Announce allows 6 s and then only warns on an uncalibrated port.
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(test.check) + " " + std::to_string(test.seconds));
        ClockObservation clock = port(1, test.state, 2, 2);
        // The first read sets both counters to 10 and cannot judge them, because it has nothing to
        // compare with.
        clock.linuxptp.syncReceived = clock.linuxptp.announceReceived = 10;
        const Evaluation first = judge(clock);
        EXPECT_EQ(resultOf(first, test.check, portOf(1)), nullptr);
        clock.linuxptp.syncReceived = clock.linuxptp.announceReceived = test.count;
        const Evaluation second = judge(clock, test.seconds, &first);
        const auto* result = resultOf(second, test.check, portOf(1));
        // A row without an expected verdict, such as the master port, must produce no result for
        // that check.
        ASSERT_EQ(result != nullptr, test.expected.has_value());
        if (result != nullptr) {
            EXPECT_EQ(result->verdict, *test.expected) << result->message;
        }
    }
}

}  // namespace

namespace {

// A read's linuxptp values become the observation's linuxptp status; a clock without them
// leaves it empty, so that its checks are skipped.
TEST(ClockChecks, LinuxptpStatusComesFromTheReadValues) {
    // A reading with no values leaves grandmasterPresent false. The counts given as 7.0 and 3.0
    // become the counters 7 and 3.
    corbel::ItemReading reading{"02-11-22-FF-FE-33-44-66:1", std::nullopt, {}, {}};
    EXPECT_FALSE(ClockObservation::of(reading).linuxptp.grandmasterPresent);
    reading.values = {{kxQvGmPresent, true}, {kxQvRxSync, 7.0}, {kxQvRxAnnounce, 3.0}};
    const corbel::LinuxptpStatus status = ClockObservation::of(reading).linuxptp;
    EXPECT_EQ(status.grandmasterPresent, true);
    EXPECT_EQ(status.syncReceived, 7U);
    EXPECT_EQ(status.announceReceived, 3U);
}

}  // namespace
