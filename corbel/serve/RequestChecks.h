#ifndef QV_CORBEL_SERVE_REQUESTCHECKS_H
#define QV_CORBEL_SERVE_REQUESTCHECKS_H

#include <boost/beast/core/error.hpp>
#include <boost/beast/http/message.hpp>
#include <optional>

#include "corbel/serve/HttpExchange.h"

namespace corbel {

// The answer to a request head that the parser took but that HTTP/1.1 (RFC 9112) refuses,
// because a proxy in front of the server could read its framing otherwise and pass a second
// request inside it: Content-Length beside Transfer-Encoding, a Transfer-Encoding other than
// "chunked", no Host (HTTP/1.1) or two; more fields than HttpLimits::kHeadFields (431).
// Nothing when the request may be served. The parser itself refuses a bad request line, a
// field line without a colon, and Content-Lengths that are not a number or differ.
std::optional<HttpResponse> refuseHead(const boost::beast::http::request_header<>& head);

// The answer to a request that the parser refused with `failure`: 431 for a head over
// HttpLimits::kHeadBytes, 413 for a body over HttpLimits::kBodyBytes, else 400.
HttpResponse refusalOf(const boost::beast::error_code& failure);

}  // namespace corbel

#endif
