// corbel serve's health checks over a large network, without a network: a snapshot of
// PORTS clock ports in 4 domains (a grandmaster each, the others its slaves) judged as the
// service judges it every interval, then written as /api/v1/health and /metrics would.
// Prints the time of each step (the best of 5) and the sizes of what it wrote, then the time
// the HTTP thread spends on one request for /api/v1/health (the first after a new report),
// /metrics and /api/v1/clocks, as Api answers them.
//
// Usage: qv_HealthScaleBench [PORTS]   (10000)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "corbel/serve/Api.h"
#include "corbel/serve/HealthText.h"
#include "corbel/serve/HealthWatch.h"

namespace {

using namespace corbel;
using Steady = std::chrono::steady_clock;

std::string identity(unsigned number) {
    char text[32];
    std::snprintf(text, sizeof text, "02-00-00-FF-FE-%02X-%02X-%02X", (number >> 16) & 0xFF,
                  (number >> 8) & 0xFF, number & 0xFF);
    return text;
}

std::shared_ptr<Snapshot> network(unsigned ports) {
    auto snapshot = std::make_shared<Snapshot>();
    snapshot->discovery = DiscoveryStatus{std::chrono::system_clock::now(), 1.0, ports};
    for (unsigned i = 0; i < ports; ++i) {
        const unsigned domain = i % 4;
        const std::string master = identity(domain);
        ClockStatus clock;
        clock.clockIdentity = identity(i);
        clock.item = clock.clockIdentity + ":1";
        clock.lastRead = std::chrono::system_clock::now();
        clock.values = {{kxQvDomainNumber, domain},
                        {kxQvPortState, i < 4 ? 6 : 9},
                        {kxQvParentPortIdentity, (i < 4 ? clock.clockIdentity : master) + ":1"},
                        {kxQvGrandmasterIdentity, master},
                        {kxQvGrandmasterClockClass, 6u},
                        {kxQvStepsRemoved, i < 4 ? 0u : 1u},
                        {kxQvOffsetFromMaster, 20.0 * (i % 7)},
                        {kxQvMeanPathDelay, 5000.0}};
        snapshot->clocks.push_back(std::move(clock));
    }
    return snapshot;
}

// The best of 5 runs of `step`, in milliseconds.
double bestMs(const std::function<void()>& step) {
    double best = 1e300;
    for (int run = 0; run < 5; ++run) {
        const auto began = Steady::now();
        step();
        best = std::min(best,
                        std::chrono::duration<double, std::milli>(Steady::now() - began).count());
    }
    return best;
}

// Writes nothing: the benchmark only reads.
class NoWriter final : public SettingsWriter {
  public:
    WriteOutcome write(const std::string&, std::vector<Setting>) override { return {}; }
};

// What the HTTP thread spends on GET `path`, best of 5, in milliseconds; `before` runs
// untimed ahead of each request (a new report), and the answer must be a 200.
double requestMs(const Api& api, const std::string& path, const std::function<void()>& before) {
    double best = 1e300;
    for (int run = 0; run < 5; ++run) {
        before();
        HttpRequest request{"GET", path, {}, {{"Host", "127.0.0.1:8588"}}, {}, "127.0.0.1"};
        const auto began = Steady::now();
        const HttpResponse answer = api.handle(request);
        best = std::min(best,
                        std::chrono::duration<double, std::milli>(Steady::now() - began).count());
        if (answer.status != 200) {
            std::fprintf(stderr, "GET %s: %d %s\n", path.c_str(), answer.status,
                         answer.body.c_str());
            std::exit(1);
        }
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    const unsigned ports = argc > 1 ? static_cast<unsigned>(std::atoi(argv[1])) : 10000;
    ServiceState state;
    state.publish(network(ports));
    HealthWatch watch(state, {}, std::chrono::seconds(1));
    const double judging =
        bestMs([&] { watch.judge(std::chrono::system_clock::now(), Steady::now()); });
    const auto report = state.health().report();
    std::size_t json = 0, metrics = 0;
    const double writingJson = bestMs([&] { json = healthBody(*report).text.size(); });
    const double writingMetrics = bestMs([&] { metrics = healthMetricsText(report.get()).size(); });
    std::printf("health checks of %u ports in 4 domains: %zu verdicts\n", ports,
                report->evaluation.results.size());
    std::printf(
        "  judge a snapshot and write its answers (the health thread, once per interval): %.1f "
        "ms\n",
        judging);
    std::printf("  GET /api/v1/health's body (the health thread): %.1f ms, %zu KiB\n", writingJson,
                json / 1024);
    std::printf("  ptp_check_status in /metrics (the health thread): %.1f ms, %zu KiB\n",
                writingMetrics, metrics / 1024);
    const AccessToken token{"secret", AccessToken::Source::file};
    NoWriter writer;
    const Api api({*ListenAddress::parse("127.0.0.1:8588"), false, 1, 30, {}, false}, token, state,
                  writer, {});
    const auto judge = [&] { watch.judge(std::chrono::system_clock::now(), Steady::now()); };
    std::printf("the HTTP thread per request:\n");
    std::printf("  GET /api/v1/health, the first after a new report: %.1f ms\n",
                requestMs(api, "/api/v1/health", judge));
    std::printf("  GET /metrics: %.1f ms\n", requestMs(api, "/metrics", [] {}));
    std::printf("  GET /api/v1/clocks: %.1f ms\n", requestMs(api, "/api/v1/clocks", [] {}));
    return 0;
}
