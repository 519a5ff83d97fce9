/*
 * Builds one HTTP answer as a single string: status line, filtered headers, blank line, then the
 * body unless the status or a HEAD request rules it out.
 */
#include "platform/net/detail/ListenerWire.h"

#include <ostream>

#include <boost/beast/http/status.hpp>

#include <string_view>

namespace net::detail {

namespace {

bool IsListenerOwn(std::string_view name) {
    return HttpHeaders::NamesEqual(name, "Content-Length") ||
           HttpHeaders::NamesEqual(name, "Transfer-Encoding") || HttpHeaders::NamesEqual(name, "Connection");
}

// Header names and values go out on one line each: a line break in them would start a header of its own.
bool FitsOnALine(std::string_view text) {
    return text.find_first_of("\r\n") == std::string_view::npos;
}

}  // namespace

std::string SerializeAnswer(HttpListenerResponse response, bool toHead, bool close) {
    const int status = response.status >= 100 && response.status <= 999 ? response.status : 500;
    const auto reason = boost::beast::http::obsolete_reason(static_cast<boost::beast::http::status>(status));
    std::string out;
    out.reserve(160 + response.body.size());
    out += "HTTP/1.1 ";
    out += std::to_string(status);
    out += ' ';
    // Beast names an unknown code "<unknown-status>", so a 299 goes out as "HTTP/1.1 299 " with an
    // empty reason; the space before it still has to be there.
    if (!reason.starts_with('<')) out.append(reason.data(), reason.size());
    out += "\r\n";
    for (const auto& [name, value] : response.headers) {
        // The whole header is dropped, not trimmed. A copied Content-Length could contradict the
        // one computed below and make the client misread where the answer ends.
        if (IsListenerOwn(name) || !FitsOnALine(name) || !FitsOnALine(value)) continue;
        // A non-empty contentType replaces any such header, so the type is not sent twice.
        if (!response.contentType.empty() && HttpHeaders::NamesEqual(name, "Content-Type")) continue;
        out += name + ": " + value + "\r\n";
    }
    if (!response.contentType.empty() && FitsOnALine(response.contentType))
        out += "Content-Type: " + response.contentType + "\r\n";
    // Statuses that never carry a body (RFC 9110 6.4.1).
    const bool bodiless = status < 200 || status == 204 || status == 304;
    if (!bodiless) out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    if (close) out += "Connection: close\r\n";
    out += "\r\n";
    if (!bodiless && !toHead) out += response.body;
    return out;
}

}  // namespace net::detail
