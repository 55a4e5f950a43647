/*
 * Turns SIGINT and SIGTERM into a call that returns: the constructor blocks both, threads started
 * afterwards inherit the mask, and wait takes one with sigwait.
 */
#include "corbel/serve/StopSignals.h"

#include <pthread.h>

#include <csignal>

namespace corbel {

namespace {

sigset_t endSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    return signals;
}

}  // namespace

StopSignals::StopSignals() {
    const sigset_t signals = endSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // Ignored, so a write to a closed connection fails with an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);
}

StopSignals::~StopSignals() {
    const sigset_t signals = endSignals();
    pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
}

std::string StopSignals::wait() {
    const sigset_t signals = endSignals();
    int received = 0;
    sigwait(&signals, &received);
    return received == SIGINT ? "SIGINT" : "SIGTERM";
}

}  // namespace corbel
