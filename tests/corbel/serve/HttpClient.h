#ifndef QV_TESTS_CORBEL_SERVE_HTTPCLIENT_H
#define QV_TESTS_CORBEL_SERVE_HTTPCLIENT_H

#include <boost/asio/io_context.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/verb.hpp>
#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qvtest {

// A client of corbel serve for tests and benchmarks: one kept-alive connection, made again
// when the server closed it, and each exchange bounded by a time-out. The Host header names
// HOST:PORT.
class HttpClient {
  public:
    struct Answer {
        int status = 0;
        std::string body;
    };
    using Headers = std::vector<std::pair<std::string, std::string>>;

    HttpClient(std::string host, int port,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));

    // Nothing when no answer came (refused, closed, timed out).
    std::optional<Answer> get(const std::string& target, const Headers& headers = {});
    // With the body as application/json.
    std::optional<Answer> post(const std::string& target, const std::string& body,
                               const Headers& headers = {});
    // GETs `target` until the JSON of a 200 answer satisfies `done`, for at most `limit`: the
    // service and the clocks move at their own pace. The last JSON, discarded if none parsed.
    nlohmann::json awaitJson(const std::string& target,
                             const std::function<bool(const nlohmann::json&)>& done,
                             std::chrono::seconds limit);

  private:
    std::optional<Answer> request(boost::beast::http::verb method, const std::string& target,
                                  const std::string& body, const Headers& headers);

    const std::string host_;
    const int port_;
    const std::chrono::milliseconds timeout_;
    boost::asio::io_context io_;
    boost::beast::tcp_stream stream_{io_};
    boost::beast::flat_buffer buffer_;
};

}  // namespace qvtest

#endif
