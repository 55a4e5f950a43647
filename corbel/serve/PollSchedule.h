#ifndef QV_CORBEL_SERVE_POLLSCHEDULE_H
#define QV_CORBEL_SERVE_POLLSCHEDULE_H

#include <chrono>

namespace corbel {

// When the poller next reads a clock.
//
// A clock that answers keeps its beat: reads `interval` apart from the time its first read
// was due, a beat that a slow read missed skipped, so that the clocks due together stay
// together. A clock that did not answer is asked again one interval after that read began,
// then 1.75 intervals apart: a read of it stops at its first unanswered request, so each
// ask is one request, and a clock that answers again is read within two intervals.
struct PollSchedule {
    using Clock = std::chrono::steady_clock;

    static Clock::time_point afterAnswer(Clock::time_point due, Clock::time_point now,
                                         Clock::duration interval);
    // `began`: when the unanswered read began; `unanswered`: reads in a row without an answer.
    static Clock::time_point afterSilence(Clock::time_point began, unsigned unanswered,
                                          Clock::duration interval);
};

}  // namespace corbel

#endif
