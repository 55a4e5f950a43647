#ifndef QV_CORBEL_SERVE_HTTPSESSION_H
#define QV_CORBEL_SERVE_HTTPSESSION_H

#include <array>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/parser.hpp>
#include <memory>
#include <optional>

#ifdef QV_SERVE_TLS
#include <boost/beast/ssl/ssl_stream.hpp>
#endif

#include "corbel/serve/Api.h"
#include "corbel/serve/ConnectionTable.h"
#include "corbel/serve/HttpMessages.h"
#include "corbel/serve/ServiceCounters.h"
#include "corbel/serve/WritePool.h"

namespace corbel {

// What every connection of the server shares.
struct HttpServices {
    const Api& api;
    ServiceCounters& counters;
    WritePool& writes;
};

// One client connection, plain or TLS (`Stream`), on the server's I/O thread: it reads a
// request within the limits of HttpLimits, answers it and waits for the next, and closes
// when a limit or deadline is passed, after a refusal, or when the server stops. A read
// (GET, HEAD) is answered at once from the published state; any other method goes to the
// write pool, whose answer is posted back here, so that no client waits for another's write.
template <class Stream>
class HttpSession final : public ConnectionTable::Closable,
                          public std::enable_shared_from_this<HttpSession<Stream>> {
  public:
    HttpSession(Stream stream, ConnectionTable::Slot slot, const HttpServices& services);

    void start();
    // On the I/O thread: closes the connection now, or after the answer to the write that
    // it waits for, which a stop must not lose.
    void close() override;

  private:
    void awaitRequest();
    void readHead();
    void onHead(const boost::beast::error_code& failure);
    void onRequest(const boost::beast::error_code& failure);
    void refuse(const boost::beast::error_code& failure);
    void dispatch();
    void answer(const HttpResponse& answer, bool keepAlive);
    void onAnswered(const boost::beast::error_code& failure, bool keepAlive);
    void linger();
    void drop();
    void closeNow();
    boost::beast::tcp_stream& socket() { return boost::beast::get_lowest_layer(stream_); }

    Stream stream_;
    ConnectionTable::Slot slot_;
    const HttpServices& services_;
    boost::beast::flat_buffer buffer_;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
    BeastResponse response_;
    std::array<char, 4096> dropped_{};
    std::size_t droppedBytes_ = 0;
    bool waiting_ = false;  // for the answer of its write from the pool
    bool closing_ = false;  // the server stops: no request after the one under way
};

using PlainSession = HttpSession<boost::beast::tcp_stream>;
extern template class HttpSession<boost::beast::tcp_stream>;
#ifdef QV_SERVE_TLS
using TlsSession = HttpSession<boost::beast::ssl_stream<boost::beast::tcp_stream>>;
extern template class HttpSession<boost::beast::ssl_stream<boost::beast::tcp_stream>>;
#endif

}  // namespace corbel

#endif
