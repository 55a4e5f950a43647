#include "corbel/serve/ClockEventListener.h"

#include "corbel/WideText.h"

namespace corbel {

ClockEventListener::ClockEventListener(IkxSysExpert2& expert, ReadNow readNow)
    : events_(queryInterface<IkxQvClockEvents>(expert, IID_IkxQvClockEvents)),
      readNow_(std::move(readNow)) {}

void ClockEventListener::start() {
    if (events_ && !thread_.joinable()) {
        stopping_.store(false);
        thread_ = std::thread([this] { listen(); });
    }
}

void ClockEventListener::stop() {
    stopping_.store(true);
    if (thread_.joinable()) {
        thread_.join();
    }
}

// Only a port state change is read out of turn: a synchronisation comes with each Sync
// message, and reading the clock for each would make its interval moot.
// A failed wait (the expert refusing the call) ends nothing: the next wait tries again, and
// the pause of a time-out keeps a failing call from spinning.
void ClockEventListener::listen() {
    while (!stopping_.load()) {
        OwnedBstr item;
        ULONG kind = 0;
        const HRESULT result = events_->WaitForClockEvent(kWaitMilliseconds, item.out(), &kind);
        if (result == S_OK && kind == static_cast<ULONG>(kxQvClockEventKind::portState)) {
            readNow_(item.utf8());
        } else if (FAILED(result)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kWaitMilliseconds));
        }
    }
}

}  // namespace corbel
