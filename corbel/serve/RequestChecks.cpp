/*
 * Turns request heads into HTTP error answers: refuseHead checks the framing and field count of a
 * head the parser accepted, and refusalOf maps a parser failure to 431, 413 or 400.
 */
#include "corbel/serve/RequestChecks.h"

#include <boost/beast/core/string.hpp>
#include <boost/beast/http/error.hpp>

#include "corbel/serve/Api.h"
#include "corbel/serve/HttpLimits.h"

namespace corbel {

namespace http = boost::beast::http;

std::optional<HttpResponse> refuseHead(const http::request_header<>& head) {
    std::size_t fields = 0, hosts = 0, lengths = 0, encodings = 0;
    // True while no Transfer-Encoding has been seen, so a head without one passes; a value such as
    // "gzip, chunked" does not equal "chunked" and is refused below.
    bool chunked = true;
    for (const auto& field : head) {
        ++fields;
        if (field.name() == http::field::host) {
            ++hosts;
        } else if (field.name() == http::field::content_length) {
            ++lengths;
        } else if (field.name() == http::field::transfer_encoding) {
            ++encodings;
            chunked = boost::beast::iequals(field.value(), "chunked");
        }
    }
    // Checked first, so a head over the field limit gets 431 whatever else is wrong with it.
    if (fields > HttpLimits::kHeadFields) {
        return Api::error(431, "a request may carry at most 64 header fields");
    }
    // HTTP/1.0 heads (version 10) may leave Host out; from version 11 on, exactly one is needed.
    if (hosts > 1 || (hosts == 0 && head.version() >= 11)) {
        return Api::error(400, "a request must carry exactly one Host header");
    }
    if (lengths > 0 && encodings > 0) {
        return Api::error(400, "a request may carry Content-Length or Transfer-Encoding, not both");
    }
    if (encodings > 1 || !chunked) {
        return Api::error(400, "the only Transfer-Encoding taken is \"chunked\"");
    }
    return std::nullopt;
}

HttpResponse refusalOf(const boost::beast::error_code& failure) {
    if (failure == http::error::header_limit) {
        return Api::error(431, "the request line and headers may hold at most 8 KiB");
    }
    if (failure == http::error::body_limit) {
        return Api::error(413, "a request body may hold at most 16 KiB");
    }
    return Api::error(400, "malformed request: " + failure.message());
}

}  // namespace corbel
