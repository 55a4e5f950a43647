/*
 * Reads the socket path list through OverridableSetting and splits it into words. The whole text
 * is refused at the first word that is not absolute or exceeds kMaxPathLength, and later
 * duplicates are dropped.
 */
#include "platform/UdsPaths.h"

#include <algorithm>

#include "platform/OverridableSetting.h"

namespace qv::dsc::osdep {

namespace {

constexpr std::string_view kSeparators = ", \t\r\n";

}  // namespace

std::string UdsPaths::read() {
    const OverridableSetting setting{kVariable, kKeyPath, kValueName};
    return setting.readText().value_or(std::string(kDefault));
}

std::optional<std::vector<std::string>> UdsPaths::parse(std::string_view text, std::string& error) {
    std::vector<std::string> paths;
    for (std::size_t start = text.find_first_not_of(kSeparators); start != text.npos;) {
        const std::size_t end = text.find_first_of(kSeparators, start);
        const std::string word(text.substr(start, end - start));
        // Never empty here: start points at a non-separator, so the word has at least one octet.
        if (word.front() != '/') {
            error = "'" + word + "' is not an absolute path";
            return std::nullopt;
        }
        if (word.size() > kMaxPathLength) {
            error = "'" + word + "' is longer than a socket path may be (" +
                    std::to_string(kMaxPathLength) + " octets)";
            return std::nullopt;
        }
        if (std::ranges::find(paths, word) == paths.end()) {
            paths.push_back(word);
        }
        start = text.find_first_not_of(kSeparators, end);
    }
    if (paths.empty()) {
        // kDefault is one valid path, so this second pass yields it alone and recurses no further.
        return parse(kDefault, error);
    }
    return paths;
}

}  // namespace qv::dsc::osdep
