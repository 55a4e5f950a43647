#ifndef QV_CORBEL_SERVE_HTTPSERVER_H
#define QV_CORBEL_SERVE_HTTPSERVER_H

#include <memory>
#include <string>

#include "corbel/serve/Api.h"
#include "corbel/serve/ServiceCounters.h"
#include "corbel/serve/TlsContext.h"

namespace corbel {

// The HTTP side of `corbel serve`: every request goes to the Api; what the server refuses
// by itself (a malformed request, one over a limit of HttpLimits) gets the API's JSON error
// too. One I/O thread, the one that calls serve(), carries every connection, so that no
// client can hold a thread; writes to clocks wait on a small pool of their own.
class HttpServer {
  public:
    // With `tls` (kept by the caller while the server lives), every connection is TLS.
    HttpServer(const Api& api, ServiceCounters& counters, TlsContext* tls = nullptr);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds the address; false with `failure` set when it cannot. Port 0 takes a free one.
    bool bind(const std::string& host, int port, std::string& failure);
    int boundPort() const;
    // Serves until stop(), then ends once the writes under way are answered.
    void serve();
    // From any thread, also before serve(): accepts no more and closes every connection
    // but those that wait for a write's answer, which close after it.
    void stop();

  private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace corbel

#endif
