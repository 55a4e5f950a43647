/*
 * Sends one HTTP/1.1 request at a time over a single Beast TCP stream that stays open between
 * calls. request() builds the message and connects if the socket is closed. It then writes and
 * reads through chained callbacks that run inside io_.run() on the caller's thread. A failed
 * exchange closes the stream and is tried once more on a new connection. awaitJson polls get()
 * until the JSON of a 200 answer passes `done`.
 */
#include "tests/corbel/serve/HttpClient.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/http.hpp>
#include <thread>

namespace qvtest {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using boost::beast::error_code;

HttpClient::HttpClient(std::string host, int port, std::chrono::milliseconds timeout)
    : host_(std::move(host)), port_(port), timeout_(timeout) {}

std::optional<HttpClient::Answer> HttpClient::get(const std::string& target,
                                                  const Headers& headers) {
    return request(http::verb::get, target, "", headers);
}

std::optional<HttpClient::Answer> HttpClient::post(const std::string& target,
                                                   const std::string& body,
                                                   const Headers& headers) {
    return request(http::verb::post, target, body, headers);
}

nlohmann::json HttpClient::awaitJson(const std::string& target,
                                     const std::function<bool(const nlohmann::json&)>& done,
                                     std::chrono::seconds limit) {
    nlohmann::json last;
    for (auto until = std::chrono::steady_clock::now() + limit;
         std::chrono::steady_clock::now() < until;
         std::this_thread::sleep_for(std::chrono::milliseconds(200))) {
        const auto answer = get(target);
        // A body that is not JSON gives a discarded value, not an exception. With a zero limit the
        // loop never runs and null is returned.
        last = answer ? nlohmann::json::parse(answer->body, nullptr, false) : nlohmann::json();
        if (answer && answer->status == 200 && done(last)) {
            break;
        }
    }
    return last;
}

std::optional<HttpClient::Answer> HttpClient::request(http::verb method, const std::string& target,
                                                      const std::string& body,
                                                      const Headers& headers) {
    // 11 is Beast's number for HTTP/1.1.
    http::request<http::string_body> asked(method, target, 11);
    asked.set(http::field::host, host_ + ":" + std::to_string(port_));
    for (const auto& [name, value] : headers) {
        asked.set(name, value);
    }
    if (method == http::verb::post) {
        asked.set(http::field::content_type, "application/json");
        asked.body() = body;
    }
    // Sets the framing fields from the body, so a POST carries its Content-Length.
    asked.prepare_payload();
    // A kept-alive connection that the server closed meanwhile fails once: then anew.
    for (int attempt = 0; attempt < 2; ++attempt) {
        http::response<http::string_body> answer;
        error_code failure;
        // The callbacks capture locals by reference; these stay valid because io_.run() below
        // returns only after every handler has run.
        const auto exchange = [&] {
            http::async_write(stream_, asked, [&](const error_code& written, std::size_t) {
                failure = written;
                if (!written) {
                    http::async_read(stream_, buffer_, answer,
                                     [&](const error_code& read, std::size_t) { failure = read; });
                }
            });
        };
        // One deadline covers connect, write and read together, so timeout_ bounds the whole
        // exchange rather than each step.
        stream_.expires_after(timeout_);
        if (stream_.socket().is_open()) {
            exchange();
        } else {
            const asio::ip::tcp::endpoint server(asio::ip::make_address(host_),
                                                 static_cast<unsigned short>(port_));
            stream_.async_connect(server, [&](const error_code& connected) {
                failure = connected;
                if (!connected) {
                    exchange();
                }
            });
        }
        // run() leaves the context stopped once its work is done; without restart(), every later
        // run would return at once and do nothing.
        io_.restart();
        io_.run();
        if (!failure) {
            // Closing here when the server declined keep-alive makes the next call connect anew
            // instead of failing its first attempt.
            if (!answer.keep_alive()) {
                stream_.close();
            }
            return Answer{static_cast<int>(answer.result_int()), std::move(answer.body())};
        }
        // Clearing the buffer drops the bytes of the broken response, which would otherwise be
        // read as the start of the next one.
        stream_.close();
        buffer_.clear();
    }
    return std::nullopt;
}

}  // namespace qvtest
