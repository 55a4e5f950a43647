#ifndef QV_CORBEL_SERVE_CLOCKEVENTLISTENER_H
#define QV_CORBEL_SERVE_CLOCKEVENTLISTENER_H

#include <qv1588/qv1588.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "corbel/ComPtr.h"

namespace corbel {

// Turns the port state changes that local clocks report (IkxQvClockEvents) into reads out
// of turn: on a thread of its own it waits for the next change and hands its item to
// `readNow`, so that the change reaches the events at once instead of at the clock's next
// read. An
// expert without the interface gives no changes, and the thread is not started.
class ClockEventListener {
  public:
    using ReadNow = std::function<void(const std::string& item)>;
    // Each wait is this short, so that stop is prompt.
    static constexpr ULONG kWaitMilliseconds = 250;

    ClockEventListener(IkxSysExpert2& expert, ReadNow readNow);
    ~ClockEventListener() { stop(); }
    ClockEventListener(const ClockEventListener&) = delete;
    ClockEventListener& operator=(const ClockEventListener&) = delete;

    void start();
    // Returns once the thread has ended: within one wait.
    void stop();

  private:
    void listen();

    ComPtr<IkxQvClockEvents> events_;
    ReadNow readNow_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace corbel

#endif
