/*
 * Turns the domain setting's text into the list of PTP domain numbers that discovery asks, and
 * turns such a list back into short text. read takes the text from OverridableSetting and falls
 * back to kDefault. parse splits the text at kSeparators and marks each word's domains in a
 * 256-bit set through mark and numberOf, then lists the set bits in ascending order, so repeated
 * or overlapping words yield each domain once. describe folds consecutive numbers back into
 * ranges.
 */
#include "platform/DiscoveryDomains.h"

#include <bitset>
#include <charconv>

#include "platform/OverridableSetting.h"

namespace qv::dsc::osdep {

namespace {

constexpr std::string_view kSeparators = ", \t\r\n";
constexpr unsigned kHighest = 255;

// A whole decimal number of the word, or nothing.
std::optional<unsigned> numberOf(std::string_view word) {
    unsigned value = 0;
    // from_chars takes no sign and reports overflow as an error, so "+3", "-3" and "99999999999"
    // all fail here; the end-pointer test also rejects trailing text such as "3x".
    const auto parsed = std::from_chars(word.data(), word.data() + word.size(), value);
    if (word.empty() || parsed.ec != std::errc() || parsed.ptr != word.data() + word.size()) {
        return std::nullopt;
    }
    return value;
}

// Marks the domains of one word ("24" or "0-3"); false with `error` set when it names none.
bool mark(std::string_view word, std::bitset<kHighest + 1>& chosen, std::string& error) {
    // Without a dash, substr(0, npos) is the whole word and high repeats low. "3-" and "-3" leave
    // one side empty, and "1-2-3" leaves "2-3" with trailing text, so all three fail to parse.
    const std::size_t dash = word.find('-');
    const std::optional<unsigned> low = numberOf(word.substr(0, dash));
    const std::optional<unsigned> high = dash == word.npos ? low : numberOf(word.substr(dash + 1));
    const std::string quoted = "'" + std::string(word) + "'";
    if (!low || !high) {
        error = quoted + " is not a domain number or range (0-255, 24, 0-3 or all)";
    } else if (*low > kHighest || *high > kHighest) {
        error = quoted + " is outside the domains 0 to 255";
    } else if (*low > *high) {
        error = quoted + " is a range with its high end first";
    } else {
        // high is at most 255 here, so the unsigned counter cannot wrap.
        for (unsigned domain = *low; domain <= *high; ++domain) {
            chosen.set(domain);
        }
        return true;
    }
    return false;
}

}  // namespace

std::string DiscoveryDomains::read() {
    const OverridableSetting setting{kVariable, kKeyPath, kValueName};
    return setting.readText().value_or(std::string(kDefault));
}

std::optional<std::vector<std::uint8_t>> DiscoveryDomains::parse(std::string_view text,
                                                                 std::string& error) {
    std::bitset<kHighest + 1> chosen;
    bool named = false;
    for (std::size_t start = text.find_first_not_of(kSeparators); start != text.npos;) {
        const std::size_t end = text.find_first_of(kSeparators, start);
        const std::string_view word = text.substr(start, end - start);
        // "all" may stand beside other words; their marks only repeat bits that are already set.
        if (word == kAll) {
            chosen.set();
        } else if (!mark(word, chosen, error)) {
            return std::nullopt;
        }
        named = true;
        start = text.find_first_not_of(kSeparators, end);
    }
    if (!named) {
        // kDefault has words, so this recursion ends after one level.
        return parse(kDefault, error);
    }
    std::vector<std::uint8_t> domains;
    for (unsigned domain = 0; domain <= kHighest; ++domain) {
        if (chosen.test(domain)) {
            domains.push_back(static_cast<std::uint8_t>(domain));
        }
    }
    return domains;
}

std::string DiscoveryDomains::describe(const std::vector<std::uint8_t>& domains) {
    std::string text;
    for (std::size_t first = 0; first < domains.size();) {
        std::size_t last = first;
        // domains[last] + 1 is computed as int, so after 255 it is 256, not 0. For {0, 1, 2, 3,
        // 24} this loop gives "0-3, 24".
        while (last + 1 < domains.size() && domains[last + 1] == domains[last] + 1) {
            ++last;
        }
        text += (text.empty() ? "" : ", ") + std::to_string(domains[first]);
        if (last != first) {
            text += "-" + std::to_string(domains[last]);
        }
        first = last + 1;
    }
    return text;
}

}  // namespace qv::dsc::osdep
