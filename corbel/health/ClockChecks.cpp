/*
 * Judges one clock port from one observation. It also carries between evaluations what only a
 * later read can judge: how long the port state has held, and when the Sync and Announce counters
 * last grew. ClockChecks::run appends the answers result first, and if the clock did not answer it
 * stops there and hands back the earlier memory unchanged. Otherwise it appends port state,
 * offset, path delay, steps removed and linuxptp's results, filling a fresh ClockMemory that the
 * caller gives back as `before` next time. Durations use steady_clock points, so a step of the
 * wall clock does not change them.
 */
#include "corbel/health/ClockChecks.h"

#include <cmath>

#include "corbel/TagCatalog.h"
#include "corbel/ValueWords.h"
#include "corbel/health/Duration.h"
#include "corbel/health/PortStates.h"

namespace corbel {

namespace {

using namespace port_state;

// Sync may be missed now and then; three intervals without one is a master that stopped.
constexpr double kSyncIntervalsWithout = 3;

// A negative result if `to` lies before `from`.
double secondsBetween(std::chrono::steady_clock::time_point from,
                      std::chrono::steady_clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

std::string secondsText(double seconds) {
    return nanosecondText(seconds * 1e9);
}

// What a bounded quantity means beyond each bound, and what to look at.
struct Quantity {
    const char* check;
    const char* what;
    const char* beyondWarning;
    const char* beyondCritical;
};

// beyondWarning is used for a magnitude above warn, and beyondCritical for one above crit.
constexpr Quantity kOffset = {
    "offset", "offset from master",
    "the clock follows its master loosely; look at the load on the path and at the master's "
    "stability",
    "the clock is not synchronised; look at whether it still receives Sync and whether its "
    "master stepped"};
constexpr Quantity kPathDelay = {
    "path-delay", "mean path delay",
    "the path is congested or has a hop that adds delay; look at the switches between the "
    "clock and its master",
    "no direct path has such a delay; look for a routed hop or wrong time stamps"};

// What a counter of received messages means when it stops growing.
struct CounterCheck {
    const char* check;
    const char* message;  // the message's name: "Sync"
    Verdict failing;      // the verdict when it stopped
    // How long the counter may stay unchanged before the verdict becomes `failing`; it is also the
    // only bound the result reports.
    double windowSeconds;
    const char* window;  // the window in words, and what to look at
};

// `made` judged: |nanoseconds| against the two bounds.
CheckResult bounded(CheckResult made, const Quantity& quantity, double nanoseconds, double warn,
                    double crit) {
    // Every field but the verdict and message is set whatever the outcome, so the bounds travel
    // with an ok result too.
    made.check = quantity.check;
    made.value = nanosecondText(nanoseconds);
    made.number = nanoseconds;
    made.unit = "ns";
    made.bound = Bound::magnitude;
    made.warning = warn;
    made.critical = crit;
    // Only the magnitude is bounded, and the tests are strict. With warn 500 and crit 1000, an
    // offset of -600 ns is a warning, and exactly 500 ns is ok.
    const double size = std::fabs(nanoseconds);
    const std::string said = std::string(quantity.what) + " " + made.value;
    if (size > crit) {
        made.verdict = Verdict::critical;
        made.message = said + " is beyond " + nanosecondText(crit) + ": " + quantity.beyondCritical;
    } else if (size > warn) {
        made.verdict = Verdict::warning;
        made.message = said + " is beyond " + nanosecondText(warn) + ": " + quantity.beyondWarning;
    } else {
        made.verdict = Verdict::ok;
        made.message = said + ", within " + nanosecondText(warn);
    }
    return made;
}

// `made` judged: whether a counter of received messages grew within the window, on a port
// that follows a master. Keeps in `kept` when it last grew. None when it cannot be judged
// (yet): no count, no count before, or a port that follows none.
std::optional<CheckResult> counter(CheckResult made, const CounterCheck& check,
                                   const std::optional<std::uint64_t>& count,
                                   const std::optional<ClockMemory::Counter>& before,
                                   std::optional<ClockMemory::Counter>& kept,
                                   std::optional<std::uint32_t> state,
                                   std::chrono::steady_clock::time_point now) {
    if (!count) {
        return std::nullopt;
    }
    // While the count is unchanged, `kept` keeps the earlier time stamp; any other count restarts
    // it at now, so a reset or wrapped counter counts as grown. For example, 120 at t0 and 120 now
    // keeps {120, t0}, while 125 now gives {125, now}.
    kept = before && before->value == *count ? *before : ClockMemory::Counter{*count, now};
    // `kept` is already set before this return, so the first read, or a read on a port that
    // follows no master, still seeds the memory.
    if (!before || !followsMaster(state)) {
        return std::nullopt;  // judged from the next read on, on a port that follows a master
    }
    // Silence is measured from the last growth and is zero when the counter just grew. The test is
    // strict, so a silence of exactly the window still passes.
    const double silent = secondsBetween(kept->grew, now);
    made.check = check.check;
    made.number = silent;
    made.unit = "s";
    made.bound = Bound::above;
    made.value = secondsText(silent);
    made.verdict = silent > check.windowSeconds ? check.failing : Verdict::ok;
    // Only the bound of the verdict this counter can fail with is filled; the other bound stays
    // empty.
    made.warning =
        check.failing == Verdict::warning ? std::optional(check.windowSeconds) : std::nullopt;
    made.critical =
        check.failing == Verdict::critical ? std::optional(check.windowSeconds) : std::nullopt;
    made.message =
        made.verdict == Verdict::ok
            ? std::string(check.message) + " arrives, within " + secondsText(check.windowSeconds)
            : "no " + std::string(check.message) + " message for " + made.value + ", longer than " +
                  secondsText(check.windowSeconds) + " " + check.window;
    return made;
}

}  // namespace

// clock_ and thresholds_ are references, so both must outlive this object; `before` may be null,
// meaning no earlier evaluation saw the port.
ClockChecks::ClockChecks(const ClockObservation& clock, const ClockMemory* before,
                         const Thresholds& thresholds, std::chrono::steady_clock::time_point now)
    : clock_(clock), before_(before), thresholds_(thresholds), now_(now) {}

ClockMemory ClockChecks::run(std::vector<CheckResult>& results) {
    ClockMemory memory;
    results.push_back(answers());
    // A silent read returns the earlier memory whole, so it neither restarts the port-state timer
    // nor the counter timers.
    if (!clock_.answered()) {
        return before_ != nullptr ? *before_ : memory;  // nothing new to remember
    }
    results.push_back(portState(memory));
    // Offset and path delay share bounded(), each with its own pair of thresholds. A value that
    // was not read gives an unknown result rather than being skipped.
    for (const auto& [quantity, tag, warn, crit] :
         {std::tuple(&kOffset, kxQvOffsetFromMaster, thresholds_.warnOffsetNs,
                     thresholds_.critOffsetNs),
          std::tuple(&kPathDelay, kxQvMeanPathDelay, thresholds_.warnDelayNs,
                     thresholds_.critDelayNs)}) {
        const double* nanoseconds = clock_.value<double>(tag);
        // bounded() sets the check name itself, so the empty name given to result() is replaced.
        results.push_back(nanoseconds != nullptr
                              ? bounded(result(""), *quantity, *nanoseconds, warn, crit)
                              : notRead(quantity->check, tag));
    }
    results.push_back(stepsRemoved());
    // Must come after portState(): linuxptp judges both counters against memory.portState, which
    // portState() has just set.
    linuxptp(memory, results);
    return memory;
}

// Stamps each result with the item and domain; the caller sets the check name, verdict and
// message.
CheckResult ClockChecks::result(const char* check) const {
    CheckResult made;
    made.check = check;
    made.item = clock_.item;
    made.domain = clock_.domain();
    return made;
}

CheckResult ClockChecks::notRead(const char* check, kxSysAttributeTagID tag) const {
    CheckResult made = result(check);
    made.verdict = Verdict::unknown;
    made.value = "-";
    made.message = tagName(tag) + " was not read (" + clock_.whyUnread(tag) + ")";
    return made;
}

// When the clock is silent this is the only result run() produces, and `silence` supplies the
// reason.
CheckResult ClockChecks::answers() const {
    CheckResult made = result("answers");
    made.value = clock_.answered() ? "yes" : "no";
    made.verdict = clock_.answered() ? Verdict::ok : Verdict::critical;
    made.message = clock_.answered() ? "answers management requests"
                                     : "does not answer management requests (" + clock_.silence +
                                           "); look at its power, its link and its PTP service";
    return made;
}

CheckResult ClockChecks::portState(ClockMemory& memory) const {
    const auto state = clock_.number(kxQvPortState);
    // The state is stored even when absent, so a missing state and a present one compare unequal
    // on the next read.
    memory.portState = state;
    if (!state) {
        return notRead("port-state", kxQvPortState);
    }
    // The start time carries over only while the state is unchanged; a change, or no earlier
    // memory, starts it at now.
    const bool same = before_ != nullptr && before_->portState == state;
    memory.stateSince = same ? before_->stateSince : now_;
    const std::string word = valueText(kxQvPortState, static_cast<std::int32_t>(*state));
    CheckResult made = result("port-state");
    made.value = word;
    made.verdict = Verdict::ok;
    made.message = "port is " + word;
    // Faulty and disabled are critical at once, with no time bound.
    if (*state == kFaulty || *state == kDisabled) {
        made.verdict = Verdict::critical;
        made.message += *state == kFaulty
                            ? ": the clock found a fault on it; look at its log and its link"
                            : " and takes no part in PTP; enable it (portEnabled) if it should";
        return made;
    }
    // Only the three transient states are timed; any other state is ok, with no bound.
    if (*state != kInitializing && *state != kListening && *state != kUncalibrated) {
        return made;
    }
    const double bound = thresholds_.stateBoundSeconds;
    made.bound = Bound::above;
    made.unit = "s";
    made.warning = bound;
    // With no earlier memory, stateSince is now and any duration would be zero, so the result
    // stays ok and its message states no duration.
    if (before_ == nullptr) {
        made.message +=
            "; one read cannot tell for how long (a warning after " + secondsText(bound) + ")";
        return made;
    }
    const double seconds = secondsBetween(memory.stateSince, now_);
    made.number = seconds;
    made.value = word + " for " + secondsText(seconds);
    // A time equal to the bound still passes: with a bound of 60 s, 60 s is ok and 61 s is a
    // warning.
    if (seconds <= bound) {
        made.message = "port is " + made.value + ", within " + secondsText(bound);
        return made;
    }
    made.verdict = Verdict::warning;
    made.message = "port has been " + made.value + ", longer than " + secondsText(bound) +
                   (*state == kUncalibrated
                        ? ": its servo does not lock; look at the offset, the path delay and "
                          "the master's Sync"
                        : ": it hears no master's Announce; look at the grandmaster and the "
                          "network between them");
    return made;
}

CheckResult ClockChecks::stepsRemoved() const {
    const auto steps = clock_.number(kxQvStepsRemoved);
    if (!steps) {
        return notRead("steps-removed", kxQvStepsRemoved);
    }
    CheckResult made = result("steps-removed");
    made.value = std::to_string(*steps);
    made.number = *steps;
    made.bound = Bound::above;
    made.warning = thresholds_.maxSteps;
    const std::string said =
        made.value + (*steps == 1 ? " step" : " steps") + " from the grandmaster";
    const std::string bound = std::to_string(thresholds_.maxSteps);
    // Steps removed only ever warn, and only when strictly above maxSteps: with maxSteps 2, a
    // count of 2 is ok and 3 is a warning.
    made.verdict = *steps > thresholds_.maxSteps ? Verdict::warning : Verdict::ok;
    made.message = made.verdict == Verdict::ok
                       ? said + ", within " + bound
                       : said + ", more than " + bound +
                             ": each boundary clock on the way adds its error; look for a "
                             "shorter path to the grandmaster";
    return made;
}

void ClockChecks::linuxptp(ClockMemory& memory, std::vector<CheckResult>& results) const {
    const LinuxptpStatus& status = clock_.linuxptp;
    // This check is made only when linuxptp reported the flag at all.
    if (status.grandmasterPresent) {
        CheckResult made = result("grandmaster-present");
        const bool own = clock_.text(kxQvGrandmasterIdentity) == clock_.clockIdentity();
        made.value = *status.grandmasterPresent ? "yes" : "no";
        // A clock that names itself as grandmaster is ok even when linuxptp reports none present.
        made.verdict = *status.grandmasterPresent || own ? Verdict::ok : Verdict::critical;
        made.message = own ? "the clock is its own grandmaster"
                       : *status.grandmasterPresent
                           ? "linuxptp sees the grandmaster"
                           : "linuxptp reports no grandmaster present: the port lost its "
                             "master; look at the grandmaster and the path to it";
        results.push_back(made);
    }
    // Each pointer is null when the clock did not give the value, and the defaults below take its
    // place.
    const auto* logSync = clock_.value<std::int32_t>(kxQvLogSyncInterval);
    const auto* logAnnounce = clock_.value<std::int32_t>(kxQvLogAnnounceInterval);
    const auto* timeout = clock_.value<double>(kxQvAnnounceReceiptTimeout);
    // IEEE 1588's defaults where the clock did not say: Sync every 1 s, Announce every 2 s,
    // a timeout of 3 Announce intervals.
    const double syncWindow = kSyncIntervalsWithout * std::ldexp(1.0, logSync ? *logSync : 0);
    const double announceWindow =
        (timeout ? *timeout : 3) * std::ldexp(1.0, logAnnounce ? *logAnnounce : 1);
    const CounterCheck sync = {
        "sync-received", "Sync", Verdict::critical, syncWindow,
        "(3 Sync intervals): the master stopped sending or the path drops them; look at the "
        "master and the network between"};
    const CounterCheck announce = {
        "announce-received", "Announce", Verdict::warning, announceWindow,
        "(the announce receipt timeout): the port is about to lose its master; look at the "
        "master and the network between"};
    // Without an earlier memory the counters start absent, so the first evaluation yields no
    // counter results and only seeds memory.sync and memory.announce.
    const ClockMemory earlier = before_ != nullptr ? *before_ : ClockMemory{};
    for (auto judged : {counter(result(""), sync, status.syncReceived, earlier.sync, memory.sync,
                                memory.portState, now_),
                        counter(result(""), announce, status.announceReceived, earlier.announce,
                                memory.announce, memory.portState, now_)}) {
        // An empty optional means the counter could not be judged yet, and nothing is appended for
        // it.
        if (judged) {
            results.push_back(*judged);
        }
    }
}

}  // namespace corbel
