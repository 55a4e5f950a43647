#include "ptp/transport/tUnixSocketMessaging.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/fsuid.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/tStatusReason.h"

using nQVPTP000::tProtocolDataUnit;
using nQVPTP000::tTransport;
using nQVPTP000::tUnixSocketMessaging;

namespace {

// A local clock's socket in a folder of the test: a datagram socket bound to a path, which
// answers what it receives with the same octets, as a clock answers a request.
class tClockSocket {
  public:
    explicit tClockSocket(const std::string& path) : path_(path) {
        fd_ = socket(AF_UNIX, SOCK_DGRAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
        bound_ = bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    }
    ~tClockSocket() { close(fd_); }
    tClockSocket(const tClockSocket&) = delete;
    tClockSocket& operator=(const tClockSocket&) = delete;

    bool bound() const { return bound_; }
    void takeOne() { ASSERT_GT(recv(fd_, nullptr, 0, MSG_TRUNC), 0); }
    // Answers from `replier`'s socket when given: a stranger to whoever asked.
    void echoOne(const tClockSocket* replier = nullptr) {
        char buffer[256];
        sockaddr_un from{};
        socklen_t length = sizeof(from);
        const ssize_t got =
            recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
        ASSERT_GT(got, 0);
        ASSERT_EQ(
            sendto(replier != nullptr ? replier->fd_ : fd_, buffer, static_cast<std::size_t>(got),
                   0, reinterpret_cast<const sockaddr*>(&from), length),
            got);
    }

  private:
    std::string path_;
    int fd_ = -1;
    bool bound_ = false;
};

class UnixSocketTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/qv-uds-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        chmod(folder_.c_str(), 0755);
        const std::uint8_t request[] = {0x0D, 0x02, 0x00, 0x04};
        unit_.writeOctets(request, sizeof request, status_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    // Opens local_ to the sockets of those names in the test's folder.
    void openTo(std::initializer_list<const char*> names) {
        std::vector<std::string> paths;
        for (const char* name : names) {
            paths.push_back(folder_ + name);
        }
        local_.usePaths(paths);
        local_.open(status_);
    }

    std::string folder_;
    tStatus status_;
    tProtocolDataUnit unit_{status_};  // a request of four octets
    tUnixSocketMessaging local_;
};

// Cases: what stands at the path, then the start of the error after the path.
TEST_F(UnixSocketTest, ProbeNamesThePathAndWhyItRefuses) {
    const tClockSocket listening(folder_ + "/clock");
    const tClockSocket locked(folder_ + "/locked");
    ASSERT_TRUE(listening.bound() && locked.bound());
    chmod((folder_ + "/locked").c_str(), 0600);
    std::ofstream(folder_ + "/file") << "x";
    const std::string cases[][2] = {
        {"/clock", ""},
        {"/missing", " does not exist"},
        {"/file", " refuses us: no clock listens there"},
        {"/locked", " refuses us: permission denied"},
    };
    for (const auto& [name, expected] : cases) {
        // As another user for the locked socket: root passes every permission check.
        const bool drop = name == "/locked" && geteuid() == 0;
        if (drop) {
            setfsuid(65534);
        }
        std::string error;
        const bool taken = tUnixSocketMessaging::probe(folder_ + name, error);
        if (drop) {
            setfsuid(0);
        }
        EXPECT_EQ(taken, expected.empty()) << name;
        const std::string prefix = "the local socket " + folder_ + name;
        EXPECT_EQ(error.substr(0, prefix.size() + expected.size()),
                  expected.empty() ? "" : prefix + expected);
    }
}

// A request reaches the clock's path, and its answer comes back with the route of that path
// (number 2 of two); a datagram from a socket that is none of the paths is a bad datagram.
TEST_F(UnixSocketTest, AnswerComesBackWithThePathNumberAndStrangersAreDropped) {
    tClockSocket clock(folder_ + "/clock");
    ASSERT_TRUE(clock.bound());
    openTo({"/absent", "/clock"});
    local_.sendGeneralMessageVia(unit_, {tTransport::kLocalSocket, 2, {}, true}, status_);
    ASSERT_TRUE(status_.succeeded());
    clock.echoOne();
    local_.receive(unit_, status_);
    ASSERT_TRUE(status_.succeeded());
    EXPECT_EQ(unit_.getLength(), 4U);
    EXPECT_EQ(local_.getReceiveRoute().transport, tTransport::kLocalSocket);
    EXPECT_EQ(local_.getReceiveRoute().interfaceIndex, 2U);

    const tClockSocket stranger(folder_ + "/stranger");
    local_.sendGeneralMessage(unit_, status_);  // to both paths: only /clock is there
    clock.echoOne(&stranger);
    local_.receive(unit_, status_);
    EXPECT_EQ(tStatusReason::kindOf(status_), tStatusReason::tKind::kBadDatagram);
}

// A clock's socket queues a few datagrams only. A burst beyond that goes out while the
// clock reads; to a clock that stops reading (frozen, or hung) a send fails in time instead
// of holding the sending thread until it reads again.
TEST_F(UnixSocketTest, SendsWaitForAReadingClockButNotForeverForOneThatStopped) {
    tClockSocket clock(folder_ + "/clock");
    ASSERT_TRUE(clock.bound());
    openTo({"/clock"});
    std::thread reader([&clock] {
        for (int n = 0; n < 50; ++n) {
            clock.takeOne();
        }
    });
    for (int n = 0; n < 50; ++n) {
        local_.sendGeneralMessage(unit_, status_);
    }
    reader.join();
    EXPECT_TRUE(status_.succeeded());
    for (int n = 0; n < 100000 && status_.succeeded(); ++n) {
        local_.sendGeneralMessage(unit_, status_);
    }
    EXPECT_EQ(status_.code, kStatusSocketError);
}

}  // namespace
