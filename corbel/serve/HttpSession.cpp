/*
 * Runs one client connection as a chain of asynchronous steps. Each handler holds the session
 * through shared_from_this, so the session lives while any operation is pending. A request passes
 * through awaitRequest, readHead, onHead, onRequest when it has a body, dispatch, answer and
 * onAnswered. onAnswered loops back to awaitRequest on keep-alive, or else lingers before closing.
 * GET and HEAD are answered on the I/O thread; other methods go to the write pool and their answer
 * is posted back, while waiting_ stops close() from cutting the connection. Each phase sets the
 * stream's expiry to its own limit from HttpLimits.
 */
#include "corbel/serve/HttpSession.h"

#include <boost/asio/execution.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

#include "corbel/serve/HttpLimits.h"
#include "corbel/serve/RequestChecks.h"

namespace corbel {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using beast::error_code;

namespace {

bool isParserError(const error_code& failure) {
    // Parser errors are the Beast HTTP errors other than end_of_stream and partial_message, which
    // mean the client closed; only parser errors get an answer.
    return failure.category() == make_error_code(http::error::end_of_stream).category() &&
           failure != http::error::end_of_stream && failure != http::error::partial_message;
}

}  // namespace

template <class Stream>
HttpSession<Stream>::HttpSession(Stream stream, ConnectionTable::Slot slot,
                                 const HttpServices& services)
    : stream_(std::move(stream)),
      slot_(std::move(slot)),
      services_(services),
      // A head and what follows it in one read; the parser takes a body out as it comes.
      buffer_(HttpLimits::kHeadBytes + HttpLimits::kBodyBytes) {}

template <class Stream>
void HttpSession<Stream>::start() {
    // The slot gets a weak pointer, so closing every connection can reach this session without
    // keeping it alive.
    slot_.track(this->weak_from_this());
    if constexpr (std::is_same_v<Stream, beast::tcp_stream>) {
        awaitRequest();
    }
#ifdef QV_SERVE_TLS
    else {
        // The TLS handshake counts against kRequestTime; if it fails, the connection closes
        // without an answer.
        socket().expires_after(HttpLimits::kRequestTime);
        stream_.async_handshake(asio::ssl::stream_base::server,
                                [self = this->shared_from_this()](const error_code& failure) {
                                    failure ? self->closeNow() : self->awaitRequest();
                                });
    }
#endif
}

template <class Stream>
void HttpSession<Stream>::close() {
    closing_ = true;
    // While a write is waiting in the pool, only closing_ is set; its answer then goes out as the
    // connection's last.
    if (!waiting_) {
        closeNow();
    }
}

// An idle connection waits kIdleTime for the first octet of a request; the request's own
// time starts with it.
template <class Stream>
void HttpSession<Stream>::awaitRequest() {
    // Pipelined bytes left in the buffer are parsed without waiting for the client.
    if (buffer_.size() > 0) {
        return readHead();  // the client sent it with the last one
    }
    socket().expires_after(HttpLimits::kIdleTime);
    // Waits only for the first octet under kIdleTime; any failure, a timeout included, closes
    // without an answer.
    stream_.async_read_some(
        buffer_.prepare(HttpLimits::kHeadBytes),
        [self = this->shared_from_this()](const error_code& failure, std::size_t count) {
            if (failure) {
                return self->closeNow();
            }
            self->buffer_.commit(count);
            self->readHead();
        });
}

template <class Stream>
void HttpSession<Stream>::readHead() {
    // A new parser for each request, since a Beast parser reads one message.
    parser_.emplace();
    // A head or a body over these limits fails the read with a parser error, which refuse answers.
    parser_->header_limit(static_cast<std::uint32_t>(HttpLimits::kHeadBytes));
    parser_->body_limit(HttpLimits::kBodyBytes);
    socket().expires_after(HttpLimits::kRequestTime);  // for the head and the body together
    http::async_read_header(stream_, buffer_, *parser_,
                            [self = this->shared_from_this()](
                                const error_code& failure, std::size_t) { self->onHead(failure); });
}

template <class Stream>
void HttpSession<Stream>::onHead(const error_code& failure) {
    if (failure) {
        return refuse(failure);
    }
    if (auto refusal = refuseHead(parser_->get())) {
        // The refusal is answered without keep-alive, so the connection lingers and then closes.
        return answer(*refusal, false);
    }
    // A request with no body is complete once its head is read.
    if (parser_->is_done()) {
        return dispatch();
    }
    http::async_read(stream_, buffer_, *parser_,
                     [self = this->shared_from_this()](const error_code& bodyFailure, std::size_t) {
                         self->onRequest(bodyFailure);
                     });
}

template <class Stream>
void HttpSession<Stream>::onRequest(const error_code& failure) {
    failure ? refuse(failure) : dispatch();
}

// What the parser refused gets its answer; a client gone, silent or too slow gets none.
template <class Stream>
void HttpSession<Stream>::refuse(const error_code& failure) {
    isParserError(failure) ? answer(refusalOf(failure), false) : closeNow();
}

template <class Stream>
void HttpSession<Stream>::dispatch() {
    const BeastRequest& request = parser_->get();
    const bool keepAlive = request.keep_alive();
    if (request.method() == http::verb::get || request.method() == http::verb::head) {
        return answer(services_.api.handle(apiRequestOf(request, slot_.address().to_string())),
                      keepAlive);
    }
    // Tracked: the I/O thread keeps running until the answer is posted back.
    auto executor = asio::prefer(stream_.get_executor(), asio::execution::outstanding_work.tracked);
    // submit fails when the pool is full or stopping, and the request is then answered 503 here.
    waiting_ = services_.writes.submit(
        [self = this->shared_from_this(), executor, keepAlive,
         asked = apiRequestOf(request, slot_.address().to_string())](bool stopping) mutable {
            // When the pool is stopping, the task answers 503 without calling the API.
            HttpResponse answer =
                stopping ? Api::error(503, "the server is stopping; the write was not sent")
                         : self->services_.api.handle(asked);
            // The session goes with the handler: it must end on the I/O thread, not here.
            asio::post(executor, [self = std::move(self), answer = std::move(answer), keepAlive] {
                // Cleared before answering, so a later close() closes at once.
                self->waiting_ = false;
                self->answer(answer, keepAlive);
            });
        });
    if (!waiting_) {
        answer(Api::error(503,
                          "too many writes at once, or the server is stopping; try again "
                          "in a moment"),
               keepAlive);
    }
}

template <class Stream>
void HttpSession<Stream>::answer(const HttpResponse& answer, bool keepAlive) {
    // A close() that came during a write's wait makes this answer the last on the connection.
    keepAlive = keepAlive && !closing_;
    // If the parser failed before the head was complete, the answer uses HTTP/1.1 and is not
    // treated as HEAD.
    const bool parsed = parser_ && parser_->is_header_done();
    const unsigned version = parsed ? parser_->get().version() : 11;
    const bool head = parsed && parser_->get().method() == http::verb::head;
    services_.counters.countResponse(answer.status);
    // Kept in a member, because async_write needs the message to last until it completes.
    response_ = wireResponseOf(answer, version, head, keepAlive);
    socket().expires_after(HttpLimits::kAnswerTime);
    http::async_write(
        stream_, response_,
        [self = this->shared_from_this(), keepAlive](const error_code& failure, std::size_t) {
            self->onAnswered(failure, keepAlive);
        });
}

template <class Stream>
void HttpSession<Stream>::onAnswered(const error_code& failure, bool keepAlive) {
    if (failure) {
        closeNow();
    } else if (keepAlive && !closing_) {
        awaitRequest();
    } else {
        linger();
    }
}

// Closing with unread data would reset the connection, and the answer could be lost on its
// way: the server says it is done and reads what still comes for a moment.
template <class Stream>
void HttpSession<Stream>::linger() {
    socket().expires_after(HttpLimits::kLingerTime);
    if constexpr (std::is_same_v<Stream, beast::tcp_stream>) {
        error_code ignored;
        // Sends FIN but keeps the read side open, so the client's remaining bytes can be drained.
        socket().socket().shutdown(asio::socket_base::shutdown_send, ignored);
        drop();
    } else {
        // For TLS, close_notify is sent and the socket then closed, without draining.
        stream_.async_shutdown(
            [self = this->shared_from_this()](const error_code&) { self->closeNow(); });
    }
}

template <class Stream>
void HttpSession<Stream>::drop() {
    stream_.async_read_some(
        asio::buffer(dropped_),
        [self = this->shared_from_this()](const error_code& failure, std::size_t count) {
            self->droppedBytes_ += count;
            // Closes on any error, a timeout or end of stream included, or after kLingerBytes (64
            // KiB) have been read, even if kLingerTime has not yet passed.
            failure || self->droppedBytes_ >= HttpLimits::kLingerBytes ? self->closeNow()
                                                                       : self->drop();
        });
}

template <class Stream>
void HttpSession<Stream>::closeNow() {
    // Closing aborts the pending operations; their handlers then release their shared pointers,
    // and the session ends.
    socket().close();
}

// Explicit instantiations, so the template's definitions can stay in this file.
template class HttpSession<beast::tcp_stream>;
#ifdef QV_SERVE_TLS
template class HttpSession<beast::ssl_stream<beast::tcp_stream>>;
#endif

}  // namespace corbel
