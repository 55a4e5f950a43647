#ifndef QV_CORBEL_SERVE_STOPSIGNALS_H
#define QV_CORBEL_SERVE_STOPSIGNALS_H

#include <string>

namespace corbel {

// The requests to stop that corbel serve obeys, taken from the operating system while an
// object lives. POSIX: SIGINT and SIGTERM, blocked in the constructing thread and so in
// every thread started after it, and taken by sigwait; a client gone mid-answer (SIGPIPE)
// is an error of that write, not an end. Windows: Ctrl-C, Ctrl-Break and the closing of the
// console, logoff and shutdown, which a console handler turns into a wake-up of wait().
// One object at a time; make it before any thread starts.
class StopSignals {
  public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // Blocks until a request to stop arrives; returns its name ("SIGINT", "Ctrl-C", ...).
    std::string wait();
};

}  // namespace corbel

#endif
