// corbel serve's poller over many simulated clock ports answering over real UDP on the
// private test network (root; run by tools/bench-serve), at a 1 s interval:
//   - steady: every port read each second? The largest gap between two reads of a port
//     (its last read's age at worst), the reads a second, the CPU of the process (the
//     simulated clocks' threads not counted) and its memory;
//   - round: the time from the moment the ports of a smaller network are due together until
//     every one of them is read.
//
// Usage: qv_ServeScaleBench [CLOCKS [PORTS [SECONDS [ROUND_CLOCKS [READERS]]]]]
//        (2500 clocks of 4 ports for 30 s; the round with 250 clocks of 4; 64 readers)

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "corbel/ExpertSession.h"
#include "corbel/serve/ExpertClockSource.h"
#include "corbel/serve/Poller.h"
#include "tests/bench/BurstResponder.h"
#include "tests/support/NetworkNamespaceEntry.h"
#include "tests/support/TestNetwork.h"

namespace {

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

// VmRSS or VmHWM of this process, KiB.
long statusKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field, 0) == 0) {
            return std::atol(line.c_str() + std::string(field).size() + 1);
        }
    }
    return -1;
}

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A poller with its own expert over `clocks` x `ports` simulated ports, started; it has
// read every port once when `ready`.
struct Served {
    Served(const qvtest::TestNetwork& network, std::uint16_t clocks, std::uint16_t ports,
           std::size_t readers)
        : responder(network.clocks()[0].nameSpace, clocks, ports, true),
          session(QV_EXPERT_LIBRARY),
          source(session.expert()),
          poller(source, state, {1s, 3600s, readers}) {
        std::string failure;
        if (!responder.start(failure)) {
            std::fprintf(stderr, "responder: %s\n", failure.c_str());
            return;
        }
        if (!session.isReady() || !session.initialize() || !source.setExchangeTimeout(1000ms)) {
            std::fprintf(stderr, "expert: %s\n", session.failure().c_str());
            return;
        }
        poller.start();
        while (!state.snapshot()->roundSeconds) {
            std::this_thread::sleep_for(20ms);
        }
        ready = true;
    }
    std::size_t present() const {
        const auto snapshot = state.snapshot();
        return static_cast<std::size_t>(
            std::ranges::count_if(snapshot->clocks, [](const auto& c) { return c.present; }));
    }

    qvtest::BurstResponder responder;
    corbel::ExpertSession session;
    corbel::ExpertClockSource source;
    corbel::ServiceState state;
    corbel::Poller poller;
    bool ready = false;
};

// The largest gap, ms, between two reads of one port within [from, to], the ends counted
// as reads; and how many reads fell within.
std::pair<std::int64_t, std::size_t> largestGap(const corbel::Snapshot& snapshot, std::int64_t from,
                                                std::int64_t to) {
    std::int64_t largest = 0;
    std::size_t reads = 0;
    for (const corbel::ClockStatus& clock : snapshot.clocks) {
        std::int64_t last = from;
        for (const corbel::HistorySample& sample : clock.history->samples()) {
            if (sample.unixMilliseconds > from && sample.unixMilliseconds <= to) {
                largest = std::max(largest, sample.unixMilliseconds - last);
                last = sample.unixMilliseconds;
                ++reads;
            }
        }
        largest = std::max(largest, to - last);
    }
    return {largest, reads};
}

bool steady(const qvtest::TestNetwork& network, std::uint16_t clocks, std::uint16_t ports,
            int seconds, std::size_t readers) {
    const long before = statusKilobytes("VmRSS:");
    const auto began = Steady::now();
    Served served(network, clocks, ports, readers);
    if (!served.ready) {
        return false;
    }
    const std::chrono::duration<double> start = Steady::now() - began;
    const double responderBefore = served.responder.cpuSeconds();
    const double cpuBefore = cpuSeconds() - responderBefore;
    const auto from = corbel::unixMilliseconds(std::chrono::system_clock::now());
    const auto window = Steady::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const std::chrono::duration<double> wall = Steady::now() - window;
    const double responder = served.responder.cpuSeconds() - responderBefore;
    const double cpu = cpuSeconds() - responderBefore - responder - cpuBefore;
    const auto to = corbel::unixMilliseconds(std::chrono::system_clock::now());
    const auto snapshot = served.state.snapshot();
    const auto [gap, reads] = largestGap(*snapshot, from, to);
    const std::size_t total = std::size_t{clocks} * ports;
    std::printf("corbel serve's poller over %u clocks x %u ports (1 s interval, %d s)\n", clocks,
                ports, seconds);
    std::printf("  discovery found %zu ports in %.2f s; the first round ended %.1f s after start\n",
                snapshot->clocks.size(), snapshot->discovery->durationSeconds, start.count());
    // Every port has a beat of 1 s, all the same beat when they were found together: a port
    // read early in one beat's burst and late in the next shows a gap above 1 s, and one
    // that missed a beat a gap of 2 s or more.
    std::printf(
        "  every port read in every beat of 1 s: %s (largest gap between two reads of a port, "
        "its last read's age at worst: %.3f s); %.0f reads a second\n",
        gap < 2000 ? "yes" : "no", static_cast<double>(gap) / 1e3,
        static_cast<double>(reads) / wall.count());
    std::printf(
        "  CPU of the expert and the poller %.2f cores (%.1f s in %.1f s, %.0f us a read); the "
        "simulated clocks' thread %.2f cores\n",
        cpu / wall.count(), cpu, wall.count(),
        reads != 0 ? cpu * 1e6 / static_cast<double>(reads) : 0.0, responder / wall.count());
    const long after = statusKilobytes("VmRSS:");
    std::printf("  memory: RSS %ld KiB before the expert, %ld KiB at the end, peak %ld KiB\n",
                before, after, statusKilobytes("VmHWM:"));
    std::printf(
        "  memory per port: %.1f KiB (RSS added since before the expert, the simulated clocks "
        "included)\n",
        static_cast<double>(after - before) / static_cast<double>(total));
    // Shown present: read within the last three intervals, which a poller too slow for the
    // ports does not keep up. A figure of the machine's speed, like the others; only ports
    // that discovery missed fail the run.
    std::printf("  shown present at the end: %zu of %zu ports\n", served.present(), total);
    return snapshot->clocks.size() == total;
}

bool round(const qvtest::TestNetwork& network, std::uint16_t clocks, std::uint16_t ports,
           std::size_t readers) {
    Served served(network, clocks, ports, readers);
    if (!served.ready) {
        return false;
    }
    std::vector<double> rounds;
    auto last = served.state.snapshot();
    for (const auto until = Steady::now() + 12s; Steady::now() < until && rounds.size() < 10;) {
        std::this_thread::sleep_for(10ms);
        const auto snapshot = served.state.snapshot();
        if (snapshot->roundSeconds != last->roundSeconds) {
            rounds.push_back(*snapshot->roundSeconds);
        }
        last = snapshot;
    }
    std::ranges::sort(rounds);
    const double median = rounds.empty() ? 0 : rounds[rounds.size() / 2];
    std::printf(
        "round of %u ports due together until all read: median %.1f ms, slowest %.1f ms "
        "(%zu rounds; goal < 100 ms)\n",
        clocks * ports, median * 1e3, rounds.empty() ? 0 : rounds.back() * 1e3, rounds.size());
    std::printf("  shown present at the end: %zu of %u ports\n", served.present(), clocks * ports);
    return served.state.snapshot()->clocks.size() == std::size_t{clocks} * ports;
}

}  // namespace

int main(int argc, char** argv) {
    if (geteuid() != 0) {
        std::fprintf(stderr, "needs root (network namespaces)\n");
        return 2;
    }
    const auto clocks = static_cast<std::uint16_t>(argc > 1 ? std::atoi(argv[1]) : 2500);
    const auto ports = static_cast<std::uint16_t>(argc > 2 ? std::atoi(argv[2]) : 4);
    const int seconds = argc > 3 ? std::atoi(argv[3]) : 30;
    const auto roundClocks = static_cast<std::uint16_t>(argc > 4 ? std::atoi(argv[4]) : 250);
    const auto readers = static_cast<std::size_t>(argc > 5 ? std::atoi(argv[5]) : 64);
    qvtest::TestNetwork network({"none"});
    if (!network.isUp()) {
        std::fprintf(stderr, "test network did not come up: %s\n", network.failure().c_str());
        return 1;
    }
    qvtest::NetworkNamespaceEntry entry(network.clientNamespace());
    if (!entry.entered()) {
        std::fprintf(stderr, "client namespace: %s\n", entry.failure().c_str());
        return 1;
    }
    // Other work on the machine takes CPU from the poller: the figures depend on it.
    const auto load = [](const char* when) {
        double averages[3] = {};
        if (getloadavg(averages, 3) == 3) {
            std::printf("load average %s: %.2f %.2f %.2f on %ld processors\n", when, averages[0],
                        averages[1], averages[2], sysconf(_SC_NPROCESSORS_ONLN));
        }
    };
    load("before");
    // No ports, no round to wait for: a part given 0 clocks is left out.
    const bool steadyOk = clocks == 0 || steady(network, clocks, ports, seconds, readers);
    const bool roundOk = roundClocks == 0 || round(network, roundClocks, ports, readers);
    load("after");
    return steadyOk && roundOk ? 0 : 1;
}
