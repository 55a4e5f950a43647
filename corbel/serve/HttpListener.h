#ifndef QV_CORBEL_SERVE_HTTPLISTENER_H
#define QV_CORBEL_SERVE_HTTPLISTENER_H

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <string>

#include "corbel/serve/ConnectionTable.h"
#include "corbel/serve/HttpSession.h"
#include "corbel/serve/TlsContext.h"

namespace corbel {

// The listening socket: it accepts every connection that the connection table admits
// (within HttpLimits::kConnections in all and kConnectionsPerAddress from one address)
// and starts a session on it, plain or TLS; one beyond a limit is closed at once.
class HttpListener {
  public:
    HttpListener(boost::asio::io_context& io, ConnectionTable& connections,
                 const HttpServices& services, TlsContext* tls);

    // False, with `failure` set, when the address cannot be listened on. Port 0 takes a
    // free one.
    bool bind(const std::string& host, int port, std::string& failure);
    int port() const { return port_; }

    void accept();
    // On the I/O thread: accepts no more and closes every connection.
    void stop();

  private:
    void onAccept(const boost::system::error_code& failure, boost::asio::ip::tcp::socket socket);
    void start(boost::asio::ip::tcp::socket socket, ConnectionTable::Slot slot);

    boost::asio::ip::tcp::acceptor acceptor_;
    // Waits after an accept that failed (no descriptor left), rather than trying again at once.
    boost::asio::steady_timer pause_;
    ConnectionTable& connections_;
    const HttpServices& services_;
    TlsContext* const tls_;
    int port_ = 0;
    bool stopped_ = false;
};

}  // namespace corbel

#endif
