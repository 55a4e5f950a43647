#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "corbel/ReadGroups.h"
#include "corbel/TagCatalog.h"
#include "corbel/serve/ApiJson.h"
#include "corbel/serve/CounterTotal.h"
#include "corbel/serve/MetricsText.h"
#include "corbel/serve/PollSchedule.h"
#include "corbel/serve/Poller.h"

// The poller against clocks that a test scripts: what it notes as events, keeps as history
// and publishes, and that no clock, silent or slow, holds up the others.

namespace {

using namespace corbel;
using namespace std::chrono_literals;
const std::string kA = "02-11-22-FF-FE-33-44-55:1";
const std::string kB = "02-11-22-FF-FE-33-44-66:1";
const std::string kA2 = "02-11-22-FF-FE-33-44-55:2";  // a second port of kA's clock
const std::string kA3 = "02-11-22-FF-FE-33-44-55:3";  // of kA's identity, in domain 1
const PollTiming kFast{20ms, 3600s, 4, 3};

// Each read of a port answers with its `values` (none when `silent`, and without the clock's
// groups when the read skips them); a port may hold its reads or writes until the test lets
// them go.
class FakeClocks final : public ClockSource {
  public:
    struct Port {
        PropertyValues values;
        bool silent = false, holdReads = false, holdWrites = false;
        WriteOutcome outcome;
        std::size_t reads = 0, writes = 0, clockGroupReads = 0;  // begun
    };

    DiscoveryOutcome discover() override { return {items, {}}; }
    ClockReading read(const std::string& item, const std::vector<std::size_t>& skip,
                      bool) override {
        std::unique_lock guard(lock_);
        Port& port = ports_[item];
        ++port.reads;
        const bool skipsClock =
            std::ranges::any_of(skip, [](auto g) { return readGroups()[g].clockWide; });
        port.clockGroupReads += skipsClock ? 0 : 1;
        changed_.notify_all();
        changed_.wait(guard, [&] { return !port.holdReads; });
        ClockReading reading;
        reading.answered = !port.silent;
        reading.values = port.silent ? PropertyValues() : port.values;
        std::erase_if(reading.values, [&](auto& v) { return skipsClock && isClockWide(v.first); });
        if (port.silent) {
            reading.failedExchanges.push_back(FailureCause::of(E_FAIL));
            reading.failedExchanges.back().kind = kxQvFailureKind::noAnswer;
        }
        return reading;
    }
    WriteOutcome write(const std::string& item, const std::vector<Setting>&) override {
        std::unique_lock guard(lock_);
        Port& port = ports_[item];
        ++port.writes;
        changed_.notify_all();
        changed_.wait(guard, [&] { return !port.holdWrites; });
        return port.outcome;
    }

    void change(const std::string& item, const std::function<void(Port&)>& how) {
        const std::lock_guard guard(lock_);
        how(ports_[item]);
        changed_.notify_all();
    }
    // Waits, at most 30 s, until `done` holds.
    bool await(const std::function<bool(std::map<std::string, Port>&)>& done) {
        std::unique_lock guard(lock_);
        return changed_.wait_for(guard, 30s, [&] { return done(ports_); });
    }
    std::size_t reads(const std::string& item) {
        const std::lock_guard guard(lock_);
        return ports_[item].reads;
    }

    std::vector<std::string> items{kA, kB};  // what discovery finds

  private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::map<std::string, Port> ports_;  // guarded by lock_
};

PropertyValues answer(std::int32_t portState, const char* grandmaster) {
    return {{kxQvPortState, portState},
            {kxQvGrandmasterIdentity, std::string(grandmaster)},
            {kxQvOffsetFromMaster, -3.0}};
}

std::vector<std::string> eventsOf(ServiceState& state, const std::string& item) {
    std::uint64_t last = 0;
    std::vector<std::string> seen;
    for (const Event& event : state.events().after(0, last)) {
        if (event.item == item) {
            seen.push_back(event.kind + " " + event.detail.dump());
        }
    }
    return seen;
}

// Waits, at most 30 s, until the events of `item` number `count`.
bool awaitEvents(ServiceState& state, const std::string& item, std::size_t count) {
    for (int i = 0; i < 3000 && eventsOf(state, item).size() < count; ++i) {
        std::this_thread::sleep_for(10ms);
    }
    return eventsOf(state, item).size() >= count;
}

TEST(ServePoller, NotesChangesKeepsHistoryAndSeesAClockStopAndComeBack) {
    FakeClocks clocks;
    clocks.change(kA, [](auto& port) { port.values = answer(6, "AA"); });
    ServiceState state;
    Poller poller(clocks, state, kFast);
    poller.start();
    ASSERT_TRUE(clocks.await([](auto& ports) { return ports[kA].reads >= 2; }));
    clocks.change(kA, [](auto& port) { port.values = answer(9, "BB"); });
    ASSERT_TRUE(awaitEvents(state, kA, 3));
    clocks.change(kA, [](auto& port) { port.silent = true; });
    ASSERT_TRUE(awaitEvents(state, kA, 4));
    clocks.change(kA, [](auto& port) { port.silent = false; });  // back: read again
    ASSERT_TRUE(awaitEvents(state, kA, 5));
    poller.stop();
    const WriteOutcome late = poller.write(kA, {});  // not sent once stopped, and says why
    EXPECT_EQ(late.result, WriteOutcome::Result::refused);
    EXPECT_EQ(late.refusal.words(), "the service is stopping");
    EXPECT_EQ(eventsOf(state, kA),
              (std::vector<std::string>{
                  "appeared {}", R"(portState {"from":"MASTER","to":"SLAVE"})",
                  R"(grandmaster {"from":"AA","to":"BB"})", "vanished {}", "appeared {}"}));
    const auto snapshot = state.snapshot();
    ASSERT_EQ(snapshot->clocks.size(), 2u);
    EXPECT_TRUE(snapshot->clocks[0].present);
    const auto samples = snapshot->clocks[0].history->samples();
    ASSERT_GE(samples.size(), 4u);
    EXPECT_EQ(samples.front().portState, 6);
    EXPECT_GE(state.counters().failures()[1], 1u);  // no_answer
    EXPECT_TRUE(snapshot->roundSeconds);
}

// What a clock answers alike for each port is asked by one port of it in a round and shown
// on all of the same domain: a new grandmaster shows on the port that did not ask, and not
// on a port of another domain.
TEST(ServePoller, OnePortOfAClockAsksItsClockGroupsForAll) {
    FakeClocks clocks;
    clocks.items = {kA, kA2, kA3};
    clocks.change(kA3, [](auto& port) {
        port.values = answer(6, "CC");
        port.values[kxQvDomainNumber] = 1u;
    });
    const auto both = [&](const char* grandmaster) {
        for (const std::string& item : {kA, kA2}) {
            clocks.change(item, [&](auto& port) { port.values = answer(6, grandmaster); });
        }
    };
    both("AA");
    ServiceState state;
    Poller poller(clocks, state, {100ms, 3600s, 4, 3});
    poller.start();
    ASSERT_TRUE(clocks.await([](auto& ports) { return ports[kA2].reads >= 3; }));
    clocks.change(kA2, [](auto& port) { port.holdReads = true; });
    both("BB");
    // kA2's own reads are held (until the end, failed or not): what it shows now, kA read.
    const bool shared = awaitEvents(state, kA2, 2) && awaitEvents(state, kA, 2);
    const auto showsBB = [&] {
        const auto* gm = state.snapshot()->find(kA2)->value<std::string>(kxQvGrandmasterIdentity);
        return gm != nullptr && *gm == "BB";
    };
    for (int i = 0; i < 3000 && shared && !showsBB(); ++i) {
        std::this_thread::sleep_for(10ms);
    }
    for (int i = 0; i < 10 && shared; ++i) {  // as do the snapshots made again from spare ones
        std::this_thread::sleep_for(50ms);
        EXPECT_TRUE(showsBB());
    }
    clocks.change(kA2, [](auto& port) { port.holdReads = false; });
    ASSERT_TRUE(shared);
    poller.stop();
    EXPECT_EQ(eventsOf(state, kA2).back(), R"(grandmaster {"from":"AA","to":"BB"})");
    EXPECT_EQ(eventsOf(state, kA3), std::vector<std::string>{"appeared {}"});
    std::size_t asked = 0, reads = 0;
    for (const std::string& item : clocks.items) {
        clocks.change(item, [&](auto& port) {
            asked += port.clockGroupReads;
            reads += port.reads;
        });
    }
    EXPECT_LT(asked, reads);
}

// A clock whose read or write does not end holds up neither the reads of the other clock
// nor, once it ends, its own later reads.
TEST(ServePoller, AClockThatDoesNotAnswerDelaysNoOther) {
    for (const bool writing : {false, true}) {
        SCOPED_TRACE(writing ? "a write waits" : "a read waits");
        FakeClocks clocks;
        clocks.change(kA, [&](auto& port) { (writing ? port.holdWrites : port.holdReads) = true; });
        ServiceState state;
        Poller poller(clocks, state, kFast);
        poller.start();
        std::thread writer;
        if (writing) {
            ASSERT_TRUE(clocks.await([](auto& ports) { return ports[kA].reads >= 1; }));
            writer = std::thread([&] { poller.write(kA, {}); });
            ASSERT_TRUE(clocks.await([](auto& ports) { return ports[kA].writes == 1; }));
        }
        const std::size_t before = clocks.reads(kB);
        EXPECT_TRUE(clocks.await([&](auto& ports) { return ports[kB].reads >= before + 5; }));
        const std::size_t held = clocks.reads(kA);
        clocks.change(kA, [](auto& port) { port.holdReads = port.holdWrites = false; });
        EXPECT_TRUE(clocks.await([&](auto& ports) { return ports[kA].reads >= held + 2; }));
        if (writer.joinable()) {
            writer.join();
        }
        poller.stop();
    }
}

// stop refuses the write queued behind the one under way at once, and waits for that one.
TEST(ServePoller, AWriteUnderWayAtStopIsFinishedAndAQueuedOneRefused) {
    FakeClocks clocks;
    clocks.change(kB, [](auto& port) { port.holdWrites = true; });
    ServiceState state;
    Poller poller(clocks, state, kFast);
    poller.start();
    ASSERT_TRUE(clocks.await([](auto& ports) { return ports[kB].reads >= 1; }));
    WriteOutcome first, second;
    std::thread firstWrite([&] { first = poller.write(kB, {}); });
    ASSERT_TRUE(clocks.await([](auto& ports) { return ports[kB].writes == 1; }));
    std::thread secondWrite([&] { second = poller.write(kB, {}); });
    std::atomic<bool> stopped{false};
    std::thread stopping([&] {
        poller.stop();
        stopped = true;
    });
    secondWrite.join();
    EXPECT_EQ(second.refusal.words(), "the service is stopping");
    EXPECT_FALSE(stopped.load());  // the first write still holds it
    clocks.change(kB, [](auto& port) { port.holdWrites = false; });
    firstWrite.join();
    stopping.join();
    EXPECT_EQ(first.result, WriteOutcome::Result::written);
    EXPECT_TRUE(clocks.await([](auto& ports) { return ports[kB].writes == 1; }));  // not sent
}

// A write that got no answer is told by the clock's next answered read.
TEST(ServePoller, AnUnknownWriteIsReadBackOnceTheClockAnswers) {
    FakeClocks clocks;
    clocks.change(kA, [](auto& port) {
        port.values = {{kxQvPriority1, 77u}};
        port.outcome.result = WriteOutcome::Result::unknown;
        port.outcome.unknown = {"priority1", "priority2"};
        port.outcome.refusal.kind = kxQvFailureKind::noAnswer;
    });
    ServiceState state;
    Poller poller(clocks, state, kFast);
    poller.start();
    ASSERT_TRUE(clocks.await([](auto& ports) { return ports[kA].reads >= 1; }));
    const WriteOutcome outcome = poller.write(kA, {{findTag("priority1"), 77u}});
    EXPECT_EQ(outcome.result, WriteOutcome::Result::unknown);
    ASSERT_TRUE(awaitEvents(state, kA, 3));
    poller.stop();
    std::uint64_t last = 0;
    const Event readBack = state.events().after(0, last).back();
    EXPECT_EQ(readBack.kind, "readBack");
    EXPECT_EQ(readBack.message,
              kA + ": after the unanswered write, priority1 reads 77, priority2 was not read");
    EXPECT_EQ(readBack.detail.dump(), R"({"priority1":77,"priority2":null})");
}

// A clock not read successfully for three intervals is shown as absent, whatever the last
// snapshot said: so a poller that stopped shows too.
TEST(ServePoller, AClockUnreadForThreeIntervalsIsNoLongerPresent) {
    FakeClocks clocks;
    clocks.change(kA, [](auto& port) { port.values = answer(6, "AA"); });
    ServiceState state;
    Poller poller(clocks, state, {1s, 3600s, 2, 3});
    poller.start();
    ASSERT_TRUE(awaitEvents(state, kA, 1));
    ASSERT_TRUE(clocks.await([](auto& ports) { return ports[kA].reads >= 1; }));
    poller.stop();
    const ClockStatus clock = *state.snapshot()->find(kA);
    ASSERT_TRUE(clock.lastReadSuccess);
    const std::string labels =
        R"({item=")" + kA + R"(",clock_identity="02-11-22-FF-FE-33-44-55",domain="",transport=""})";
    for (const auto& [after, present] : {std::pair{3s, true}, std::pair{4s, false}}) {
        const WallTime now = *clock.lastReadSuccess + after;
        EXPECT_EQ(clockJson(clock, false, now)["present"], present);
        const std::string metrics = metricsText(*state.snapshot(), state.counters(), now);
        EXPECT_NE(metrics.find("ptp_last_read_success" + labels + (present ? " 1" : " 0")),
                  std::string::npos);
        EXPECT_EQ(metrics.find("ptp_port_state" + labels) != std::string::npos, present);
        EXPECT_NE(metrics.find("ptp_last_read_timestamp_seconds" + labels), std::string::npos);
        EXPECT_NE(metrics.find("corbel_read_duration_seconds_bucket{le=\"+Inf\"} "),
                  std::string::npos);
    }
}

// A change a clock reported: its port is read at once, long before its interval; port 0
// names every port of the clock; a read under way is followed by one more.
TEST(ServePoller, ReadNowReadsOutOfTurn) {
    FakeClocks clocks;
    ServiceState state;
    Poller poller(clocks, state, {3600s, 3600s, 4, 3});
    clocks.change(kA, [](auto& port) { port.holdReads = true; });
    poller.start();
    ASSERT_TRUE(clocks.await([](auto& ports) { return ports[kA].reads + ports[kB].reads == 2; }));
    poller.readNow(kA);
    poller.readNow("02-11-22-FF-FE-33-44-66:0");
    poller.readNow("02-11-22-FF-FE-33-44-77:1");  // not known: nothing to read
    EXPECT_TRUE(clocks.await([](auto& ports) { return ports[kB].reads == 2; }));
    EXPECT_EQ(clocks.reads(kA), 1u);
    clocks.change(kA, [](auto& port) { port.holdReads = false; });
    EXPECT_TRUE(clocks.await([](auto& ports) { return ports[kA].reads == 2; }));
    poller.stop();
}

TEST(ServePollSchedule, KeepsTheBeatOfAnAnsweringClockAndBacksOffFromASilentOne) {
    using Clock = PollSchedule::Clock;
    const Clock::time_point t0{};
    const struct {
        Clock::duration due, now;
        Clock::duration next;
    } answered[] = {
        {1000ms, 400ms, 1000ms},   // not yet due: unchanged
        {1000ms, 1000ms, 2000ms},  // read on time: the next beat
        {1000ms, 1300ms, 2000ms},  // a slow read keeps the beat
        {1000ms, 3500ms, 4000ms},  // beats missed are skipped
    };
    for (const auto& test : answered) {
        EXPECT_EQ(PollSchedule::afterAnswer(t0 + test.due, t0 + test.now, 1s), t0 + test.next);
    }
    EXPECT_EQ(PollSchedule::afterSilence(t0, 1, 2s), t0 + 2s);
    EXPECT_EQ(PollSchedule::afterSilence(t0, 2, 2s), t0 + 3500ms);
    EXPECT_EQ(PollSchedule::afterSilence(t0, 9, 2s), t0 + 3500ms);
}

}  // namespace

TEST(ServeHistory, KeepsTheNewestSamplesOldestFirst) {
    History history(4);
    for (std::int64_t time = 1; time <= 5; ++time) {
        // Counts beyond 32 bits keep their low bits; one not read stays not read, and so do
        // the samples before a clock's first count (at 3).
        const auto count = time == 3 || time == 5
                               ? std::optional(4294967296.0 + static_cast<double>(time))
                               : std::nullopt;
        history.append({time * 1000, -static_cast<double>(time), std::nullopt, 9, count,
                        time >= 3 ? std::optional(7.0) : std::nullopt});
    }
    std::vector<double> offsets;
    std::vector<std::optional<double>> syncs, announces;
    for (const HistorySample& sample : history.samples()) {
        offsets.push_back(*sample.offsetFromMaster);
        syncs.push_back(sample.syncReceived);
        announces.push_back(sample.announceReceived);
    }
    const std::optional<double> none;
    EXPECT_EQ(offsets, (std::vector<double>{-2, -3, -4, -5}));
    EXPECT_EQ(syncs, (std::vector<std::optional<double>>{none, 3.0, none, 5.0}));
    EXPECT_EQ(announces, (std::vector<std::optional<double>>{none, 7.0, 7.0, 7.0}));
}

// The exported total only grows: a count that drops is a counter that started again.
TEST(ServeCounterTotal, GrowsByWhatTheClockCountedAcrossRestartsAndWraps) {
    const struct {
        std::vector<std::uint64_t> counts;
        std::uint64_t total;
    } cases[] = {
        {{100}, 100},
        {{100, 150, 150}, 150},
        {{100, 150, 20}, 170},  // ptp4l restarted and counted 20 since
        {{100, 0, 0, 5}, 105},  // restarted, then counted 5
    };
    for (const auto& c : cases) {
        CounterTotal total;
        for (const std::uint64_t count : c.counts) {
            total.take(count);
        }
        EXPECT_EQ(total.total(), c.total);
    }
    // The largest counts reach the expert's doubles as 2^64, which no uint64 holds.
    EXPECT_EQ(messageCount(static_cast<double>(UINT64_MAX)), UINT64_MAX);
    EXPECT_EQ(messageCount(-1.0), 0U);
}

// A port given its clock's groups by another shows what that port read of them, values and
// failures alike, and keeps its own.
TEST(ServeClockTracker, APortTakesItsClocksGroupsWholeFromAnother) {
    ClockTracker reader(kA, WallTime{}, 3s), other(kA2, WallTime{}, 3s);
    FailureCause silent = FailureCause::of(E_FAIL);
    silent.kind = kxQvFailureKind::noAnswer;
    other.take({{{kxQvPortState, 6}}, {{kxQvPriority1, silent}}, {}, {}, true}, WallTime{});
    reader.take({{{kxQvPriority1, 7u}}, {{kxQvTime, silent}}, {}, {}, true}, WallTime{});
    other.share(reader.status(), WallTime{});
    const ClockStatus& shown = other.status();
    const auto shows = [&]<typename T>(kxSysAttributeTagID tag, T value) {
        const T* found = shown.value<T>(tag);
        return found != nullptr && *found == value;
    };
    EXPECT_TRUE(shows(kxQvPriority1, 7u));
    EXPECT_TRUE(shows(kxQvPortState, 6));
    EXPECT_FALSE(shown.unread.contains(kxQvPriority1));
    EXPECT_TRUE(shown.unread.contains(kxQvTime));
}
