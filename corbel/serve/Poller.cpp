#include "corbel/serve/Poller.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "corbel/ReadGroups.h"
#include "corbel/serve/ApiJson.h"
#include "corbel/serve/PollSchedule.h"

namespace corbel {

namespace {

// While reads change what is known, a new snapshot at most every 200 ms, and every 200 ms
// per thousand clocks in a larger network, up to a second: each copies every clock's
// status. A second keeps a clock read each interval well within its three intervals.
std::chrono::milliseconds publishGap(std::size_t clocks) {
    return std::chrono::milliseconds(std::clamp<std::size_t>(clocks / 5, 200, 1000));
}

std::string namesOf(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : ", ") + name;
    }
    return text;
}

// A write that a stopping service no longer sends.
WriteOutcome stoppingOutcome() {
    WriteOutcome outcome;
    outcome.result = WriteOutcome::Result::refused;
    outcome.refusal.kind = kxQvFailureKind::other;
    outcome.refusal.description = "the service is stopping";
    return outcome;
}

Event writeEvent(const std::string& item, const WriteOutcome& outcome, WallTime now) {
    std::string message = item + ": ";
    const char* kind = "refused";
    if (outcome.result == WriteOutcome::Result::written) {
        message += namesOf(outcome.written) + " written";
        kind = "written";
    } else if (outcome.result == WriteOutcome::Result::rejected) {
        message += "rejected by validation, nothing sent";
    } else if (outcome.result == WriteOutcome::Result::unknown) {
        message += namesOf(outcome.unknown) + " unknown: " + outcome.refusal.words() +
                   "; the clock may have applied it";
        kind = "unknown";
    } else {
        message += outcome.refusedTag + " refused: " + outcome.refusal.words();
    }
    return {0, now, item, kind, std::move(message), writeJson(outcome)};
}

}  // namespace

Poller::Poller(ClockSource& source, ServiceState& state, PollTiming timing)
    : source_(source),
      state_(state),
      timing_(timing),
      readers_(std::max<std::size_t>(timing.readers, 1)) {}

Poller::~Poller() {
    stop();
}

void Poller::start() {
    scheduler_ = std::thread([this] { schedule(); });
    discoverer_ = std::thread([this] { discoverEvery(); });
}

// Queued writes are answered at once; the jobs under way end before the threads do.
void Poller::stop() {
    std::deque<WriteJob> refused;
    {
        const std::lock_guard guard(lock_);
        if (stopping_) {
            return;
        }
        stopping_ = true;
        for (auto& [item, clock] : clocks_) {
            std::ranges::move(clock.writes, std::back_inserter(refused));
            clock.writes.clear();
        }
        std::ranges::move(looseWrites_, std::back_inserter(refused));
        looseWrites_.clear();
    }
    wake_.notify_all();
    for (WriteJob& job : refused) {
        job.done.set_value(stoppingOutcome());
    }
    for (std::thread* thread : {&scheduler_, &discoverer_}) {
        if (thread->joinable()) {
            thread->join();
        }
    }
    readers_.stop();  // a write under way ends; jobs not started are dropped
    publish();        // the reads that ended since the last snapshot
}

WriteOutcome Poller::write(const std::string& item, std::vector<Setting> settings) {
    std::future<WriteOutcome> done;
    {
        const std::lock_guard guard(lock_);
        if (stopping_) {
            return stoppingOutcome();
        }
        const auto found = clocks_.find(item);
        if (found == clocks_.end()) {
            // An item no discovery found yet: the expert asks for it by name.
            looseWrites_.push_back({item, std::move(settings), {}});
            done = looseWrites_.back().done.get_future();
            readers_.submit([this] {
                std::optional<WriteJob> job;
                {
                    const std::lock_guard held(lock_);
                    if (stopping_ || looseWrites_.empty()) {
                        return;
                    }
                    job = std::move(looseWrites_.front());
                    looseWrites_.pop_front();
                }
                serve(nullptr, *job);
            });
        } else {
            Clock& clock = found->second;
            clock.writes.push_back({item, std::move(settings), {}});
            done = clock.writes.back().done.get_future();
            if (!clock.busy) {
                due_.erase({clock.due, &clock});
                clock.busy = true;
                readers_.submit([this, &clock] { runClock(clock, false); });
            }
        }
    }
    return done.get();
}

void Poller::schedule() {
    std::unique_lock guard(lock_);
    while (!stopping_) {
        const auto now = Steady::now();
        dispatchDue(now);
        const auto gap = publishGap(clocks_.size());
        if (publishNow_ || (changed_ && now - lastPublish_ >= gap)) {
            auto replaced = publishLocked();
            guard.unlock();  // freeing a large snapshot holds up no reader
            replaced.reset();
            guard.lock();
            continue;
        }
        wakeAt_ = due_.empty() ? now + std::chrono::hours(1) : due_.begin()->first;
        if (changed_) {
            wakeAt_ = std::min(wakeAt_, lastPublish_ + gap);
        }
        wake_.wait_until(guard, wakeAt_);
    }
}

// Hands every clock due by `now` to a reader (lock_ held). A clock that did not answer
// before waits while half the readers already wait on such clocks.
void Poller::dispatchDue(Steady::time_point now) {
    const std::size_t silentLimit = std::max<std::size_t>(1, timing_.readers / 2);
    std::vector<Clock*> deferred;
    while (!due_.empty() && due_.begin()->first <= now) {
        const auto [due, clock] = *due_.begin();
        due_.erase(due_.begin());
        if (clock->unanswered > 0 && silentReads_ >= silentLimit) {
            deferred.push_back(clock);
            continue;
        }
        clock->busy = true;
        // A read out of turn is no round: the time of the rounds stays theirs.
        const bool outOfTurn = std::exchange(clock->outOfTurn, false);
        if (clock->unanswered > 0) {
            clock->silentRead = true;
            ++silentReads_;
        } else if (!outOfTurn) {
            clock->round = due;
            ++rounds_[due];
        }
        // A read out of turn asks for what changed now: the clock's groups too.
        clock->clockGroups = outOfTurn || clock->unanswered > 0 || claimClockGroups(*clock, now);
        readers_.submit([this, clock] { runClock(*clock, true); });
    }
    for (Clock* clock : deferred) {
        clock->due = now + timing_.interval / 4;
        due_.insert({clock->due, clock});
    }
}

// Whether `clock` is the first port of its clock to be read in this round (lock_ held).
bool Poller::claimClockGroups(const Clock& clock, Steady::time_point now) {
    const ClockStatus& status = clock.tracker.status();
    Steady::time_point& claimed = clockGroupsClaimed_[{status.clockIdentity, status.domain()}];
    if (claimed != Steady::time_point() && now < claimed + timing_.interval / 2) {
        return false;
    }
    claimed = now;
    return true;
}

void Poller::discoverEvery() {
    std::unique_lock guard(lock_);
    while (!stopping_) {
        guard.unlock();
        discover();
        guard.lock();
        wake_.wait_for(guard, timing_.rediscover, [this] { return stopping_; });
    }
}

// New ports join the schedule at once, all due together; a known port that stopped
// answering and answered this discovery is asked again at once.
void Poller::discover() {
    const WallTime started = std::chrono::system_clock::now();
    const auto began = Steady::now();
    DiscoveryOutcome outcome = source_.discover();
    countFailures(outcome.failedExchanges);
    const auto now = Steady::now();
    const std::chrono::milliseconds staleAfter = timing_.interval * timing_.staleAfter;
    std::vector<Event> events;
    {
        const std::lock_guard guard(lock_);
        if (stopping_) {
            return;
        }
        for (const std::string& item : outcome.items) {
            auto found = clocks_.find(item);
            if (found == clocks_.end()) {
                found = clocks_.try_emplace(item, ClockTracker(item, started, staleAfter)).first;
                events.push_back({0, started, item, "appeared", item + " answered a discovery",
                                  nlohmann::ordered_json::object()});
            } else if (found->second.unanswered == 0 || found->second.busy) {
                continue;
            } else {
                due_.erase({found->second.due, &found->second});
            }
            found->second.due = now;
            requeue(found->second);
        }
        discovery_ = DiscoveryStatus{started, std::chrono::duration<double>(now - began).count(),
                                     clocks_.size()};
        publishNow_ = true;
    }
    wake_.notify_all();
    addEvents(std::move(events));
}

// A reader's job for one clock: the writes queued on it, then the read it was due for.
void Poller::runClock(Clock& clock, bool readIt) {
    while (std::optional<WriteJob> job = nextWrite(clock)) {
        serve(&clock, *job);
    }
    if (readIt) {
        read(clock);
    }
    endJob(clock);
}

std::optional<Poller::WriteJob> Poller::nextWrite(Clock& clock) {
    const std::lock_guard guard(lock_);
    if (stopping_ || clock.writes.empty()) {
        return std::nullopt;
    }
    WriteJob job = std::move(clock.writes.front());
    clock.writes.pop_front();
    return job;
}

void Poller::read(Clock& clock) {
    std::string item;
    std::vector<std::size_t> skipGroups;
    bool withBase = false;
    bool clockGroups = true;
    {
        const std::lock_guard guard(lock_);
        if (stopping_) {
            return;
        }
        item = clock.tracker.status().item;
        skipGroups = clock.tracker.unsupported();
        withBase = !clock.tracker.baseRead();
        clockGroups = std::exchange(clock.clockGroups, true) || withBase;
    }
    for (std::size_t group = 0; !clockGroups && group < readGroups().size(); ++group) {
        if (readGroups()[group].clockWide) {
            skipGroups.push_back(group);
        }
    }
    const auto began = Steady::now();
    finishRead(clock, source_.read(item, skipGroups, withBase), began, clockGroups);
}

// What a read changes, when the clock is read next, and the end of its round.
void Poller::finishRead(Clock& clock, ClockReading reading, Steady::time_point began,
                        bool clockGroups) {
    const auto ended = Steady::now();
    state_.counters().countRead(std::chrono::duration<double>(ended - began).count());
    countFailures(reading.failedExchanges);
    const bool answered = reading.answered;
    const WallTime now = std::chrono::system_clock::now();
    std::vector<Event> events;
    {
        const std::lock_guard guard(lock_);
        std::vector<Event> own = clock.tracker.take(std::move(reading), now);
        if (clockGroups && answered) {
            events = shareClockGroups(clock, now);
        } else if (clockGroups) {
            const ClockStatus& status = clock.tracker.status();
            clockGroupsClaimed_.erase({status.clockIdentity, status.domain()});  // another asks
        }
        std::ranges::move(own, std::back_inserter(events));
        clock.unanswered = answered ? 0 : clock.unanswered + 1;
        clock.due = answered
                        ? PollSchedule::afterAnswer(clock.due, ended, timing_.interval)
                        : PollSchedule::afterSilence(began, clock.unanswered, timing_.interval);
        changed_ = true;
        if (const auto round = clock.round ? rounds_.find(*clock.round) : rounds_.end();
            round != rounds_.end() && --round->second == 0) {
            roundSeconds_ = std::chrono::duration<double>(ended - round->first).count();
            rounds_.erase(round);
            publishNow_ = true;
            wake_.notify_all();
        }
        clock.round.reset();
    }
    addEvents(std::move(events));
}

// Gives the values of the clock's groups that `reader` has just read to the other ports of
// the clock in the same domain (lock_ held); the events they make. Item names sort every
// port of a clock together.
std::vector<Event> Poller::shareClockGroups(const Clock& reader, WallTime now) {
    const ClockStatus& read = reader.tracker.status();
    const std::string prefix = read.clockIdentity + ":";
    const std::optional<std::uint32_t> domain = read.domain();
    auto port = clocks_.lower_bound(prefix);
    const bool alone = port == clocks_.end() || std::next(port) == clocks_.end() ||
                       !std::next(port)->first.starts_with(prefix);
    std::vector<Event> events;
    if (alone) {
        return events;
    }
    for (; port != clocks_.end() && port->first.starts_with(prefix); ++port) {
        // A port not read yet has no domain to compare: its own first read asks everything.
        const ClockTracker& other = port->second.tracker;
        if (&port->second != &reader && other.baseRead() && other.status().domain() == domain) {
            std::ranges::move(port->second.tracker.share(read, now), std::back_inserter(events));
        }
    }
    return events;
}

// The clock goes back into the schedule, or on to the writes that came meanwhile.
void Poller::endJob(Clock& clock) {
    const std::lock_guard guard(lock_);
    if (clock.silentRead) {
        clock.silentRead = false;
        --silentReads_;
    }
    if (stopping_) {
        return;
    }
    if (!clock.writes.empty()) {
        readers_.submit([this, &clock] { runClock(clock, false); });
        return;
    }
    clock.busy = false;
    if (std::exchange(clock.readAgain, false)) {
        clock.due = Steady::now();
        clock.outOfTurn = true;
    }
    requeue(clock);
}

void Poller::readNow(const std::string& item) {
    const std::lock_guard guard(lock_);
    if (stopping_) {
        return;
    }
    // Item names end in ":PORT" and sort every port of a clock together.
    const bool wholeClock = item.ends_with(":0");
    const std::string prefix = wholeClock ? item.substr(0, item.size() - 1) : item;
    const auto now = Steady::now();
    for (auto found = clocks_.lower_bound(prefix);
         found != clocks_.end() &&
         (wholeClock ? found->first.starts_with(prefix) : found->first == item);
         ++found) {
        Clock& clock = found->second;
        if (clock.busy) {
            clock.readAgain = true;
        } else if (clock.due > now) {
            due_.erase({clock.due, &clock});
            clock.due = now;
            clock.outOfTurn = true;
            requeue(clock);
        }
    }
}

void Poller::requeue(Clock& clock) {
    due_.insert({clock.due, &clock});
    if (clock.due < wakeAt_) {
        wake_.notify_all();
    }
}

void Poller::serve(Clock* clock, WriteJob& job) {
    WriteOutcome outcome = source_.write(job.item, job.settings);
    countFailures(outcome.failedExchanges);
    addEvents({writeEvent(job.item, outcome, std::chrono::system_clock::now())});
    if (clock != nullptr && outcome.result == WriteOutcome::Result::unknown) {
        // Reading a clock that did not answer would wait once more: its next read tells.
        const std::lock_guard guard(lock_);
        clock->tracker.awaitReadBack(outcome.unknown);
    } else if (clock != nullptr) {
        read(*clock);
    }
    publish();
    job.done.set_value(std::move(outcome));
}

void Poller::countFailures(const std::vector<FailureCause>& failures) {
    for (const FailureCause& failure : failures) {
        state_.counters().countFailure(failure.kind);
    }
}

void Poller::addEvents(std::vector<Event> events) {
    for (Event& event : events) {
        state_.events().add(std::move(event));
    }
}

std::shared_ptr<const Snapshot> Poller::publishLocked() {
    auto replaced = state_.snapshot();
    auto snapshot = spare_->make();
    snapshot->discovery = discovery_;
    snapshot->roundSeconds = roundSeconds_;
    snapshot->clocks.resize(clocks_.size());
    auto status = snapshot->clocks.begin();
    for (const auto& [item, clock] : clocks_) {
        const ClockStatus& current = clock.tracker.status();
        if (status->revision != current.revision || status->item != current.item) {
            *status = current;  // into a spare clock's storage
        }
        ++status;
    }
    state_.publish(std::move(snapshot));
    changed_ = false;
    publishNow_ = false;
    lastPublish_ = Steady::now();
    return replaced;
}

void Poller::publish() {
    std::shared_ptr<const Snapshot> replaced;
    const std::lock_guard guard(lock_);
    replaced = publishLocked();
}

}  // namespace corbel
