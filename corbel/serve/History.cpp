/*
 * Keeps a fixed ring of one clock's samples, stored column by column, and rebuilds HistorySample
 * values when they are read. append, under lock_, splits the time into seconds and a millisecond
 * remainder, stores NaN or -1 for readings that are absent, and passes the message counts to
 * appendCounts. appendCounts allocates the Counts columns only when the first sample with a count
 * arrives. samples copies the ring out, oldest first, and turns those markers back into empty
 * optionals.
 */
#include "corbel/serve/History.h"

#include <cmath>
#include <limits>

#include "corbel/PropertyValue.h"

namespace corbel {

namespace {

// Marks an offset or delay that was not read; fromColumn turns it back into nullopt.
constexpr float kNotRead = std::numeric_limits<float>::quiet_NaN();

float column(const std::optional<double>& value) {
    return value ? static_cast<float>(*value) : kNotRead;
}

std::optional<double> fromColumn(float value) {
    return std::isnan(value) ? std::nullopt : std::optional<double>(value);
}

std::uint32_t low32(const std::optional<double>& count) {
    // An absent count goes in as 0.0; whether it was read is kept apart in Counts::read, so a
    // stored 0 is never taken for a reading.
    return static_cast<std::uint32_t>(messageCount(count.value_or(0.0)));
}

}  // namespace

// Every column is sized to the capacity at once, and unwritten slots read as not read: NaN offsets
// and delays, state -1. Counts is not allocated yet.
History::History(std::size_t capacity)
    : seconds_(capacity),
      milliseconds_(capacity),
      offsets_(capacity, kNotRead),
      delays_(capacity, kNotRead),
      states_(capacity, -1) {}

void History::append(const HistorySample& sample) {
    const std::lock_guard guard(lock_);
    // With capacity 0 nothing is stored; the modulo that advances next_ would otherwise divide by
    // zero.
    if (seconds_.empty()) {
        return;
    }
    // For example, 5123 ms is stored as 5 in seconds_ and 123 in milliseconds_.
    seconds_[next_] = static_cast<std::uint32_t>(sample.unixMilliseconds / 1000);
    milliseconds_[next_] = static_cast<std::uint16_t>(sample.unixMilliseconds % 1000);
    offsets_[next_] = column(sample.offsetFromMaster);
    delays_[next_] = column(sample.meanPathDelay);
    // Only states 0..127 fit the non-negative range of an int8; any other state is stored as -1
    // and reads back as absent.
    const bool octet = sample.portState && *sample.portState >= 0 && *sample.portState <= 127;
    states_[next_] = octet ? static_cast<std::int8_t>(*sample.portState) : std::int8_t{-1};
    appendCounts(sample);
    next_ = (next_ + 1) % seconds_.size();
    // count_ stops growing at the capacity; from then on each append overwrites the oldest slot.
    count_ = count_ < seconds_.size() ? count_ + 1 : count_;
}

// lock_ held. The slots written before the columns existed read as not counted.
void History::appendCounts(const HistorySample& sample) {
    // Bit 0 means Sync was read and bit 1 means Announce; a sample with only an Announce count
    // gives 2.
    const auto read = static_cast<std::uint8_t>((sample.syncReceived ? 1U : 0U) |
                                                (sample.announceReceived ? 2U : 0U));
    // Slots written before this allocation keep read 0 from the zero-filled vector, so samples
    // reports no counts for them.
    if (read != 0 && !counts_) {
        counts_ = std::make_unique<Counts>(seconds_.size());
    }
    // Once Counts exists, every append writes its slot, including read 0 for a sample without
    // counts, so an overwritten slot keeps no stale bits.
    if (counts_) {
        counts_->syncs[next_] = low32(sample.syncReceived);
        counts_->announces[next_] = low32(sample.announceReceived);
        counts_->read[next_] = read;
    }
}

std::vector<HistorySample> History::samples() const {
    const std::lock_guard guard(lock_);
    std::vector<HistorySample> result;
    result.reserve(count_);
    const std::size_t capacity = seconds_.size();
    for (std::size_t i = 0; i < count_; ++i) {
        // Starts at the oldest slot: with capacity 4, count_ 2 and next_ 2, slots 0 and 1 are read
        // in that order.
        const std::size_t slot = (next_ + capacity - count_ + i) % capacity;
        HistorySample sample;
        sample.unixMilliseconds =
            static_cast<std::int64_t>(seconds_[slot]) * 1000 + milliseconds_[slot];
        sample.offsetFromMaster = fromColumn(offsets_[slot]);
        sample.meanPathDelay = fromColumn(delays_[slot]);
        if (states_[slot] >= 0) {
            sample.portState = states_[slot];
        }
        // Without Counts, every slot is read as uncounted.
        const std::uint8_t counted = counts_ ? counts_->read[slot] : 0;
        if ((counted & 1U) != 0) {
            sample.syncReceived = counts_->syncs[slot];
        }
        if ((counted & 2U) != 0) {
            sample.announceReceived = counts_->announces[slot];
        }
        result.push_back(sample);
    }
    return result;
}

}  // namespace corbel
