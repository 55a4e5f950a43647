/*
 * Runs a thread that listens on one multicast socket for the chosen transport inside a network
 * namespace and answers PTP management GETs for many simulated clock ports. start launches run and
 * waits until listen has either succeeded or failed. run then reads requests in batches of up to
 * kBatch. It answers each discovery at once, with one sendto per port of every clock in the
 * request's domain, and queues each dataset read in outgoing_ for flush to send together. Answers
 * start from ptp4l answers loaded from the corpus and get their identity, domain, sequence id and
 * target port from the request. stop, which the destructor also calls, sets stopping_, which every
 * wait loop checks, and then joins the thread.
 */
#include "tests/bench/BurstResponder.h"

#include <arpa/inet.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "tests/support/Hex.h"
#include "tests/support/NetworkNamespaceEntry.h"

namespace qvtest {

namespace {

// Octet offsets in a management message (common header, then the management body).
constexpr std::size_t kDomain = 4;
constexpr std::size_t kSourcePort = 20;  // 8 octets clock identity, 2 octets port number
constexpr std::size_t kSequenceId = 30;
constexpr std::size_t kTargetPort = 34;
constexpr std::size_t kAction = 46;  // low nibble
constexpr std::size_t kManagementId = 52;
// The management id's two octets end at 52 + 2 = 54, so shorter messages cannot be management
// requests.
constexpr std::size_t kMinimumRequest = 54;
constexpr std::uint16_t kGeneralPort = 320;
constexpr const char* kGroup = "224.0.1.129";
constexpr const char* kGroup6 = "ff0e::181";
constexpr std::uint16_t kPtpEthertype = 0x88F7;
constexpr std::array<std::uint8_t, 6> kGroupMac = {0x01, 0x1B, 0x19, 0x00, 0x00, 0x00};
constexpr const char* kLink = "eth0";  // the namespace's link to the client's bridge

// start and corpusReads check the size of what comes back before using it, so a missing file shows
// up there.
std::vector<std::uint8_t> corpusAnswer(const std::string& name = "clock_description") {
    std::ifstream in(std::string(QV_SOURCE_DIR) + "/tests/data/corpus/ptp4l-mgmt-" + name + ".hex");
    std::stringstream text;
    text << in.rdbuf();
    return hexOctets(text.str());
}

// ptp4l's answers to the GETs of a read of every group (linuxptp's own too, which corbel serve
// asks), by the management id they answer:
// that of the management TLV, or the one an error status TLV names two octets later.
std::map<std::uint16_t, std::vector<std::uint8_t>> corpusReads() {
    std::map<std::uint16_t, std::vector<std::uint8_t>> answers;
    for (const char* name :
         {"clock_description", "default_data_set", "current_data_set", "parent_data_set",
          "time_properties_data_set", "port_data_set", "time-error", "utc_properties-error",
          "time_status_np", "port_stats_np", "grandmaster_settings_np", "port_data_set_np",
          "port_properties_np-error"}) {
        std::vector<std::uint8_t> answer = corpusAnswer(name);
        // Answers shorter than 56 octets are left out, so the two id octets read below always
        // exist.
        if (answer.size() >= kMinimumRequest + 2) {
            // A TLV type whose low octet, at 49, is 0x02 marks an error status TLV, whose named id
            // sits at 54-55. Any other answer is keyed by the management TLV's id at 52-53.
            const std::size_t id =
                answer[kManagementId - 3] == 0x02 ? kManagementId + 2 : kManagementId;
            answers[static_cast<std::uint16_t>(answer[id] << 8 | answer[id + 1])] =
                std::move(answer);
        }
    }
    return answers;
}

// A discovery is a management message (low nibble 0x0D) with action GET (0), addressed to all
// clocks and ports (ten 0xFF target-port octets), asking for management id 0x0001.
bool isDiscovery(const std::uint8_t* m, std::size_t length) {
    if (length < kMinimumRequest || (m[0] & 0x0F) != 0x0D || (m[kAction] & 0x0F) != 0) {
        return false;
    }
    for (std::size_t i = 0; i < 10; ++i) {
        if (m[kTargetPort + i] != 0xFF) {
            return false;
        }
    }
    return m[kManagementId] == 0x00 && m[kManagementId + 1] == 0x01;
}

}  // namespace

BurstResponder::BurstResponder(std::string nameSpace, std::uint16_t clocks, std::uint16_t ports,
                               bool answerReads, nQVPTP000::tTransport transport)
    : nameSpace_(std::move(nameSpace)),
      clocks_(clocks),
      ports_(ports),
      transport_(transport),
      template_(corpusAnswer()) {
    // Without answerReads, reads_ stays empty and run ignores everything but discoveries.
    if (answerReads) {
        reads_ = corpusReads();
    }
}

BurstResponder::~BurstResponder() {
    stop();
}

// The clock number fills the last two octets, high octet first: clock 261 ends in 01 05.
// answerRead reverses this to find the clock that a read targets.
std::array<std::uint8_t, 8> BurstResponder::identityOf(std::uint16_t clock) {
    return {0x02,
            0x5C,
            0x00,
            0xFF,
            0xFE,
            0x00,
            static_cast<std::uint8_t>(clock >> 8),
            static_cast<std::uint8_t>(clock & 0xFF)};
}

bool BurstResponder::start(std::string& failure) {
    if (template_.size() < kMinimumRequest) {
        failure = "no clock description in the corpus";
        return false;
    }
    thread_ = std::thread([this] { run(); });
    // This spins in 5 ms steps until run stores 1 or -1. run writes failure_ before storing -1, so
    // the copy below sees its message.
    while (ready_.load() == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    failure = failure_;
    return ready_.load() == 1;
}

double BurstResponder::cpuSeconds() const {
    clockid_t clock{};
    timespec used{};
    // native_handle is not const, hence the const_cast. A failure of either call gives 0.
    if (pthread_getcpuclockid(const_cast<std::thread&>(thread_).native_handle(), &clock) != 0 ||
        clock_gettime(clock, &used) != 0) {
        return 0;
    }
    return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
}

void BurstResponder::stop() {
    stopping_.store(true);
    // joinable covers a stop before start, and a second stop from the destructor after an explicit
    // one.
    if (thread_.joinable()) {
        thread_.join();
    }
}

// Each transport's socket: its group joined on eth0, our own sends not looped back to us.
bool BurstResponder::listen() {
    int yes = 1;
    int no = 0;
    // eth0's index selects the link for the Ethernet and IPv6 group joins and for IPv6 sends. The
    // IPv4 join leaves the interface to the kernel.
    const unsigned link = if_nametoindex(kLink);
    if (transport_ == nQVPTP000::tTransport::kEthernet) {
        socket_ = ::socket(AF_PACKET, SOCK_DGRAM, htons(kPtpEthertype));
        // Every answer, whether to a discovery or a read, goes to this group address, not to the
        // requester's own address.
        auto& group = reinterpret_cast<sockaddr_ll&>(destination_);
        group = {AF_PACKET, htons(kPtpEthertype), static_cast<int>(link), 0, 0, 6, {}};
        std::memcpy(group.sll_addr, kGroupMac.data(), kGroupMac.size());
        destinationLength_ = sizeof group;
        // The membership makes the packet socket receive frames sent to the group MAC, and binding
        // to local limits it to the PTP ethertype on eth0.
        packet_mreq member{static_cast<int>(link), PACKET_MR_MULTICAST, 6, {}};
        std::memcpy(member.mr_address, kGroupMac.data(), kGroupMac.size());
        sockaddr_ll local = group;
        setsockopt(socket_, SOL_PACKET, PACKET_IGNORE_OUTGOING, &yes, sizeof yes);
        return socket_ >= 0 &&
               bind(socket_, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
               setsockopt(socket_, SOL_PACKET, PACKET_ADD_MEMBERSHIP, &member, sizeof member) == 0;
    }
    if (transport_ == nQVPTP000::tTransport::kUdpIpv6) {
        socket_ = ::socket(AF_INET6, SOCK_DGRAM, 0);
        auto& group = reinterpret_cast<sockaddr_in6&>(destination_);
        group.sin6_family = AF_INET6;
        group.sin6_port = htons(kGeneralPort);
        inet_pton(AF_INET6, kGroup6, &group.sin6_addr);
        destinationLength_ = sizeof group;
        sockaddr_in6 local{};
        local.sin6_family = AF_INET6;
        local.sin6_port = htons(kGeneralPort);
        local.sin6_addr = in6addr_any;
        const ipv6_mreq member{group.sin6_addr, link};
        // Each && step runs only if the previous one succeeded, so errno is left from the failing
        // step for run's message.
        return socket_ >= 0 &&
               setsockopt(socket_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) == 0 &&
               bind(socket_, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
               setsockopt(socket_, IPPROTO_IPV6, IPV6_ADD_MEMBERSHIP, &member, sizeof member) ==
                   0 &&
               setsockopt(socket_, IPPROTO_IPV6, IPV6_MULTICAST_IF, &link, sizeof link) == 0 &&
               setsockopt(socket_, IPPROTO_IPV6, IPV6_MULTICAST_LOOP, &no, sizeof no) == 0;
    }
    socket_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    auto& group = reinterpret_cast<sockaddr_in&>(destination_);
    group.sin_family = AF_INET;
    group.sin_port = htons(kGeneralPort);
    group.sin_addr.s_addr = inet_addr(kGroup);
    destinationLength_ = sizeof group;
    unsigned char noLoop = 0;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(kGeneralPort);
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    ip_mreq member{};
    member.imr_multiaddr = group.sin_addr;
    return socket_ >= 0 && setsockopt(socket_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) == 0 &&
           bind(socket_, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
           setsockopt(socket_, IPPROTO_IP, IP_ADD_MEMBERSHIP, &member, sizeof member) == 0 &&
           setsockopt(socket_, IPPROTO_IP, IP_MULTICAST_LOOP, &noLoop, sizeof noLoop) == 0;
}

void BurstResponder::run() {
    // entry lives until run returns, so the socket is made and used after nameSpace_ is entered.
    NetworkNamespaceEntry entry(nameSpace_);
    if (!entry.entered() || !listen()) {
        failure_ =
            "cannot listen in " + nameSpace_ + ": " + std::strerror(errno) + " " + entry.failure();
        // Storing -1 releases start. The socket, if one was made, is closed here because the main
        // loop never runs.
        ready_.store(-1);
        if (socket_ >= 0) {
            ::close(socket_);
        }
        return;
    }
    // One socket takes the requests meant for thousands of clocks, which have a socket each:
    // with the default buffer a burst of them overflowed it while the thread waited for a core.
    const int buffer = 8 << 20;
    // 8 << 20 is 8 MiB. The FORCE variant can go past the system's receive-buffer limit when
    // privileged, and its result is ignored, so a refusal keeps the default.
    setsockopt(socket_, SOL_SOCKET, SO_RCVBUFFORCE, &buffer, sizeof buffer);
    // Stored only once the socket is set up, so start returns true only when requests can be
    // received.
    ready_.store(1);
    // Up to kBatch requests taken with one call and their answers sent with one: one thread
    // keeps up with thousands of reads a second.
    std::vector<std::array<std::uint8_t, 1500>> datagrams(kBatch);
    std::vector<iovec> parts(kBatch);
    std::vector<mmsghdr> received(kBatch);
    // The headers are set once and reused, since recvmmsg only updates msg_len. Datagrams longer
    // than 1500 octets are cut short.
    for (std::size_t i = 0; i < kBatch; ++i) {
        parts[i] = {datagrams[i].data(), datagrams[i].size()};
        received[i].msg_hdr.msg_iov = &parts[i];
        received[i].msg_hdr.msg_iovlen = 1;
    }
    while (!stopping_.load()) {
        pollfd waiting{socket_, POLLIN, 0};
        // The 100 ms timeout bounds how long stop waits when nothing arrives.
        if (poll(&waiting, 1, 100) <= 0) {
            continue;
        }
        // Takes whatever is queued, up to kBatch. On an error, count is negative and the batch is
        // skipped.
        const int count = recvmmsg(socket_, received.data(), kBatch, MSG_DONTWAIT, nullptr);
        for (int i = 0; i < count; ++i) {
            const std::uint8_t* datagram = datagrams[static_cast<std::size_t>(i)].data();
            const std::size_t length = received[static_cast<std::size_t>(i)].msg_len;
            // Each read adds at most one answer, so pending_ stays at or below kBatch, the size of
            // outgoing_, until the flush below.
            if (isDiscovery(datagram, length)) {
                answer(datagram, length);
            } else if (!reads_.empty()) {
                answerRead(datagram, length);
            }
        }
        flush();
    }
    ::close(socket_);
}

void BurstResponder::answerRead(const std::uint8_t* request, std::size_t length) {
    const auto identity = identityOf(0);
    // The clock comes from target-port octets 6-7 and the port from 8-9. A read for clock 5, port
    // 2 has a target ending 00 05 00 02 and must arrive in domain 5 % 4 = 1.
    const auto clock =
        static_cast<std::uint16_t>(request[kTargetPort + 6] << 8 | request[kTargetPort + 7]);
    const auto port =
        static_cast<std::uint16_t>(request[kTargetPort + 8] << 8 | request[kTargetPort + 9]);
    const auto answer = reads_.find(
        static_cast<std::uint16_t>(request[kManagementId] << 8 | request[kManagementId + 1]));
    // Only a GET to a known clock (clock < clocks_), a port in 1..ports_, in that clock's domain,
    // for an id ptp4l answered, is answered. Everything else is dropped.
    if (length < kMinimumRequest || (request[0] & 0x0F) != 0x0D || (request[kAction] & 0x0F) != 0 ||
        std::memcmp(&request[kTargetPort], identity.data(), 6) != 0 || clock >= clocks_ ||
        port == 0 || port > ports_ || request[kDomain] != clock % 4 || answer == reads_.end()) {
        return;
    }
    // Copying ptp4l's answer over the slot replaces whatever an earlier batch left there.
    std::vector<std::uint8_t>& reply = outgoing_[pending_++];
    reply = answer->second;
    // The answer comes from the addressed port and goes to the requester's port, with the
    // request's domain and sequence id so the client can match it.
    std::memcpy(&reply[kSourcePort], &request[kTargetPort], 10);
    reply[kDomain] = request[kDomain];
    std::memcpy(&reply[kSequenceId], &request[kSequenceId], 2);
    std::memcpy(&reply[kTargetPort], &request[kSourcePort], 10);
}

// The answers prepared, to the group in as few calls as the socket takes them.
void BurstResponder::flush() {
    // The headers are rebuilt on each call because the slot sizes change from batch to batch.
    std::vector<iovec> parts(pending_);
    std::vector<mmsghdr> messages(pending_);
    for (std::size_t i = 0; i < pending_; ++i) {
        parts[i] = {outgoing_[i].data(), outgoing_[i].size()};
        messages[i].msg_hdr.msg_name = &destination_;
        messages[i].msg_hdr.msg_namelen = destinationLength_;
        messages[i].msg_hdr.msg_iov = &parts[i];
        messages[i].msg_hdr.msg_iovlen = 1;
    }
    // A short send resumes at the first unsent answer. ENOBUFS or EAGAIN means the send queue is
    // full and is waited out in 100 µs steps. Other errors and stop end the loop, and pending_ is
    // reset either way.
    for (std::size_t done = 0; done < pending_ && !stopping_.load();) {
        const int sent =
            sendmmsg(socket_, &messages[done], static_cast<unsigned>(pending_ - done), 0);
        if (sent > 0) {
            done += static_cast<std::size_t>(sent);
            sent_.fetch_add(static_cast<std::uint64_t>(sent));
        } else if (errno == ENOBUFS || errno == EAGAIN) {
            std::this_thread::sleep_for(std::chrono::microseconds(100));  // a full send queue
        } else {
            break;
        }
    }
    pending_ = 0;
}

void BurstResponder::answer(const std::uint8_t* request, std::size_t /*length*/) {
    // Only domain, sequence id, target port, action and source port are rewritten from the clock
    // description template.
    std::vector<std::uint8_t> reply = template_;
    const std::uint8_t domain = request[kDomain];
    reply[kDomain] = domain;
    std::memcpy(&reply[kSequenceId], &request[kSequenceId], 2);
    std::memcpy(&reply[kTargetPort], &request[kSourcePort], 10);
    reply[kAction] = static_cast<std::uint8_t>((reply[kAction] & 0xF0) | 2);  // RESPONSE
    // For domains 0 to 3, stepping by 4 from the domain visits exactly that domain's clocks. With
    // 250 clocks and domain 1 that is clocks 1, 5, ..., 249, 63 clocks, and with 4 ports, 252
    // answers.
    for (std::uint16_t clock = domain; clock < clocks_;
         clock = static_cast<std::uint16_t>(clock + 4)) {
        const auto identity = identityOf(clock);
        std::memcpy(&reply[kSourcePort], identity.data(), identity.size());
        for (std::uint16_t port = 1; port <= ports_; ++port) {
            reply[kSourcePort + 8] = static_cast<std::uint8_t>(port >> 8);
            reply[kSourcePort + 9] = static_cast<std::uint8_t>(port & 0xFF);
            // A full send queue is waited out rather than losing the answer.
            while (sendto(socket_, reply.data(), reply.size(), 0,
                          reinterpret_cast<const sockaddr*>(&destination_),
                          destinationLength_) < 0 &&
                   (errno == ENOBUFS || errno == EAGAIN) && !stopping_.load()) {
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
            sent_.fetch_add(1);
        }
    }
}

}  // namespace qvtest
