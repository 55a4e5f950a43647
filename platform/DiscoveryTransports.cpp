/*
 * Parses the transport setting into the transports it names. read takes the text from
 * OverridableSetting, else kDefault. parse checks each separated word against kNames and sets one
 * flag per match. It returns the chosen transports in kNames order, not text order, with repeats
 * dropped: "uds, udp4 uds" gives udp4, uds.
 */
#include "platform/DiscoveryTransports.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/OverridableSetting.h"

namespace qv::dsc::osdep {

namespace {

constexpr std::string_view kSeparators = ", \t\r\n";
constexpr std::array<std::pair<std::string_view, DiscoveryTransports::Transport>, 4> kNames = {{
    {"udp4", DiscoveryTransports::Transport::udp4},
    {"udp6", DiscoveryTransports::Transport::udp6},
    {"l2", DiscoveryTransports::Transport::l2},
    {"uds", DiscoveryTransports::Transport::uds},
}};

}  // namespace

std::string DiscoveryTransports::read() {
    const OverridableSetting setting{kVariable, kKeyPath, kValueName};
    return setting.readText().value_or(std::string(kDefault));
}

std::optional<std::vector<DiscoveryTransports::Transport>> DiscoveryTransports::parse(
    std::string_view text, std::string& error) {
    std::array<bool, kNames.size()> chosen{};
    bool named = false;
    for (std::size_t start = text.find_first_not_of(kSeparators); start != text.npos;) {
        const std::size_t end = text.find_first_of(kSeparators, start);
        const std::string_view word = text.substr(start, end - start);
        // The projection compares each pair's name with the word exactly, so "UDP4" does not
        // match.
        const auto found = std::ranges::find(kNames, word, &decltype(kNames)::value_type::first);
        if (found == kNames.end()) {
            error = "'" + std::string(word) + "' is not a transport (udp4, udp6, l2 or uds)";
            return std::nullopt;
        }
        chosen[static_cast<std::size_t>(found - kNames.begin())] = true;
        named = true;
        start = text.find_first_not_of(kSeparators, end);
    }
    if (!named) {
        // A text of only separators falls back to kDefault, which names transports, so the
        // recursion ends after one level.
        return parse(kDefault, error);
    }
    std::vector<Transport> transports;
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (chosen[i]) {
            transports.push_back(kNames[i].second);
        }
    }
    return transports;
}

}  // namespace qv::dsc::osdep
