#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

#include "corbel/serve/StopSignals.h"

namespace corbel {

namespace {

// What the console handler, which Windows runs on a thread of its own, shares with wait().
struct Shared {
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<DWORD> received;
    bool stopped = false;  // wait() returned and the service has shut down
};

Shared& shared() {
    static Shared state;
    return state;
}

// Windows ends the process when the handler of a console close, logoff or shutdown returns
// (and after about five seconds in any case): the handler holds it until the service has
// stopped, a little less long than that.
constexpr auto kCloseGrace = std::chrono::milliseconds(4500);

BOOL WINAPI onConsoleEvent(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT &&
        event != CTRL_LOGOFF_EVENT && event != CTRL_SHUTDOWN_EVENT) {
        return FALSE;
    }
    Shared& state = shared();
    std::unique_lock lock(state.mutex);
    if (!state.received) {
        state.received = event;
    }
    state.changed.notify_all();
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) {
        state.changed.wait_for(lock, kCloseGrace, [&state] { return state.stopped; });
    }
    return TRUE;
}

const char* nameOf(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
            return "Ctrl-C";
        case CTRL_BREAK_EVENT:
            return "Ctrl-Break";
        case CTRL_CLOSE_EVENT:
            return "console closed";
        case CTRL_LOGOFF_EVENT:
            return "logoff";
        default:
            return "shutdown";
    }
}

}  // namespace

StopSignals::StopSignals() {
    Shared& state = shared();
    {
        std::lock_guard lock(state.mutex);
        state.received.reset();
        state.stopped = false;
    }
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

StopSignals::~StopSignals() {
    Shared& state = shared();
    {
        std::lock_guard lock(state.mutex);
        state.stopped = true;
    }
    state.changed.notify_all();
    SetConsoleCtrlHandler(onConsoleEvent, FALSE);
}

std::string StopSignals::wait() {
    Shared& state = shared();
    std::unique_lock lock(state.mutex);
    state.changed.wait(lock, [&state] { return state.received.has_value(); });
    return nameOf(*state.received);
}

}  // namespace corbel
