#include "corbel/serve/HttpServer.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include "corbel/serve/ConnectionTable.h"
#include "corbel/serve/HttpLimits.h"
#include "corbel/serve/HttpListener.h"
#include "corbel/serve/WritePool.h"

namespace corbel {

// In this order so that each part outlives what uses it: the pool's threads end before the
// I/O context goes, and the context's handlers (the sessions) before the table.
struct HttpServer::Parts {
    Parts(const Api& api, ServiceCounters& counters, TlsContext* tls)
        : services{api, counters, writes}, listener(io, connections, services, tls) {}

    ConnectionTable connections{HttpLimits::kConnections, HttpLimits::kConnectionsPerAddress};
    boost::asio::io_context io;
    WritePool writes{HttpLimits::kWriteThreads, HttpLimits::kWritesQueued};
    HttpServices services;
    HttpListener listener;
};

HttpServer::HttpServer(const Api& api, ServiceCounters& counters, TlsContext* tls)
    : parts_(std::make_unique<Parts>(api, counters, tls)) {}

HttpServer::~HttpServer() {
    parts_->writes.join();  // its tasks use the services
}

bool HttpServer::bind(const std::string& host, int port, std::string& failure) {
    return parts_->listener.bind(host, port, failure);
}

int HttpServer::boundPort() const {
    return parts_->listener.port();
}

void HttpServer::serve() {
    parts_->listener.accept();
    parts_->io.run();
    parts_->writes.join();
}

void HttpServer::stop() {
    parts_->writes.beginStop();
    boost::asio::post(parts_->io, [this] { parts_->listener.stop(); });
}

}  // namespace corbel
