// corbel serve against hostile clients, on the loopback of a private test network's client
// namespace (root; run by tools/bench-serve). A real `corbel serve` with one ptp4l clock:
//   1. 256 connections that send a head one octet a second and 256 that send nothing, opened
//      again whenever the server closes them, while /metrics and /api/v1/clocks are asked
//      once a second each, on a new connection: the slowest answer (goal: 100 ms);
//   2. 1000 well-formed requests at once, each on a connection of its own: how many failed
//      (goal: none);
//   3. a chunked POST of 256 MiB without a token: where it was refused and how the server's
//      memory grew (goal: under 1 MiB);
//   4. SIGTERM with 256 slow clients connected: the time to exit and the exit code (goal: 0
//      within 5 s).
// Clients come from many addresses of 127.0.0.0/8, as many clients would, because the
// server takes at most 64 connections from one address. Fails only when a well-formed
// request failed.
//
// Usage: qv_ServeHostileBench [SECONDS]   (of step 1; 60)

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/corbel/serve/ChildProcess.h"
#include "tests/corbel/serve/HttpClient.h"
#include "tests/support/NetworkNamespaceEntry.h"
#include "tests/support/TestNetwork.h"

namespace {

namespace asio = boost::asio;
using asio::ip::tcp;
using boost::system::error_code;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
constexpr unsigned short kPort = 8588;
const std::string kHead = "GET /api/v1/status HTTP/1.1\r\nHost: 127.0.0.1:8588\r\n\r\n";

// "127.0.N.M" for the i-th client when `perAddress` share one address.
std::string sourceOf(int group, std::size_t i, std::size_t perAddress) {
    return "127.0." + std::to_string(group) + "." + std::to_string(1 + i / perAddress);
}

// One hostile connection: it sends kHead an octet a second (or nothing), and connects
// again when the server closes it, until the io_context stops.
class Hostile : public std::enable_shared_from_this<Hostile> {
  public:
    Hostile(asio::io_context& io, std::string source, bool trickle)
        : socket_(io), timer_(io), source_(std::move(source)), trickle_(trickle) {}

    void open() {
        error_code ignored;
        socket_.close(ignored);
        socket_.open(tcp::v4(), ignored);
        socket_.bind({asio::ip::make_address(source_), 0}, ignored);
        socket_.async_connect({asio::ip::make_address("127.0.0.1"), kPort},
                              [self = shared_from_this()](const error_code& failure) {
                                  failure ? self->later() : self->watch();
                                  if (!failure && self->trickle_) {
                                      self->tick(0);
                                  }
                              });
    }

  private:
    void watch() {
        socket_.async_read_some(
            asio::buffer(received_),
            [self = shared_from_this()](const error_code& failure, std::size_t) {
                failure ? self->later() : self->watch();
            });
    }
    void later() {
        ++generation_;
        timer_.expires_after(100ms);
        timer_.async_wait([self = shared_from_this()](const error_code& failure) {
            if (!failure) {
                self->open();
            }
        });
    }
    void tick(std::size_t sent) {
        auto paced = std::make_shared<asio::steady_timer>(socket_.get_executor(), 1s);
        paced->async_wait([self = shared_from_this(), paced, sent,
                           generation = generation_](const error_code& failure) {
            if (failure || generation != self->generation_ || !self->socket_.is_open()) {
                return;
            }
            asio::async_write(self->socket_, asio::buffer(&kHead[sent % kHead.size()], 1),
                              [](const error_code&, std::size_t) {});
            self->tick(sent + 1);
        });
    }

    tcp::socket socket_;
    asio::steady_timer timer_;
    const std::string source_;
    const bool trickle_;
    std::size_t generation_ = 0;
    std::array<char, 512> received_{};
};

long rssKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:")) {
            return std::atol(line.c_str() + 6);
        }
    }
    return -1;
}

// Step 1: the slowest of the answers to a new client each second; counts what failed.
double slowestAmongHostile(int seconds, long& failed) {
    asio::io_context io;
    for (std::size_t i = 0; i < 512; ++i) {
        std::make_shared<Hostile>(io, sourceOf(i < 256 ? 1 : 2, i % 256, 64), i < 256)->open();
    }
    std::thread hostile([&io] { io.run(); });
    std::this_thread::sleep_for(2s);  // all connected and trickling
    double slowest = 0;
    for (int second = 0; second < seconds; ++second) {
        const auto next = Clock::now() + 1s;
        for (const char* path : {"/metrics", "/api/v1/clocks"}) {
            qvtest::HttpClient client("127.0.0.1", kPort);
            const auto sent = Clock::now();
            const auto answer = client.get(path);
            slowest = std::max(
                slowest, std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
            failed += answer && answer->status == 200 ? 0 : 1;
        }
        std::this_thread::sleep_until(next);
    }
    io.stop();
    hostile.join();
    return slowest;
}

// Step 2: `count` requests sent at once, each on its own connection; how many got no 200.
long failedAtOnce(std::size_t count) {
    asio::io_context io;
    std::vector<std::unique_ptr<tcp::socket>> sockets;
    std::vector<std::string> answers(count);
    long failed = 0;
    for (std::size_t i = 0; i < count; ++i) {
        auto& socket = *sockets.emplace_back(std::make_unique<tcp::socket>(io));
        error_code failure;
        socket.open(tcp::v4(), failure);
        socket.bind({asio::ip::make_address(sourceOf(3, i, 63)), 0}, failure);
        socket.async_connect({asio::ip::make_address("127.0.0.1"), kPort},
                             [&, i](const error_code& connected) {
                                 if (connected) {
                                     return;
                                 }
                                 static const std::string request =
                                     "GET /api/v1/status HTTP/1.1\r\nHost: 127.0.0.1:8588\r\n"
                                     "Connection: close\r\n\r\n";
                                 asio::async_write(*sockets[i], asio::buffer(request),
                                                   [](const error_code&, std::size_t) {});
                                 asio::async_read(*sockets[i], asio::dynamic_buffer(answers[i]),
                                                  [](const error_code&, std::size_t) {});
                             });
    }
    io.run_for(60s);
    for (const std::string& answer : answers) {
        failed += answer.starts_with("HTTP/1.1 200") ? 0 : 1;
    }
    return failed;
}

// Step 3: a chunked body of `total` octets in chunks of 4 KiB; prints what happened.
void hugeChunkedPost(pid_t server, std::size_t total) {
    const long before = rssKilobytes(server);
    asio::io_context io;
    tcp::socket socket(io);
    socket.connect({asio::ip::make_address("127.0.0.1"), kPort});
    const std::string head =
        "POST /api/v1/clocks/X/settings HTTP/1.1\r\nHost: 127.0.0.1:8588\r\nContent-Type: "
        "application/json\r\nTransfer-Encoding: chunked\r\n\r\n";
    const std::string chunk = "1000\r\n" + std::string(4096, ' ') + "\r\n";
    std::size_t sent = 0;
    std::string answer;
    std::function<void()> next = [&] {
        if (sent >= total) {
            return;
        }
        asio::async_write(socket, asio::buffer(chunk), [&](const error_code& failure, std::size_t) {
            if (!failure) {
                sent += 4096;
                next();
            }
        });
    };
    asio::async_write(socket, asio::buffer(head), [&](const error_code&, std::size_t) { next(); });
    asio::async_read(socket, asio::dynamic_buffer(answer), [](const error_code&, std::size_t) {});
    io.run_for(120s);
    std::printf(
        "  chunked POST of %zu MiB without a token: answered \"%s\" after %zu KiB were sent; "
        "server RSS %ld KiB before, %ld KiB after (growth %ld KiB)\n",
        total >> 20, answer.substr(0, answer.find('\r')).c_str(), sent >> 10, before,
        rssKilobytes(server), rssKilobytes(server) - before);
}

}  // namespace

int main(int argc, char** argv) {
    if (geteuid() != 0) {
        std::fprintf(stderr, "needs root (network namespaces)\n");
        return 2;
    }
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    rlimit files{4096, 4096};  // 1000 clients at once, each a descriptor
    setrlimit(RLIMIT_NOFILE, &files);
    qvtest::TestNetwork network({"ptp4l:domain=0:mac=02:11:22:33:44:55"});
    if (!network.isUp()) {
        std::fprintf(stderr, "test network did not come up: %s\n", network.failure().c_str());
        return 1;
    }
    const std::string log = "/tmp/qv-serve-hostile-" + network.prefix() + ".log";
    auto serve = std::make_unique<qvtest::ChildProcess>(
        std::vector<std::string>{"ip", "netns", "exec", network.clientNamespace(),
                                 QV_CORBEL_PROGRAM, "--wait", "300", "serve"},
        log);
    qvtest::NetworkNamespaceEntry entry(network.clientNamespace());
    qvtest::HttpClient http("127.0.0.1", kPort);
    for (int i = 0; i < 100; ++i) {
        if (const auto answer = http.get("/api/v1/clocks"); answer && answer->status == 200) {
            break;
        }
        std::this_thread::sleep_for(100ms);
    }
    std::printf("corbel serve against hostile clients (loopback, one ptp4l clock)\n");
    long probesFailed = 0;
    const double slowest = slowestAmongHostile(seconds, probesFailed);
    std::printf(
        "  256 trickling and 256 idle connections for %d s: /metrics and /api/v1/clocks once a "
        "second, slowest answer %.1f ms, failed %ld\n",
        seconds, slowest, probesFailed);
    std::this_thread::sleep_for(1s);  // the server closes what the hostile clients left
    const auto burst = Clock::now();
    const long burstFailed = failedAtOnce(1000);
    std::printf(
        "  1000 requests at once, each on its own connection: failed %ld, all done in %.2f s\n",
        burstFailed, std::chrono::duration<double>(Clock::now() - burst).count());
    hugeChunkedPost(serve->pid(), std::size_t{256} << 20);

    asio::io_context io;
    for (std::size_t i = 0; i < 256; ++i) {
        std::make_shared<Hostile>(io, sourceOf(4, i, 64), true)->open();
    }
    io.run_for(2s);
    const auto signalled = Clock::now();
    const int exitCode = serve->stop();
    std::printf("  SIGTERM with 256 slow clients connected: exit code %d after %.3f s\n", exitCode,
                std::chrono::duration<double>(Clock::now() - signalled).count());
    std::remove(log.c_str());
    return probesFailed == 0 && burstFailed == 0 ? 0 : 1;
}
