/*
 * Fills one HttpListenerRequest from the callbacks of Beast's parser, which arrive in message
 * order: request line, fields, end of the head, body pieces. A callback refuses the request by
 * setting an error, which stops the parse. Where that error alone would not give the right status,
 * _refused keeps it for refusedStatus.
 */
#include "platform/net/detail/RequestParser.h"

#include <boost/beast/http/error.hpp>

#include <algorithm>
#include <array>
#include <string_view>

namespace net::detail {

namespace http = boost::beast::http;

namespace {

// The methods handed to the main thread; anything else is refused.
constexpr std::array<std::string_view, 7> kMethods{"GET",   "HEAD",   "POST",   "PUT",
                                                   "PATCH", "DELETE", "OPTIONS"};

std::string_view View(boost::beast::string_view text) {
    return {text.data(), text.size()};
}

}  // namespace

RequestParser::RequestParser(const HttpListenerSettings& settings)
    : _maxTargetBytes(settings.maxTargetBytes), _maxHeaderCount(settings.maxHeaderCount) {
    // The limit takes 32 bits. Without the clamp a setting of 2^32 + 10 would wrap to a limit of
    // 10 bytes.
    header_limit(static_cast<std::uint32_t>(std::min<std::size_t>(settings.maxHeaderBytes, UINT32_MAX)));
    body_limit(static_cast<std::uint64_t>(settings.maxBodyBytes));
}

int RequestParser::refusedStatus(boost::beast::error_code ec) const {
    // The recorded status goes first: an overlong target arrives here as bad_target, which would
    // otherwise be answered with 400 instead of 414.
    if (_refused != 0) return _refused;
    if (ec == http::error::header_limit) return 431;
    return 400;
}

void RequestParser::on_request_impl(http::verb, boost::beast::string_view methodText,
                                    boost::beast::string_view target, int version,
                                    boost::beast::error_code& ec) {
    const std::string_view method = View(methodText);
    if (std::find(kMethods.begin(), kMethods.end(), method) == kMethods.end() ||
        (version != 10 && version != 11)) {
        // _refused stays 0, so this is answered with 400. The comparison is exact: "get" is
        // refused as well.
        ec = http::error::bad_method;
        return;
    }
    if (target.size() > _maxTargetBytes) {
        _refused = 414;
        ec = http::error::bad_target;
        return;
    }
    std::string_view raw = View(target);
    // The fragment is cut off: "/a#b" is kept as "/a". Without a '#', find gives npos and substr
    // keeps the whole target. The length check above still counts the fragment.
    raw = raw.substr(0, raw.find('#'));
    _version = version;
    _request.method = method;
    _request.target = raw;
}

void RequestParser::on_field_impl(http::field, boost::beast::string_view nameText,
                                  boost::beast::string_view value, boost::beast::error_code& ec) {
    // Checked before adding: with a limit of 100, the hundredth field is kept and the next one
    // ends the parse.
    if (_request.headers.size() >= _maxHeaderCount) {
        _refused = 431;
        ec = http::error::header_limit;
        return;
    }
    _request.headers.Add(std::string(View(nameText)), std::string(View(value)));
}

// Runs once all header fields are in, so it does not matter where Expect stood among them.
void RequestParser::on_header_impl(boost::beast::error_code&) {
    const auto expect = _request.headers.Get("Expect");
    _expectsContinue = expect && HttpHeaders::NamesEqual(*expect, "100-continue");
}

void RequestParser::on_body_init_impl(const boost::optional<std::uint64_t>&, boost::beast::error_code&) {
    // Nothing reserved for a declared length: memory follows the bytes that actually arrive.
}

std::size_t RequestParser::on_body_impl(boost::beast::string_view body, boost::beast::error_code&) {
    _request.body.append(body.data(), body.size());
    return body.size();
}

// Chunked bodies arrive here and the others in on_body_impl; both append to the same string, so
// the request looks the same either way. The returned count tells Beast how much was consumed.
std::size_t RequestParser::on_chunk_body_impl(std::uint64_t, boost::beast::string_view body,
                                              boost::beast::error_code&) {
    _request.body.append(body.data(), body.size());
    return body.size();
}

}  // namespace net::detail
