/*
 * Reads the unicast target list through OverridableSetting and parses it word by word. targetOf
 * reads each word as an IPv4 or IPv6 address, and isUnicast refuses groups, broadcast and the
 * unspecified address. Duplicates are dropped, keeping the first. The first bad word refuses the
 * whole text, and an empty text gives an empty list, not a default.
 */
#include "platform/UnicastTargets.h"

#ifdef _WIN32
#include <winsock2.h>
// After winsock2.h, which it needs.
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#endif

#include <algorithm>

#include "platform/OverridableSetting.h"

namespace qv::dsc::osdep {

namespace {

constexpr std::string_view kSeparators = ", \t\r\n";

// The system's own reading of an address: inet_pton takes IPv4 in dotted decimal alone (no
// "10.1", no octal) and every IPv6 form, with an IPv4 tail too.
std::optional<UnicastTargets::Target> targetOf(const std::string& word) {
    UnicastTargets::Target target;
    if (inet_pton(AF_INET, word.c_str(), target.octets.data()) == 1) {
        return target;
    }
    target.ipv6 = true;
    const std::size_t percent = word.find('%');
    const std::string address = word.substr(0, percent);
    target.zone = percent == word.npos ? std::string() : word.substr(percent + 1);
    // A '%' with nothing after it is refused: "fe80::1%" fails, while "fe80::1%eth0" reads the
    // part before '%' and keeps "eth0" as the zone without checking it.
    if ((percent == word.npos || !target.zone.empty()) &&
        inet_pton(AF_INET6, address.c_str(), target.octets.data()) == 1) {
        return target;
    }
    return std::nullopt;
}

// A group or the unspecified address reaches no one host.
bool isUnicast(const UnicastTargets::Target& target) {
    const auto& octets = target.octets;
    const bool unspecified =
        std::all_of(octets.begin(), octets.end(), [](auto o) { return o == 0; });
    const bool group = target.ipv6 ? octets[0] == 0xFF : (octets[0] & 0xF0) == 0xE0;
    const bool broadcast = !target.ipv6 && std::all_of(octets.begin(), octets.begin() + 4,
                                                       [](auto o) { return o == 0xFF; });
    return !unspecified && !group && !broadcast;
}

}  // namespace

std::string UnicastTargets::read() {
    return OverridableSetting{kVariable, kKeyPath, kValueName}.readText().value_or(std::string());
}

std::optional<std::vector<UnicastTargets::Target>> UnicastTargets::parse(std::string_view text,
                                                                         std::string& error) {
    std::vector<Target> targets;
    for (std::size_t start = text.find_first_not_of(kSeparators); start != text.npos;) {
        const std::size_t end = text.find_first_of(kSeparators, start);
        const std::string word(text.substr(start, end - start));
        const std::optional<Target> target = targetOf(word);
        if (!target) {
            error = "'" + word + "' is not an IPv4 or IPv6 address";
            return std::nullopt;
        }
        if (!isUnicast(*target)) {
            error = "'" + word + "' is not the address of one host (a group, broadcast or 0)";
            return std::nullopt;
        }
        // Equality includes the zone, so fe80::1%eth0 and fe80::1%eth1 stay two targets.
        if (std::ranges::find(targets, *target) == targets.end()) {
            targets.push_back(*target);
        }
        start = text.find_first_not_of(kSeparators, end);
    }
    return targets;
}

}  // namespace qv::dsc::osdep
