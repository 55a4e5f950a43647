/*
 * Works out when a clock is next due: after an answer it keeps the fixed beat from its due time,
 * skipping beats already past, and after silence it counts from when the failed read began.
 */
#include "corbel/serve/PollSchedule.h"

namespace corbel {

PollSchedule::Clock::time_point PollSchedule::afterAnswer(Clock::time_point due,
                                                          Clock::time_point now,
                                                          Clock::duration interval) {
    if (due > now) {
        return due;
    }
    // Due 100, now 350, interval 100: missed is 2, so the next read is at 400. When now equals
    // due, it is one interval later.
    const auto missed = (now - due) / interval;  // beats past, the current one included
    return due + (missed + 1) * interval;
}

PollSchedule::Clock::time_point PollSchedule::afterSilence(Clock::time_point began,
                                                           unsigned unanswered,
                                                           Clock::duration interval) {
    // With an interval of 1000 ms, the first retry comes 1000 ms after began and later ones 1750
    // ms after; multiplying before dividing keeps integer ticks exact.
    return began + (unanswered <= 1 ? interval : interval * 7 / 4);
}

}  // namespace corbel
