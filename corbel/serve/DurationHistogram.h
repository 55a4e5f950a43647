#ifndef QV_CORBEL_SERVE_DURATIONHISTOGRAM_H
#define QV_CORBEL_SERVE_DURATIONHISTOGRAM_H

#include <array>
#include <atomic>
#include <cstdint>

namespace corbel {

// Durations counted in buckets from 1 ms to 10 s, as a Prometheus histogram shows them;
// safe from any thread.
class DurationHistogram {
  public:
    // The upper bounds of the buckets, seconds; a last bucket takes what is longer.
    static constexpr std::array<double, 13> kBounds = {0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1,
                                                       0.25,  0.5,    1.0,   2.5,  5.0,   10.0};

    struct Counts {
        std::array<std::uint64_t, kBounds.size()> atMost{};  // cumulative, by kBounds
        std::uint64_t count = 0;                             // every duration added
        double sumSeconds = 0;
    };

    void add(double seconds);
    Counts counts() const;

  private:
    std::array<std::atomic<std::uint64_t>, kBounds.size() + 1> buckets_{};  // not cumulative
    std::atomic<std::uint64_t> microseconds_{0};
};

}  // namespace corbel

#endif
