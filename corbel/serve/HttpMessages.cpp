/*
 * Converts between Beast's HTTP messages and the API's own request and response types.
 * apiRequestOf splits the target at its first '?', percent-decodes the path, and breaks the query
 * into decoded name and value pairs. It also copies the method, the body, the peer and every
 * header field. wireResponseOf builds the Beast response from the answer's status, extra headers,
 * content type and body, and sets the content length in every case.
 */
#include "corbel/serve/HttpMessages.h"

#include <string_view>

namespace corbel {

namespace http = boost::beast::http;

namespace {

// Gives -1 for any character that is not a hexadecimal digit.
int hexValue(char digit) {
    if (digit >= '0' && digit <= '9') {
        return digit - '0';
    }
    if (digit >= 'a' && digit <= 'f') {
        return digit - 'a' + 10;
    }
    return digit >= 'A' && digit <= 'F' ? digit - 'A' + 10 : -1;
}

// "%41" is "A"; a "%" not followed by two hexadecimal digits stays as it is.
std::string decoded(std::string_view text, bool plusIsSpace) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must be present: for "%41", size 3 and i 0, 2 < 3 holds and gives 4 and 1,
        // which make 65, "A". A "%4" at the end stays literal.
        const int high = i + 2 < text.size() ? hexValue(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? hexValue(text[i + 2]) : -1;
        if (text[i] == '%' && high >= 0 && low >= 0) {
            result += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            // "+" becomes a space only when plusIsSpace is set, which apiRequestOf does for the
            // query but not for the path.
            result += plusIsSpace && text[i] == '+' ? ' ' : text[i];
        }
    }
    return result;
}

void addQuery(std::string_view query, std::multimap<std::string, std::string>& into) {
    while (!query.empty()) {
        // find gives npos for the last pair; clamping it to the size makes that pair run to the
        // end.
        const std::size_t end = std::min(query.find('&'), query.size());
        const std::string_view pair = query.substr(0, end);
        // A pair without "=", such as "flag", gets the name "flag" and an empty value, because the
        // clamped start equals the pair's size.
        const std::size_t equals = std::min(pair.find('='), pair.size());
        // Empty pairs, as in "a=1&&b=2", add nothing.
        if (!pair.empty()) {
            into.emplace(decoded(pair.substr(0, equals), true),
                         decoded(pair.substr(std::min(equals + 1, pair.size())), true));
        }
        // Skips past the "&"; after the last pair the clamp empties the query and ends the loop.
        query.remove_prefix(std::min(end + 1, query.size()));
    }
}

}  // namespace

HttpRequest apiRequestOf(const BeastRequest& request, std::string peer) {
    const std::string_view target = request.target();
    // Splits at the first "?" only; any later "?" is part of the query.
    const std::size_t question = std::min(target.find('?'), target.size());
    HttpRequest ours{std::string(request.method_string()),
                     decoded(target.substr(0, question), false),
                     {},
                     {},
                     request.body(),
                     std::move(peer)};
    if (question < target.size()) {
        addQuery(target.substr(question + 1), ours.query);
    }
    for (const auto& field : request) {
        // Header fields are kept in the order they arrived, with repeated names kept too.
        ours.headers.emplace_back(field.name_string(), field.value());
    }
    return ours;
}

BeastResponse wireResponseOf(const HttpResponse& answer, unsigned version, bool head,
                             bool keepAlive) {
    BeastResponse response(static_cast<http::status>(answer.status), version);
    for (const auto& [name, value] : answer.headers) {
        // insert keeps repeated header names. The set calls below replace any Content-Type or
        // X-Content-Type-Options that the answer placed among its headers.
        response.insert(name, value);
    }
    response.set(http::field::content_type, answer.contentType);
    response.set("X-Content-Type-Options", "nosniff");
    // The length is set from the answer's body even for HEAD, whose response then gets no body.
    response.content_length(answer.body.size());
    if (!head) {
        response.body() = answer.body;
    }
    response.keep_alive(keepAlive);
    return response;
}

}  // namespace corbel
