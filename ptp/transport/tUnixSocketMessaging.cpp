#include "ptp/transport/tUnixSocketMessaging.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/tStatusReason.h"

namespace nQVPTP000 {

namespace {

int newSocket() {
    return socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
}

// The address of a socket path; `length` is the address's length for bind, connect and
// sendto. The path fits: UdsPaths refuses longer ones, and a longer one here is cut.
sockaddr_un addressOf(const std::string& path, socklen_t& length) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t count = std::min(path.size(), sizeof(address.sun_path) - 1);
    std::memcpy(address.sun_path, path.data(), count);
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + count + 1);
    return address;
}

// A path of our own, unique to this process and this bind: in /run when we may write there,
// else in the temporary folder. Not an abstract address: those belong to one network
// namespace, and a clock in another one (a container) could not answer to it. A file of
// the same name left by an ended process of the same number is replaced.
std::string bindPrivatePath(int fd) {
    static std::atomic<unsigned> binds{0};
    const std::string folder = access("/run", W_OK) == 0
                                   ? std::string("/run")
                                   : std::filesystem::temp_directory_path().string();
    const std::string path = folder + "/qv1588-uds." + std::to_string(::getpid()) + "." +
                             std::to_string(binds.fetch_add(1));
    socklen_t length = 0;
    const sockaddr_un address = addressOf(path, length);
    ::unlink(path.c_str());
    if (path.size() >= sizeof(address.sun_path) ||
        bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        return {};
    }
    return path;
}

void closeIfValid(std::atomic<int>& fd) {
    const int old = fd.exchange(-1);
    if (old >= 0) {
        ::close(old);
    }
}

}  // namespace

tUnixSocketMessaging::~tUnixSocketMessaging() {
    closeSockets();
}

bool tUnixSocketMessaging::probe(const std::string& path, std::string& error) {
    const int fd = newSocket();
    if (fd < 0) {
        error = "the local socket " + path + ": no socket: " + std::strerror(errno);
        return false;
    }
    socklen_t length = 0;
    const sockaddr_un address = addressOf(path, length);
    const bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
    const int failure = errno;
    ::close(fd);
    if (connected) {
        return true;
    }
    error = "the local socket " + path;
    if (failure == ENOENT) {
        error += " does not exist (is the clock running, with this uds_address?)";
    } else if (failure == EACCES || failure == EPERM) {
        error += " refuses us: permission denied (a clock's socket is root's)";
    } else if (failure == ECONNREFUSED || failure == ENOTSOCK) {
        error += " refuses us: no clock listens there";
    } else {
        error += std::string(": ") + std::strerror(failure);
    }
    return false;
}

void tUnixSocketMessaging::open(tStatus& status) {
    stopRequested_ = false;
    if (status.failed()) {
        return;
    }
    closeSockets();  // a second open without close starts afresh instead of leaking
    wakeEvent_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    const int fd = newSocket();
    socket_ = fd;
    if (fd >= 0) {
        boundPath_ = bindPrivatePath(fd);
        // A clock's socket queues only a few datagrams: a send to a full one waits while the
        // clock reads, but no longer than this, so that a clock that stops reading (frozen,
        // hung) cannot hold the sending thread.
        const timeval limit{0, kSendWaitMilliseconds * 1000};
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    }
    const char* failed = wakeEvent_.load() < 0 ? "eventfd"
                         : fd < 0              ? "socket"
                         : boundPath_.empty()  ? "bind"
                                               : nullptr;
    if (failed != nullptr && QV_STATUS_SET(status, kStatusSocketError, kComponentCodec)) {
        tStatusReason::systemCall(status, failed, errno);
    }
}

void tUnixSocketMessaging::close(tStatus&) {
    std::unique_lock<std::mutex> guard(receiveLock_);
    closing_ = true;
    wake();
    receiveIdle_.wait(guard, [this] { return activeReceives_ == 0; });
    closeSockets();
    closing_ = false;
}

void tUnixSocketMessaging::closeSockets() {
    closeIfValid(socket_);
    closeIfValid(wakeEvent_);
    if (!boundPath_.empty()) {
        ::unlink(boundPath_.c_str());
        boundPath_.clear();
    }
}

void tUnixSocketMessaging::sendTo(const tProtocolDataUnit& unit, tInterfaceIndex path,
                                  tStatus& status) {
    if (status.failed()) {
        return;
    }
    const bool one = path != kEveryInterface && path <= paths_.size();
    bool sent = false;
    int error = EBADF;
    for (std::size_t i = 0; i < paths_.size(); ++i) {
        if (one && i + 1 != path) {
            continue;
        }
        socklen_t length = 0;
        const sockaddr_un address = addressOf(paths_[i], length);
        const bool done = sendto(socket_.load(), unit.getBuffer(), unit.getLength(), 0,
                                 reinterpret_cast<const sockaddr*>(&address), length) >= 0;
        sent = sent || done;
        error = done ? error : errno;
    }
    if (!sent && QV_STATUS_SET(status, kStatusSocketError, kComponentCodec)) {
        tStatusReason::systemCall(status, "sendto a local socket", error);
    }
}

void tUnixSocketMessaging::sendEventMessage(tProtocolDataUnit& unit, tStatus& status) {
    sendTo(unit, kEveryInterface, status);
}

void tUnixSocketMessaging::sendGeneralMessage(tProtocolDataUnit& unit, tStatus& status) {
    sendTo(unit, kEveryInterface, status);
}

void tUnixSocketMessaging::sendGeneralMessageVia(tProtocolDataUnit& unit, const tRoute& route,
                                                 tStatus& status) {
    sendTo(unit, route.reaches(tTransport::kLocalSocket) ? route.interfaceIndex : kEveryInterface,
           status);
}

tInterfaceIndex tUnixSocketMessaging::pathNumberOf(const char* name, std::size_t length) const {
    const std::string_view sender(name, strnlen(name, length));
    for (std::size_t i = 0; i < paths_.size(); ++i) {
        if (paths_[i] == sender) {
            return static_cast<tInterfaceIndex>(i + 1);
        }
    }
    return kEveryInterface;
}

void tUnixSocketMessaging::receive(tProtocolDataUnit& unit, tStatus& status) {
    unit.reset();
    if (status.failed() || reportAbort(status)) {
        return;
    }
    {
        const std::lock_guard<std::mutex> guard(receiveLock_);
        ++activeReceives_;
    }
    std::uint8_t buffer[kMaxDatagram];
    ssize_t length = -1;
    sockaddr_un sender{};
    while (awaitDatagram(status)) {
        socklen_t senderLength = sizeof(sender);
        length = recvfrom(socket_.load(), buffer, sizeof(buffer), MSG_TRUNC | MSG_DONTWAIT,
                          reinterpret_cast<sockaddr*>(&sender), &senderLength);
        if (length >= 0 || (errno != EAGAIN && errno != EINTR)) {
            const std::size_t pathLength = senderLength - offsetof(sockaddr_un, sun_path);
            lastRoute_ = {
                tTransport::kLocalSocket, pathNumberOf(sender.sun_path, pathLength), {}, true};
            break;
        }
    }
    if (status.succeeded() && length < 0) {
        QV_STATUS_SET(status, kStatusSocketError, kComponentCodec);
    } else if (status.succeeded() && (static_cast<std::size_t>(length) > kMaxDatagram ||
                                      lastRoute_.interfaceIndex == kEveryInterface)) {
        // Consumed already; the socket is sound, so the caller may read on at once.
        if (QV_STATUS_SET(status, kStatusSocketError, kComponentCodec)) {
            tStatusReason::badDatagram(status, static_cast<std::uint64_t>(length));
        }
    } else if (status.succeeded()) {
        unit.writeOctets(buffer, static_cast<std::size_t>(length), status);
    }
    const std::lock_guard<std::mutex> guard(receiveLock_);
    --activeReceives_;
    receiveIdle_.notify_all();
}

// Waits in steps of half a second until the socket is readable, an abort is requested or
// the transport is closed.
bool tUnixSocketMessaging::awaitDatagram(tStatus& status) {
    for (;;) {
        if (reportAbort(status)) {
            return false;
        }
        if (closing_ || socket_.load() < 0) {
            QV_STATUS_SET(status, kStatusOsObjectError, kComponentCodec);
            return false;
        }
        pollfd waiting[2] = {{socket_.load(), POLLIN, 0}, {wakeEvent_.load(), POLLIN, 0}};
        const int ready = poll(waiting, 2, kWaitStepMilliseconds);
        if (ready < 0 && errno != EINTR) {
            QV_STATUS_SET(status, kStatusOsObjectError, kComponentCodec);
            return false;
        }
        if (ready > 0 && waiting[1].revents != 0) {
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t got = read(waiting[1].fd, &count, sizeof(count));
        }
        if (ready > 0 && waiting[0].revents != 0) {
            return true;
        }
    }
}

void tUnixSocketMessaging::abortReceive(tStatus&) {
    stopRequested_ = true;
    wake();
}

bool tUnixSocketMessaging::reportAbort(tStatus& status) {
    if (!stopRequested_.exchange(false)) {
        return false;
    }
    QV_STATUS_SET(status, kStatusAborted, kComponentCodec);
    return true;
}

void tUnixSocketMessaging::wake() {
    const int fd = wakeEvent_.load();
    if (fd >= 0) {
        const std::uint64_t one = 1;
        // A full counter already means "wake up"; nothing to do about a failure.
        [[maybe_unused]] const ssize_t written = write(fd, &one, sizeof(one));
    }
}

}  // namespace nQVPTP000
