#ifndef QV_CORBEL_SERVE_POLLER_H
#define QV_CORBEL_SERVE_POLLER_H

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "corbel/serve/ClockSource.h"
#include "corbel/serve/ClockTracker.h"
#include "corbel/serve/ReaderPool.h"
#include "corbel/serve/ServiceState.h"
#include "corbel/serve/SettingsWriter.h"
#include "corbel/serve/SpareClocks.h"

namespace corbel {

struct PollTiming {
    std::chrono::milliseconds interval{1000};     // between two reads of a clock
    std::chrono::milliseconds rediscover{30000};  // between two discoveries
    std::size_t readers = 64;                     // clocks read or written at once, at most
    unsigned staleAfter = 3;  // intervals without a successful read: no longer present
};

// Talks to the clocks and publishes what it learns. A discovery runs on its own thread at
// start and every `rediscover`; a scheduler hands each clock, when it is due (PollSchedule),
// to a pool of `readers` threads, so that clocks are read independently and at once, and a
// clock that does not answer holds one reader for one exchange time-out and delays no
// other. At most one job (a read or a write) runs per clock at a time. The groups that a
// clock answers alike for each of its ports (its data sets) are asked by one port of it in
// each round and shared with the others: a boundary clock of 4 ports gets half the requests. A
// write is queued on its clock and done before the clock's next read. Each read notes what changed
// as events and keeps the clock's history; the snapshot is published at most every 200 ms while
// reads change it (less often for more than a thousand clocks, at least every second), at once when
// a round of clocks due together ends and after each write.
//
// Of the readers at most half wait on clocks that stopped answering at once, so that many
// silent clocks cannot starve the others.
class Poller final : public SettingsWriter {
  public:
    Poller(ClockSource& source, ServiceState& state, PollTiming timing);
    ~Poller() override;
    Poller(const Poller&) = delete;
    Poller& operator=(const Poller&) = delete;

    void start();
    // Refuses the writes still queued with "the service is stopping", then waits for the
    // jobs under way: a write in flight is finished, not cut.
    void stop();

    // Validates and writes `settings` to `item` once the clock's job before it has ended;
    // waits for it. The clock is read again at once (unless the write got no answer), and
    // the write is added to the events.
    WriteOutcome write(const std::string& item, std::vector<Setting> settings) override;
    // Reads `item` now, out of turn (once its job under way has ended, when one runs), for a
    // change the clock reported: a changed value becomes an event at once. An item of port
    // number 0 names the clock as a whole: every port of it is read. Items not known yet
    // wait for the discovery.
    void readNow(const std::string& item);

  private:
    using Steady = std::chrono::steady_clock;
    struct WriteJob {
        std::string item;
        std::vector<Setting> settings;
        std::promise<WriteOutcome> done;
    };
    // A clock and its place in the schedule; guarded by lock_.
    struct Clock {
        explicit Clock(ClockTracker known) : tracker(std::move(known)) {}
        ClockTracker tracker;
        Steady::time_point due;                   // of its next read
        std::optional<Steady::time_point> round;  // the beat of a read under way, counted
        unsigned unanswered = 0;                  // reads in a row without an answer
        bool busy = false;                        // a reader runs its job
        bool silentRead = false;  // that job reads a clock that did not answer before
        bool outOfTurn = false;   // due now for readNow, not for its interval
        bool readAgain = false;   // readNow came while a job ran
        // Its next read asks the clock's own groups too; false when another port of the
        // clock asks them for this round.
        bool clockGroups = true;
        std::deque<WriteJob> writes;
    };
    using DueQueue = std::set<std::pair<Steady::time_point, Clock*>>;

    void schedule();
    void dispatchDue(Steady::time_point now);
    void discoverEvery();
    void discover();
    void runClock(Clock& clock, bool readIt);
    std::optional<WriteJob> nextWrite(Clock& clock);
    void read(Clock& clock);
    bool claimClockGroups(const Clock& clock, Steady::time_point now);
    void finishRead(Clock& clock, ClockReading reading, Steady::time_point began, bool clockGroups);
    std::vector<Event> shareClockGroups(const Clock& reader, WallTime now);
    void endJob(Clock& clock);
    void serve(Clock* clock, WriteJob& job);
    void countFailures(const std::vector<FailureCause>& failures);
    void addEvents(std::vector<Event> events);
    void requeue(Clock& clock);  // lock_ held, the clock not busy
    // lock_ held; the snapshot it replaced, for the caller to let go of after the lock.
    std::shared_ptr<const Snapshot> publishLocked();
    void publish();

    ClockSource& source_;
    ServiceState& state_;
    const PollTiming timing_;
    ReaderPool readers_;

    std::mutex lock_;
    std::condition_variable wake_;
    // Guarded by lock_: the clocks by item name (never removed, so pointers to them stay),
    // those waiting for their next read, the reads counted in each round, the writes for
    // items not (yet) known, and what the snapshot shows besides the clocks.
    std::map<std::string, Clock> clocks_;
    DueQueue due_;
    std::map<Steady::time_point, std::size_t> rounds_;
    // By clock identity and domain: when a port of the clock last began a round's read of
    // the clock's own groups for every port of it.
    std::map<std::pair<std::string, std::optional<std::uint32_t>>, Steady::time_point>
        clockGroupsClaimed_;
    std::deque<WriteJob> looseWrites_;
    std::optional<DiscoveryStatus> discovery_;
    std::optional<double> roundSeconds_;
    std::size_t silentReads_ = 0;  // reads under way of clocks that did not answer before
    bool changed_ = false;         // since the last publish
    bool publishNow_ = false;
    Steady::time_point lastPublish_;
    // Snapshots are filled in the clocks of one that no one holds any more.
    const std::shared_ptr<SpareClocks> spare_ = std::make_shared<SpareClocks>();
    Steady::time_point wakeAt_;  // when the scheduler wakes next
    bool stopping_ = false;

    std::thread scheduler_;
    std::thread discoverer_;
};

}  // namespace corbel

#endif
