#ifndef QV_CORBEL_SERVE_COUNTERTOTAL_H
#define QV_CORBEL_SERVE_COUNTERTOTAL_H

#include <cstdint>
#include <optional>

namespace corbel {

// A clock's message counter as a counter that only grows while this service runs: each
// reading adds what the clock counted since the one before. A count below the last one
// means the clock's counter started again (ptp4l restarted, or the counter wrapped), so all
// of it is new. A scraper then sees no drop that it would have to guess was a reset, and a
// restart between two scrapes, which a raw count would hide once it grew past the old one,
// loses nothing.
class CounterTotal {
  public:
    void take(std::uint64_t count) {
        total_ += last_ && count >= *last_ ? count - *last_ : count;
        last_ = count;
    }
    std::uint64_t total() const { return total_; }

  private:
    std::optional<std::uint64_t> last_;
    std::uint64_t total_ = 0;
};

}  // namespace corbel

#endif
