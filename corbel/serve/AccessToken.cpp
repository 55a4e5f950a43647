/*
 * Loads the bearer token that guards writes, collects warnings about its strength, and compares
 * presented tokens with it. load takes the file first, then the environment variable, then a
 * random token. matches and bearerOf work together on each write's Authorization header.
 */
#include "corbel/serve/AccessToken.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace corbel {

namespace {

constexpr const char* kVariable = "CORBEL_SERVE_TOKEN";

std::string withoutSpaceAround(std::string text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string randomToken() {
    std::random_device entropy;  // the kernel's random source
    std::string token;
    for (int i = 0; i < 4; ++i) {
        char digits[9];
        // The nine-byte buffer holds at most eight digits and the terminator; four draws make the
        // 32 digits.
        std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(entropy()));
        token += digits;
    }
    return token;
}

bool readableByAll(const std::string& file) {
#ifdef _WIN32
    (void)file;
    return false;  // the file's access list decides there; nothing as simple to check
#else
    struct stat status {};
    // A failed stat counts as not readable, so it raises no warning. Only the bit that lets others
    // read is looked at, not the group bit.
    return ::stat(file.c_str(), &status) == 0 && (status.st_mode & S_IROTH) != 0;
#endif
}

}  // namespace

void AccessToken::warnShort() {
    // Counts the bytes of the value: "secret" has 6, which is below 16, so it draws the warning.
    if (value_.size() < kShortToken) {
        warnings_.push_back("the token has only " + std::to_string(value_.size()) +
                            " characters, which can be guessed; use at least " +
                            std::to_string(kShortToken) +
                            " random ones (head -c 16 /dev/urandom | xxd -p)");
    }
}

std::optional<AccessToken> AccessToken::load(const std::string& file, std::string& failure) {
    // A given file is final: when it cannot be used, load fails rather than falling back to the
    // environment or to a random token.
    if (!file.empty()) {
        std::ifstream in(file);
        std::string line;
        if (!in || !std::getline(in, line)) {
            failure = "cannot read the token file " + file;
            return std::nullopt;
        }
        // Only the first line is the token, with the blanks around it removed.
        line = withoutSpaceAround(line);
        if (line.empty()) {
            failure = "the token file " + file + " holds no token on its first line";
            return std::nullopt;
        }
        AccessToken token(line, Source::file);
        token.warnShort();
        if (readableByAll(file)) {
            token.warnings_.push_back("the token file " + file +
                                      " may be read by every user of this machine: chmod 600 " +
                                      file);
        }
        return token;
    }
    if (const char* variable = std::getenv(kVariable); variable != nullptr) {
        // A variable that is empty or holds only blanks is treated as absent.
        if (std::string text = withoutSpaceAround(variable); !text.empty()) {
            AccessToken token(text, Source::environment);
            token.warnShort();
            return token;
        }
    }
    return AccessToken(randomToken(), Source::generated);
}

bool AccessToken::matches(std::string_view candidate) const {
    // Every octet of the longer text is looked at, whatever differs where.
    const std::size_t length = std::max(value_.size(), candidate.size());
    // Differing lengths already count as a mismatch, so a prefix padded here with zeros never
    // matches: "abc" against "abcd" leaves difference at 1.
    unsigned difference = value_.size() == candidate.size() ? 0u : 1u;
    for (std::size_t i = 0; i < length; ++i) {
        const auto ours = static_cast<unsigned char>(i < value_.size() ? value_[i] : 0);
        const auto theirs = static_cast<unsigned char>(i < candidate.size() ? candidate[i] : 0);
        difference |= static_cast<unsigned>(ours ^ theirs);
    }
    // An empty token never matches anything, not even an empty candidate.
    return difference == 0 && !value_.empty();
}

// RFC 6750: "Bearer" 1*SP token, the scheme's name in any case (RFC 9110, 11.1).
std::string_view AccessToken::bearerOf(std::string_view authorization) {
    constexpr std::string_view kScheme = "bearer";
    // Needs "bearer" and a space at offset 6, with something after them; "Bearer" alone or "Basic
    // x" gives an empty view.
    if (authorization.size() <= kScheme.size() || authorization[kScheme.size()] != ' ') {
        return {};
    }
    for (std::size_t i = 0; i < kScheme.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(authorization[i])) != kScheme[i]) {
            return {};
        }
    }
    // Extra spaces before the token are skipped, and "Bearer   " gives an empty view. The rest is
    // returned as it stands, trailing blanks included.
    const std::size_t token = authorization.find_first_not_of(' ', kScheme.size());
    return token == std::string_view::npos ? std::string_view() : authorization.substr(token);
}

}  // namespace corbel
