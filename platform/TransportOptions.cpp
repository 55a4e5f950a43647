/*
 * Reads the three transport settings through OverridableSetting and turns their text into a
 * TransportOptions. read fetches each text, with an absent one becoming empty, and hands all three
 * to parse. parse trims each text, checks it against the values it takes and stops at the first
 * refusal, in the order scope, group, specific. Empty texts keep the struct's defaults, so three
 * empty settings give global scope, the 01-1B-19 group and transportSpecific 0.
 */
#include "platform/TransportOptions.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "platform/OverridableSetting.h"

namespace qv::dsc::osdep {

namespace {

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n";
    const std::size_t start = text.find_first_not_of(kBlanks);
    // When only blanks remain, start is npos and the view is empty; otherwise a last non-blank
    // exists too, so "  link\n" gives "link".
    return start == text.npos ? std::string_view()
                              : text.substr(start, text.find_last_not_of(kBlanks) - start + 1);
}

// The MAC text in lower case with ':' between the octets, so that both usual forms match.
std::string macForm(std::string_view text) {
    std::string form(text);
    std::ranges::replace(form, '-', ':');
    std::ranges::transform(form, form.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return form;
}

std::string readText(const char* variable, const char* name) {
    return OverridableSetting{variable, TransportOptions::kKeyPath, name}.readText().value_or("");
}

std::string refusal(const char* name, std::string_view value, const char* takes) {
    return std::string("the setting \"") + name + "\": '" + std::string(value) +
           "' is not one of " + takes;
}

}  // namespace

std::optional<TransportOptions> TransportOptions::read(std::string& error) {
    return parse(readText(kScopeVariable, kScopeName), readText(kGroupVariable, kGroupName),
                 readText(kSpecificVariable, kSpecificName), error);
}

std::optional<TransportOptions> TransportOptions::parse(std::string_view scope,
                                                        std::string_view group,
                                                        std::string_view specific,
                                                        std::string& error) {
    TransportOptions options;
    scope = trimmed(scope);
    // Compared exactly as written, so "Link" or "GLOBAL" is refused.
    if (scope == "link") {
        options.udp6LinkLocal = true;
    } else if (!scope.empty() && scope != "global") {
        error = refusal(kScopeName, scope, "global, link");
        return std::nullopt;
    }
    group = trimmed(group);
    const std::string mac = macForm(group);
    // Both forms meet here, since "01-80-C2-00-00-0E" becomes "01:80:c2:00:00:0e"; the refusal
    // quotes the trimmed text as given, not this form.
    if (mac == "01:80:c2:00:00:0e") {
        options.l2PeerGroup = true;
    } else if (!mac.empty() && mac != "01:1b:19:00:00:00") {
        error = refusal(kGroupName, group, "01-1B-19-00-00-00, 01-80-C2-00-00-0E");
        return std::nullopt;
    }
    specific = trimmed(specific);
    unsigned value = 0;
    const auto [end, failure] =
        std::from_chars(specific.data(), specific.data() + specific.size(), value);
    // from_chars takes no sign, prefix or trailing text: "0x1" stops after "0" and "16" parses but
    // exceeds 15, so both are refused; an empty text leaves value at 0.
    if (!specific.empty() &&
        (failure != std::errc() || end != specific.data() + specific.size() || value > 15)) {
        error = refusal(kSpecificName, specific, "0 to 15");
        return std::nullopt;
    }
    options.transportSpecific = static_cast<std::uint8_t>(value);
    return options;
}

}  // namespace qv::dsc::osdep
