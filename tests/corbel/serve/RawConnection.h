#ifndef QV_TESTS_CORBEL_SERVE_RAWCONNECTION_H
#define QV_TESTS_CORBEL_SERVE_RAWCONNECTION_H

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <string>

namespace qvtest {

// A connection to a server on 127.0.0.1 on which a test writes what it likes (malformed,
// partial or slow requests) and reads what comes back until the server closes it. From
// `source`, an address of 127.0.0.0/8, so that one test can be many clients. Many
// connections may share one `io`, run by receive() in the caller's thread.
class RawConnection {
  public:
    RawConnection(boost::asio::io_context& io, int port, const std::string& source = "127.0.0.1");

    bool connected() const { return connected_; }
    bool send(const std::string& bytes);
    // What arrives until the server closes the connection or `limit` passes.
    std::string receive(std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Whether the server closed it: the last receive() ended with the end of the stream.
    bool closed() const { return closed_; }

  private:
    boost::asio::io_context& io_;
    boost::asio::ip::tcp::socket socket_;
    bool connected_ = false, closed_ = false;
};

}  // namespace qvtest

#endif
