#include "tests/corbel/serve/RawConnection.h"

#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

namespace qvtest {

namespace asio = boost::asio;
using asio::ip::tcp;
using boost::system::error_code;

RawConnection::RawConnection(asio::io_context& io, int port, const std::string& source)
    : io_(io), socket_(io) {
    // Each step runs only if the one before succeeded; any failure leaves connected_ false.
    error_code failure;
    socket_.open(tcp::v4(), failure);
    if (!failure) {
        // Port 0 lets the system choose the local port.
        socket_.bind(tcp::endpoint(asio::ip::make_address(source), 0), failure);
    }
    if (!failure) {
        socket_.connect(
            tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)),
            failure);
    }
    connected_ = !failure;
}

bool RawConnection::send(const std::string& bytes) {
    error_code failure;
    asio::write(socket_, asio::buffer(bytes), failure);
    return !failure;
}

std::string RawConnection::receive(std::chrono::milliseconds limit) {
    std::string received;
    error_code failure;
    bool done = false;
    asio::async_read(socket_, asio::dynamic_buffer(received),
                     [&](const error_code& ended, std::size_t) {
                         failure = ended;
                         done = true;
                     });
    // A run that ran out of work leaves the io_context stopped, so it must be restarted before
    // each run.
    io_.restart();
    io_.run_for(limit);
    if (!done) {
        // Cancelling completes the pending read with an abort, and run() executes that handler
        // before the captured locals go out of scope.
        socket_.cancel();
        io_.run();
    }
    // A timeout or any other error leaves closed_ false.
    closed_ = failure == asio::error::eof || failure == asio::error::connection_reset;
    return received;
}

}  // namespace qvtest
