// corbel serve under load on the private test network (root; run by tools/bench-serve):
// 200 well-formed requests a second from four clients for SECONDS, a flood of malformed
// requests beside them, and the ptpd clock stopped (SIGSTOP) at a fifth of the run and
// continued (SIGCONT) at half of it. Prints the failed well-formed requests, their latency,
// the server's memory and open descriptors at the start and the end, and when the API
// reported the clock vanished and back. Fails when a well-formed request failed or the
// clock was not reported vanished and back.
//
// Usage: qv_ServeLoadBench [SECONDS [REDISCOVER]]   (300 s, rediscovery every 30 s)

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/corbel/serve/ChildProcess.h"
#include "tests/corbel/serve/HttpClient.h"
#include "tests/support/NetworkNamespaceEntry.h"
#include "tests/support/TestNetwork.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
// The port `corbel serve` answers on inside the client namespace; the clients, the flood and the
// event polling in main all connect to it on the loopback.
constexpr int kPort = 8588;
// The item name the API gives the ptpd clock. The clients build two of their paths from it, and
// sawEvent matches events against it.
const std::string kPtpd = "02-11-22-FF-FE-33-44-77:1";

// Shared by every load thread and main. The counters are atomics, so any thread may bump them.
// Latencies need the lock while threads run. After main sets stop and joins the threads, it reads
// latencies with no lock.
struct Load {
    std::mutex lock;
    std::vector<double> latencies;  // milliseconds; guarded by lock
    std::atomic<long> failed{0}, malformed{0}, malformedAnswered{0};
    std::atomic<bool> stop{false};
};

// One client: `perSecond` requests a second over one kept-alive connection, each path in
// turn, until told to stop.
void client(const std::string& nameSpace, int perSecond, Load& load) {
    qvtest::NetworkNamespaceEntry entry(nameSpace);
    qvtest::HttpClient http("127.0.0.1", kPort);
    const std::string paths[] = {"/api/v1/clocks",
                                 "/api/v1/clocks/" + kPtpd,
                                 "/metrics",
                                 "/api/v1/clocks/" + kPtpd + "/history",
                                 "/api/v1/events?since=0",
                                 "/api/v1/status"};
    auto next = Clock::now();
    // stop is checked only between requests, so a thread finishes the request it is in after main
    // sets stop.
    for (std::size_t i = 0; !load.stop; ++i) {
        std::this_thread::sleep_until(next);
        // The schedule moves by a fixed step instead of from the last answer, so a slow answer
        // does not lower the rate. For example, 50 a second gives 20000 µs. A request that
        // overruns its slot makes the next sleep_until return at once.
        next += std::chrono::microseconds(1000000 / perSecond);
        const auto sent = Clock::now();
        // The paths are asked in turn, i modulo 6, so each one gets a sixth of the load.
        const auto result = http.get(paths[i % std::size(paths)]);
        const std::chrono::duration<double, std::milli> took = Clock::now() - sent;
        // A missing answer or any status but 200 counts as failed. Its latency is still recorded.
        if (!result || result->status != 200) {
            ++load.failed;
        }
        const std::lock_guard guard(load.lock);
        load.latencies.push_back(took.count());
    }
}

// Malformed requests, each on a connection of its own, about 50 a second.
void flood(const std::string& nameSpace, Load& load) {
    qvtest::NetworkNamespaceEntry entry(nameSpace);
    // The six kinds, used in turn: a bad request line, a 20000-octet header, a foreign Host, a
    // body that is announced but never sent, a head never finished, and a run of binary octets.
    const std::string kinds[] = {
        "GARBAGE\r\n\r\n",
        "GET /api/v1/clocks HTTP/1.1\r\nHost: 127.0.0.1\r\nX: " + std::string(20000, 'a') +
            "\r\n\r\n",
        "GET /api/v1/clocks HTTP/1.1\r\nHost: evil.example\r\n\r\n",
        "POST /api/v1/clocks/" + kPtpd +
            "/settings HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 99999\r\n\r\n",
        "GET /api/v1/clocks HTTP/1.1\r\nHost: 127.0.0.1\r\n",  // cut short: the peer closes
        "\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03",
    };
    // With a 20 ms pause, about 50 connections a second are made. The rate is lower when the
    // server is slow to answer, since recv may wait up to 1 s.
    for (std::size_t i = 0; !load.stop; ++i) {
        std::this_thread::sleep_for(20ms);
        const int connection = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(kPort);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const std::string& request = kinds[i % std::size(kinds)];
        // After sending, shutdown(SHUT_WR) gives the server end of input. Without it, the
        // unfinished head and the missing body would only end at the server's own timeout.
        if (::connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            ::send(connection, request.data(), request.size(), MSG_NOSIGNAL);
            ::shutdown(connection, SHUT_WR);
            char answer[16] = {};
            // The 1 s receive timeout keeps a silent server from stalling the flood. recv then
            // fails, and the request counts as unanswered.
            timeval wait{1, 0};
            ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
            // Fifteen octets are enough for the status-line prefix. The buffer is zeroed and one
            // octet is held back, so the string always ends.
            if (::recv(connection, answer, sizeof answer - 1, 0) > 0 &&
                std::string(answer).starts_with("HTTP/1.1 4")) {
                ++load.malformedAnswered;
            }
        }
        ::close(connection);
        // Counted even when connect failed, so malformed can exceed what the server actually saw.
        ++load.malformed;
    }
}

struct Process {
    long rssKilobytes = 0;
    std::size_t descriptors = 0;
};

// RSS comes from the VmRSS line in KiB and stays 0 if the line is missing. Descriptors are the
// entries of /proc/PID/fd.
Process processOf(pid_t pid) {
    Process process;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            process.rssKilobytes = std::atol(line.c_str() + 6);
        }
    }
    for ([[maybe_unused]] const auto& fd :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
        ++process.descriptors;
    }
    return process;
}

// Whether an event of `kind` for the ptpd clock came after `seen`, which moves on.
bool sawEvent(qvtest::HttpClient& http, const char* kind, std::uint64_t& seen) {
    // seen moves to the server's "last" even when no event matches, so each call looks only at
    // events newer than the last call.
    const auto result = http.get("/api/v1/events?since=" + std::to_string(seen));
    if (!result || result->status != 200) {
        return false;
    }
    const auto events = nlohmann::json::parse(result->body);
    seen = events["last"];
    for (const auto& event : events["events"]) {
        if (event["item"] == kPtpd && event["kind"] == kind) {
            return true;
        }
    }
    return false;
}

double percentile(std::vector<double>& values, double share) {
    std::ranges::sort(values);
    return values.empty()
               ? 0
               : values[std::min(
                     values.size() - 1,
                     static_cast<std::size_t>(share * static_cast<double>(values.size())))];
}

}  // namespace

int main(int argc, char** argv) {
    if (geteuid() != 0) {
        std::fprintf(stderr, "needs root (network namespaces)\n");
        return 2;
    }
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 300;
    const std::string rediscover = argc > 2 ? argv[2] : "30";
    qvtest::TestNetwork network({"ptp4l:domain=0:mac=02:11:22:33:44:55",
                                 "ptp4l:domain=1:mac=02:11:22:33:44:66",
                                 "ptpd:domain=2:mac=02:11:22:33:44:77"});
    // main takes processIds()[2] as ptpd, the third clock listed, so exactly three processes are
    // required.
    if (!network.isUp() || network.processIds().size() != 3) {
        std::fprintf(stderr, "test network did not come up: %s\n", network.failure().c_str());
        return 1;
    }
    const std::string log = "/tmp/qv-serve-bench-" + network.prefix() + ".log";
    qvtest::ChildProcess serve({"ip", "netns", "exec", network.clientNamespace(), QV_CORBEL_PROGRAM,
                                "--wait", "300", "serve", "--rediscover", rediscover},
                               log);
    // This thread enters the namespace so that its loopback is the server's. Each load thread
    // enters it again itself.
    qvtest::NetworkNamespaceEntry entry(network.clientNamespace());
    qvtest::HttpClient http("127.0.0.1", kPort);
    // Waits up to 100 × 100 ms = 10 s for a first 200, then goes on regardless.
    for (int i = 0; i < 100; ++i) {
        if (const auto answer = http.get("/api/v1/clocks"); answer && answer->status == 200) {
            break;
        }
        std::this_thread::sleep_for(100ms);
    }
    std::this_thread::sleep_for(3s);  // the first rounds of reads
    const Process atStart = processOf(serve.pid());
    Load load;
    std::vector<std::thread> threads;
    // Four clients at 50 requests a second give 200 requests a second in all.
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back(client, network.clientNamespace(), 50, std::ref(load));
    }
    threads.emplace_back(flood, network.clientNamespace(), std::ref(load));
    const auto start = Clock::now();
    // A point share × total seconds into the run. For example, with 300 s, 0.2 gives 60 s and 0.5
    // gives 150 s.
    const auto at = [&start](double share, int total) {
        return start + std::chrono::milliseconds(static_cast<long>(share * total * 1000));
    };
    const pid_t ptpd = network.processIds()[2];
    std::optional<double> stopped, continued, vanished, back;
    std::uint64_t seen = 0;
    std::vector<long> rss;  // at each quarter of the run
    // Every pass sleeps 200 ms, so all times recorded below are those of the pass, not of the
    // event itself.
    while (Clock::now() - start < std::chrono::seconds(seconds)) {
        std::this_thread::sleep_for(200ms);
        const double now = std::chrono::duration<double>(Clock::now() - start).count();
        // SIGSTOP and SIGCONT are each sent once. Because of the else, they are never sent in the
        // same pass.
        if (!stopped && Clock::now() >= at(0.2, seconds)) {
            ::kill(ptpd, SIGSTOP);
            stopped = now;
        } else if (stopped && !continued && Clock::now() >= at(0.5, seconds)) {
            ::kill(ptpd, SIGCONT);
            continued = now;
        }
        // A sample is taken once the next quarter, (size + 1) / 4 of the run, has passed. A run
        // that ends before the fourth quarter's pass keeps fewer samples.
        if (rss.size() < 4 &&
            Clock::now() >= at(0.25 * static_cast<double>(rss.size() + 1), seconds)) {
            rss.push_back(processOf(serve.pid()).rssKilobytes);
        }
        // Vanishing is looked for only after the stop, and the return only after the continue.
        if (stopped && !vanished && sawEvent(http, "vanished", seen)) {
            vanished = now;
        } else if (continued && !back && sawEvent(http, "appeared", seen)) {
            back = now;
        }
    }
    load.stop = true;
    for (std::thread& thread : threads) {
        thread.join();
    }
    // If the run ended before half its length, ptpd would otherwise stay stopped.
    if (stopped && !continued) {
        ::kill(ptpd, SIGCONT);
    }
    std::this_thread::sleep_for(1s);  // the server closes the clients' connections
    const Process atEnd = processOf(serve.pid());
    const int exitCode = serve.stop();
    // A copy, since percentile sorts in place. The threads are joined, so no lock is needed.
    std::vector<double> latencies = load.latencies;
    std::printf(
        "corbel serve under load (%d s, 4 clients at 50 requests/s, 3 clocks, rediscovery "
        "every %s s)\n",
        seconds, rediscover.c_str());
    std::printf(
        "  well-formed requests: %zu, failed %ld; latency p50 %.2f ms, p99 %.2f ms, max %.2f ms\n",
        latencies.size(), load.failed.load(), percentile(latencies, 0.5),
        percentile(latencies, 0.99), percentile(latencies, 1.0));
    std::printf("  malformed requests: %ld, answered with a 4xx %ld (the rest closed unanswered)\n",
                load.malformed.load(), load.malformedAnswered.load());
    // -1 marks a moment that never came.
    const auto when = [](const std::optional<double>& time) { return time ? *time : -1.0; };
    std::printf(
        "  ptpd stopped at %.1f s, reported vanished at %.1f s; continued at %.1f s, "
        "reported back at %.1f s\n",
        when(stopped), when(vanished), when(continued), when(back));
    std::printf("  server: RSS %ld KiB at the start, at each quarter:", atStart.rssKilobytes);
    for (const long kilobytes : rss) {
        std::printf(" %ld", kilobytes);
    }
    std::printf(
        " KiB, %ld KiB at the end; open descriptors %zu at the start, %zu at the end; "
        "exit code %d after SIGTERM\n",
        atEnd.rssKilobytes, atStart.descriptors, atEnd.descriptors, exitCode);
    std::filesystem::remove(log);
    // The run also fails on a non-zero exit code from the server.
    return load.failed == 0 && vanished && back && exitCode == 0 ? 0 : 1;
}
