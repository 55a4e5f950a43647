#ifndef QV_CORBEL_SERVE_HTTPMESSAGES_H
#define QV_CORBEL_SERVE_HTTPMESSAGES_H

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include "corbel/serve/HttpExchange.h"

namespace corbel {

using BeastRequest = boost::beast::http::request<boost::beast::http::string_body>;
using BeastResponse = boost::beast::http::response<boost::beast::http::string_body>;

// A parsed request as the Api takes it, from the client `peer`: the path and the query's names and
// values percent-decoded (a "+" in the query is a space).
HttpRequest apiRequestOf(const BeastRequest& request, std::string peer);

// The Api's answer on the wire, with "X-Content-Type-Options: nosniff" so that no browser
// guesses another type than the one given. An answer to HEAD carries the length of the body
// it would have had and no body.
BeastResponse wireResponseOf(const HttpResponse& answer, unsigned version, bool head,
                             bool keepAlive);

}  // namespace corbel

#endif
