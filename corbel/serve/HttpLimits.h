#ifndef QV_CORBEL_SERVE_HTTPLIMITS_H
#define QV_CORBEL_SERVE_HTTPLIMITS_H

#include <chrono>
#include <cstddef>

namespace corbel {

// Every bound of what a client of `corbel serve` controls, in one place (README.md's
// corbel serve section lists them). A client that passes one is answered with a 4xx and
// closed, or closed at once, and never holds more than its share of the server.
struct HttpLimits {
    // Connections open at once, in all and from one client address; the next is closed
    // as soon as it is accepted.
    static constexpr std::size_t kConnections = 1024;
    static constexpr std::size_t kConnectionsPerAddress = 64;
    // Connections that the kernel holds before they are accepted (it caps this at its
    // own somaxconn), so that a burst of clients is queued rather than refused.
    static constexpr int kListenQueue = 4096;

    // The request line and the header fields together (431), their number (431) and a
    // body of any framing, chunked included (413, refused when the limit is passed).
    static constexpr std::size_t kHeadBytes = 8 * 1024;
    static constexpr std::size_t kHeadFields = 64;
    static constexpr std::size_t kBodyBytes = 16 * 1024;

    // A kept-alive connection may wait this long for the first octet of its next request;
    // a request must then arrive whole within kRequestTime; an answer must be taken by the
    // client within kAnswerTime. A connection that passes one is closed.
    static constexpr std::chrono::seconds kIdleTime{5};
    static constexpr std::chrono::seconds kRequestTime{10};
    static constexpr std::chrono::seconds kAnswerTime{10};
    // After a refusal, what the client still sends is read and dropped for this long (and
    // this much) before the close, so that the close does not reset the answer away.
    static constexpr std::chrono::seconds kLingerTime{1};
    static constexpr std::size_t kLingerBytes = 64 * 1024;

    // Writes to clocks wait for the poller (seconds); they run on kWriteThreads threads,
    // and up to kWritesQueued more wait for one; beyond that a write is answered 503.
    static constexpr std::size_t kWriteThreads = 4;
    static constexpr std::size_t kWritesQueued = 16;
};

}  // namespace corbel

#endif
