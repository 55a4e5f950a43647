/*
 * Opens the listening TCP socket and runs the accept loop on the I/O context. bind resolves the
 * address and listens on it. accept starts one asynchronous accept at a time, and onAccept hands
 * each connection to the connection table and then starts the next accept. Admitted sockets become
 * a plain or TLS session that holds their table slot. stop closes the acceptor, cancels the retry
 * timer and closes the tracked connections, and stopped_ keeps handlers that run later from
 * starting anything.
 */
#include "corbel/serve/HttpListener.h"

#include "corbel/serve/HttpLimits.h"

namespace corbel {

namespace asio = boost::asio;
using asio::ip::tcp;
using boost::system::error_code;

HttpListener::HttpListener(asio::io_context& io, ConnectionTable& connections,
                           const HttpServices& services, TlsContext* tls)
    : acceptor_(io), pause_(io), connections_(connections), services_(services), tls_(tls) {}

bool HttpListener::bind(const std::string& host, int port, std::string& failure) {
    error_code error;
    tcp::resolver resolver(acceptor_.get_executor());
    const auto endpoints =
        resolver.resolve(host, std::to_string(port), tcp::resolver::numeric_service, error);
    if (!error && endpoints.empty()) {
        // A lookup that gives no error and no endpoint is turned into host_not_found, so it is
        // reported like other failures.
        error = asio::error::host_not_found;
    }
    // Only the first resolved endpoint is tried. Each step below runs only if the earlier ones
    // succeeded, so the first error is the one reported.
    const tcp::endpoint endpoint = error ? tcp::endpoint() : *endpoints.begin();
    if (!error) {
        acceptor_.open(endpoint.protocol(), error);
    }
    if (!error) {
        // reuse_address lets the port be bound again while connections from an earlier run are
        // still in TIME_WAIT.
        acceptor_.set_option(tcp::acceptor::reuse_address(true), error);
    }
    if (!error) {
        acceptor_.bind(endpoint, error);
    }
    if (!error) {
        acceptor_.listen(HttpLimits::kListenQueue, error);
    }
    if (error) {
        failure = "cannot listen on " + host + ":" + std::to_string(port) + ": " + error.message();
        return false;
    }
    // Read back from the socket, so that binding port 0 reports the port the kernel chose.
    port_ = acceptor_.local_endpoint().port();
    return true;
}

void HttpListener::accept() {
    acceptor_.async_accept([this](const error_code& failure, tcp::socket socket) {
        onAccept(failure, std::move(socket));
    });
}

void HttpListener::stop() {
    stopped_ = true;
    error_code ignored;
    acceptor_.close(ignored);
    pause_.cancel();
    connections_.closeAll();
}

void HttpListener::onAccept(const error_code& failure, tcp::socket socket) {
    // An aborted accept comes from the acceptor being closed by stop; no new accept follows it.
    if (stopped_ || failure == asio::error::operation_aborted) {
        return;
    }
    if (failure) {
        // Any other failure, such as running out of descriptors, is retried after 100 ms rather
        // than in a tight loop. stop's cancel ends this wait with an error, and then no accept
        // follows.
        pause_.expires_after(std::chrono::milliseconds(100));
        pause_.async_wait([this](const error_code& cancelled) {
            if (!cancelled && !stopped_) {
                accept();
            }
        });
        return;
    }
    error_code error;
    // A client that has already gone makes remote_endpoint fail, and its socket is dropped.
    const tcp::endpoint peer = socket.remote_endpoint(error);
    if (!error) {
        // admit gives nothing once a limit is reached. The socket is then never started and closes
        // when it goes out of scope.
        if (auto slot = connections_.admit(peer.address())) {
            start(std::move(socket), std::move(*slot));
        }
    }
    accept();  // a socket not started closes as it goes
}

void HttpListener::start(tcp::socket socket, ConnectionTable::Slot slot) {
    error_code ignored;
    // Turns off Nagle's algorithm so that small answers go out without delay.
    socket.set_option(tcp::no_delay(true), ignored);
#ifdef QV_SERVE_TLS
    if (tls_ != nullptr) {
        // The session lives through the shared_ptrs its own handlers hold; the slot moves into it.
        std::make_shared<TlsSession>(
            boost::beast::ssl_stream<boost::beast::tcp_stream>(std::move(socket), tls_->native()),
            std::move(slot), services_)
            ->start();
        return;
    }
#endif
    std::make_shared<PlainSession>(boost::beast::tcp_stream(std::move(socket)), std::move(slot),
                                   services_)
        ->start();
}

}  // namespace corbel
