/*
 * Runs corbel::HttpServer over a FakeService on an ephemeral loopback port, on a server thread
 * owned by RunningServer. Tests talk to it through RawConnection, so bytes go out exactly as
 * written. They send malformed, oversized and stalled requests, expecting a JSON error named by
 * Api::errorWord and then a close. They also stop the server while a settings write is blocked in
 * FakeWriter, and serve TLS with a certificate that openssl makes and s_client verifies. The
 * response counters and the writer's calls show what the server actually handled.
 */
#include <gtest/gtest.h>

#include <boost/beast/core.hpp>
#include <filesystem>
#include <future>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>

#include "corbel/serve/HttpServer.h"
#include "tests/corbel/serve/FakeService.h"
#include "tests/corbel/serve/RawConnection.h"
#include "tests/support/TestNetwork.h"

// corbel serve's HTTP side on loopback: what arrives on the socket, malformed, too big or
// too slow, gets a JSON error or a close, and leaves the server answering everyone else.

namespace {

namespace asio = boost::asio;
using qvtest::RawConnection;

// The server over a FakeService, serving on a thread of its own until the end of the test.
struct RunningServer {
    // service is declared before server, so the Api and counters the server is built on exist
    // first. Binding port 0 lets the system pick the port, which port() reads back.
    explicit RunningServer(corbel::TlsContext* tls = nullptr)
        : server(service.api, service.state.counters(), tls) {
        std::string failure;
        EXPECT_TRUE(server.bind("127.0.0.1", 0, failure)) << failure;
        serving = std::thread([this] { server.serve(); });
    }
    ~RunningServer() { stop(); }
    // Joins only while the thread is still joinable, so the destructor may call this again after a
    // test already has.
    void stop() {
        server.stop();
        if (serving.joinable()) {
            serving.join();
        }
    }
    int port() const { return server.boundPort(); }

    qvtest::FakeService service;
    corbel::HttpServer server;
    std::thread serving;
};

const std::string kHost = "Host: 127.0.0.1\r\n";

// `count` extra fields, X-0, X-1 and so on. Together with the Host line, 64 of them make the 65
// fields that must be refused with 431.
std::string fields(int count) {
    std::string lines;
    for (int i = 0; i < count; ++i) {
        lines += "X-" + std::to_string(i) + ": a\r\n";
    }
    return lines;
}

TEST(ServeHttp, RefusesAmbiguousFramingAndOversizedRequestsAndCloses) {
    RunningServer running;
    const std::string post =
        "POST /api/v1/clocks/" + qvtest::kPtp4lItem + "/settings HTTP/1.1\r\n" + kHost;
    const std::string get = "GET /api/v1/status HTTP/1.1\r\n";
    std::string chunks;  // 17 chunks of 1 KiB
    for (int i = 0; i < 17; ++i) {
        // "400" is hex for 1024, so the 17 chunks carry 17408 bytes, just over the 16384 of 16
        // KiB.
        chunks += "400\r\n" + std::string(1024, '{') + "\r\n";
    }
    const struct {
        const char* what;
        std::string request;
        int status;
    } cases[] = {
        // What follows the body would be a second request to a proxy that reads the length.
        {"length and chunked",
         post + "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n" + get + kHost +
             "\r\n",
         400},
        {"chunked and length",
         post + "Transfer-Encoding: chunked\r\nContent-Length: 5\r\n\r\n0\r\n\r\n", 400},
        {"gzip and length", post + "Transfer-Encoding: gzip\r\nContent-Length: 2\r\n\r\n{}", 400},
        {"two lengths", post + "Content-Length: 2\r\nContent-Length: 3\r\n\r\n{}x", 400},
        {"length not a number", post + "Content-Length: abc\r\n\r\n", 400},
        {"encoding not chunked alone", post + "Transfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n",
         400},
        {"chunked twice",
         post + "Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 400},
        {"field without colon", get + kHost + "NoColon\r\n\r\n", 400},
        {"two Host", get + kHost + "Host: 127.0.0.1\r\n\r\n", 400},
        {"no Host", get + "\r\n", 400},
        {"bad version", "GET /api/v1/status HTTP/9\r\n" + kHost + "\r\n", 400},
        {"garbage", "GARBAGE\r\n\r\n", 400},
        {"head over 8 KiB", get + kHost + "X: " + std::string(9000, 'a') + "\r\n\r\n", 431},
        {"65 fields", get + kHost + fields(64) + "\r\n", 431},
        {"length over 16 KiB", post + "Content-Length: 20000\r\n\r\n", 413},
        {"chunks over 16 KiB", post + "Transfer-Encoding: chunked\r\n\r\n" + chunks, 413},
    };
    asio::io_context io;
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        // A fresh connection for each case, since every bad request must end the connection it
        // came on.
        RawConnection connection(io, running.port());
        connection.send(test.request);
        const std::string answer = connection.receive();
        EXPECT_TRUE(answer.starts_with("HTTP/1.1 " + std::to_string(test.status))) << answer;
        const auto body =
            nlohmann::json::parse(answer.substr(answer.find("\r\n\r\n") + 4), nullptr, false);
        // Besides the status line, the body must name the same error word the Api uses for that
        // status.
        EXPECT_EQ(body.value("error", ""), corbel::Api::errorWord(test.status));
        EXPECT_TRUE(connection.closed());
    }

    // Well-formed and kept alive: a chunked write, HEAD (no body), GET, one after another.
    RawConnection good(io, running.port());
    // Hex 11 is 17, the length of the JSON body. HEAD and GET follow on the same connection, and
    // the Connection: close on the last one ends it.
    good.send(post +
              "Transfer-Encoding: chunked\r\nContent-Type: application/json\r\nAuthorization: "
              "Bearer secret\r\n\r\n11\r\n{\"priority1\": 60}\r\n0\r\n\r\nHEAD /api/v1/status "
              "HTTP/1.1\r\n" +
              kHost + "\r\n" + get + kHost + "Connection: close\r\n\r\n");
    const std::string answers = good.receive();
    const auto count = [&answers](const std::string& text) {
        std::size_t found = 0;
        for (auto at = answers.find(text); at != std::string::npos;
             at = answers.find(text, at + 1)) {
            ++found;
        }
        return found;
    };
    // Three 200 answers: one each for the write, HEAD and GET.
    EXPECT_EQ(count("HTTP/1.1 200"), 3u) << answers;
    EXPECT_EQ(count("\"version\""), 1u);  // only GET's answer has a body
    EXPECT_TRUE(good.closed());
    // Joins the server thread before its counters and the writer are read.
    running.stop();
    EXPECT_EQ(running.service.writer.calls.size(), 1u);
    // Twelve of the cases above expect 400 and two each expect 413 and 431. 200 counts only the
    // three from the good connection, so the GET hidden after the first case's body was never
    // answered.
    EXPECT_EQ(
        running.service.state.counters().responses(),
        (std::vector<std::pair<int, std::uint64_t>>{{200, 3}, {400, 12}, {413, 2}, {431, 2}}));
}

TEST(ServeHttp, SlowClientsNeitherStallOthersNorTheStop) {
    RunningServer running;
    asio::io_context io;
    // As many as one address may open, from each of two addresses: half a head and nothing.
    std::vector<std::unique_ptr<RawConnection>> hostile;
    for (std::size_t i = 0; i < 128; ++i) {
        hostile.push_back(std::make_unique<RawConnection>(io, running.port(),
                                                          i < 64 ? "127.0.0.2" : "127.0.0.3"));
        ASSERT_TRUE(hostile.back()->connected());
        if (i < 64) {
            hostile.back()->send("GET /api/v1/status HTTP/1.1\r\nHo");
        }
    }
    RawConnection beyond(io, running.port(), "127.0.0.3");
    EXPECT_EQ(beyond.receive(), "");  // closed at once: one too many from that address
    EXPECT_TRUE(beyond.closed());

    RawConnection other(io, running.port());
    other.send("GET /metrics HTTP/1.1\r\n" + kHost + "Connection: close\r\n\r\n");
    EXPECT_TRUE(other.receive().starts_with("HTTP/1.1 200"));

    running.stop();  // returns once every connection is closed
    // Each stalled connection must now read the end of the stream.
    for (const auto& connection : hostile) {
        connection->receive();
        EXPECT_TRUE(connection->closed());
    }
}

TEST(ServeHttp, AnswersTheWriteUnderWayWhenItStops) {
    RunningServer running;
    std::promise<void> writing, release;
    // The write signals that it has started, then blocks until the test releases it, holding the
    // server in the middle of a request.
    running.service.writer.during = [&] {
        writing.set_value();
        release.get_future().wait();
    };
    asio::io_context io;
    // idle never sends anything, so its close shows that the stop has begun closing connections
    // while the write is still blocked.
    RawConnection idle(io, running.port()), writer(io, running.port());
    writer.send("POST /api/v1/clocks/" + qvtest::kPtp4lItem + "/settings HTTP/1.1\r\n" + kHost +
                "Authorization: Bearer secret\r\nContent-Type: application/json\r\n"
                "Content-Length: 17\r\n\r\n{\"priority1\": 60}");
    ASSERT_EQ(writing.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    // stop() runs on another thread because it does not return while the write is blocked.
    std::thread stopping([&running] { running.stop(); });
    idle.receive();  // ends when the stop has closed the connections
    // Only after the release can the writer's answer go out: a 200 and then a close, so the stop
    // finishes the request under way instead of dropping it.
    release.set_value();
    EXPECT_TRUE(writer.receive().starts_with("HTTP/1.1 200"));
    EXPECT_TRUE(writer.closed());
    stopping.join();
}

// A GET over TLS with a certificate made here, by a client that checks it.
TEST(ServeHttp, ServesTls) {
    // A folder per process id, so concurrent runs do not share certificate files.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("qv-tls-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string cert = (folder / "cert.pem").string(), key = (folder / "key.pem").string();
    ASSERT_EQ(qvtest::runCommand("openssl req -x509 -newkey ec -pkeyopt "
                                 "ec_paramgen_curve:prime256v1 -nodes -days 1 -subj /CN=127.0.0.1 "
                                 "-addext subjectAltName=IP:127.0.0.1 -keyout " +
                                 key + " -out " + cert + " 2>&1")
                  .exitStatus,
              0);
    std::string failure;
    EXPECT_FALSE(corbel::TlsContext::load(cert, cert, failure));  // a certificate is no key
    EXPECT_NE(failure.find("--tls-key"), std::string::npos);
    // The server only borrows the context through get(); tls is declared before running, so it
    // outlives the server.
    auto tls = corbel::TlsContext::load(cert, key, failure);
    ASSERT_TRUE(tls) << failure;
    RunningServer running(tls.get());

    // openssl ends with an error unless the server proves the certificate made here.
    const auto answer = qvtest::runCommand(
        "printf 'GET /metrics HTTP/1.1\\r\\nHost: 127.0.0.1\\r\\nConnection: close\\r\\n\\r\\n' "
        "| openssl s_client -quiet -verify_return_error -verify_ip 127.0.0.1 -CAfile " +
        cert + " -connect 127.0.0.1:" + std::to_string(running.port()) + " 2>&1");
    EXPECT_EQ(answer.exitStatus, 0) << answer.output;
    EXPECT_NE(answer.output.find("HTTP/1.1 200"), std::string::npos) << answer.output;
    // The body is the metrics text, recognised by its request counter.
    EXPECT_NE(answer.output.find("corbel_http_requests_total"), std::string::npos);
    std::filesystem::remove_all(folder);
}

}  // namespace
