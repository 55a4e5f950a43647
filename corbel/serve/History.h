#ifndef QV_CORBEL_SERVE_HISTORY_H
#define QV_CORBEL_SERVE_HISTORY_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace corbel {

struct HistorySample {
    std::int64_t unixMilliseconds = 0;
    std::optional<double> offsetFromMaster, meanPathDelay;  // nanoseconds
    std::optional<std::int32_t> portState;
    std::optional<double> syncReceived, announceReceived;  // linuxptp's message counts
};

// The last `capacity` samples of one clock, oldest overwritten first. Appended to by the
// poller, copied out by HTTP workers. Kept column by column in 15 octets a sample (an
// hour at 1 s is 53 KiB a clock, allocated whole at once so that memory does not creep):
// times as seconds and milliseconds, offset and delay as float (exact for whole
// nanoseconds below 16.7 ms) and the port state in one octet. A clock that reports
// message counts (linuxptp's) gets 9 octets a sample more, allocated with its first count:
// the low 32 bits of the Sync and Announce counts (a rate needs only the difference of two;
// a count that drops, from a restart or a wrap, gives no rate) and an octet saying which
// were read. Most clocks never report them and pay nothing for them.
class History {
  public:
    static constexpr std::size_t kDefaultCapacity = 3600;

    explicit History(std::size_t capacity = kDefaultCapacity);

    void append(const HistorySample& sample);
    // Oldest first.
    std::vector<HistorySample> samples() const;

  private:
    struct Counts {
        explicit Counts(std::size_t capacity)
            : syncs(capacity), announces(capacity), read(capacity) {}
        std::vector<std::uint32_t> syncs, announces;
        std::vector<std::uint8_t> read;  // bit 0 Sync, bit 1 Announce; 0 before the first
    };

    void appendCounts(const HistorySample& sample);

    mutable std::mutex lock_;
    // Guarded by lock_: the columns, a ring whose next slot is next_.
    std::vector<std::uint32_t> seconds_;
    std::vector<std::uint16_t> milliseconds_;
    std::vector<float> offsets_, delays_;  // NaN: not read
    std::vector<std::int8_t> states_;      // -1: not read
    std::unique_ptr<Counts> counts_;       // none until a sample has a count
    std::size_t next_ = 0, count_ = 0;
};

}  // namespace corbel

#endif
