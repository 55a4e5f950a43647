#ifndef QV_TESTS_NETWORK_FLOODER_H
#define QV_TESTS_NETWORK_FLOODER_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace qvtest {

// Hostile traffic from network namespace `nameSpace`, sent on the calling thread: `count`
// datagrams that no PTP port should accept, at most `perSecond` a second (0: as fast as the
// socket takes them), to the PTP group and to `address` in turn, on ports 319 and 320 (an
// IPv6 `address`: the group FF0E::181 and `address` through the namespace's eth0). They
// cycle through oversized ones (1025 octets up to `largest`), management messages cut short
// inside their header, garbage and empty ones (those to `address` only). Answers how many
// went out, or -1 with `failure`.
long flood(const std::string& nameSpace, const std::string& address, long count, long perSecond,
           std::size_t largest, std::string& failure);

// Where the Ethernet flood aims: the client's MAC, and the port identities of the clock that
// the fake answers claim to come from and of the client that they claim to answer.
struct FrameFloodTarget {
    std::array<std::uint8_t, 6> clientMac{};
    std::array<std::uint8_t, 8> clockIdentity{}, clientIdentity{};
    std::uint16_t clientPortNumber = 0;
};

// Hostile Ethernet frames from `nameSpace`'s eth0, sent as `flood` sends datagrams, to the PTP
// group and to the client's MAC in turn: PTP frames cut inside their header, of
// transportSpecific 1 or under other ethertypes (to the group only) with the sequence ids of a
// short test's requests (0 to 255), with garbage after a valid header, and PRIORITY1 answers
// (value 7) of domain 7 or with sequence ids from 0x8000 up, which no request of a short test
// has.
long floodFrames(const std::string& nameSpace, const FrameFloodTarget& target, long count,
                 long perSecond, std::string& failure);

}  // namespace qvtest

#endif
