#pragma once

#include <boost/beast/http/basic_parser.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/net/HttpListenerRequest.h"
#include "platform/net/HttpListenerSettings.h"

namespace net::detail {

// Parses one request straight into an HttpListenerRequest under the listener's limits. A refused request
// leaves an error and refusedStatus(), the status to answer with. One parser per request.
class RequestParser final : public boost::beast::http::basic_parser<true> {
public:
    explicit RequestParser(const HttpListenerSettings& settings);

    HttpListenerRequest& request() { return _request; }
    // The status to answer a failed parse with (400, 414 or 431); a body over the cap is no refusal.
    int refusedStatus(boost::beast::error_code ec) const;
    // The head asked for "100 Continue" before its body.
    bool expectsContinue() const { return _expectsContinue; }
    // 10 for HTTP/1.0, 11 for HTTP/1.1.
    int httpVersion() const { return _version; }

private:
    void on_request_impl(boost::beast::http::verb method, boost::beast::string_view methodText,
                         boost::beast::string_view target, int version,
                         boost::beast::error_code& ec) override;
    void on_response_impl(int, boost::beast::string_view, int, boost::beast::error_code&) override {}
    void on_field_impl(boost::beast::http::field name, boost::beast::string_view nameText,
                       boost::beast::string_view value, boost::beast::error_code& ec) override;
    void on_header_impl(boost::beast::error_code& ec) override;
    void on_body_init_impl(const boost::optional<std::uint64_t>& contentLength,
                           boost::beast::error_code& ec) override;
    std::size_t on_body_impl(boost::beast::string_view body, boost::beast::error_code& ec) override;
    void on_chunk_header_impl(std::uint64_t, boost::beast::string_view, boost::beast::error_code&) override {}
    std::size_t on_chunk_body_impl(std::uint64_t, boost::beast::string_view body,
                                   boost::beast::error_code& ec) override;
    void on_finish_impl(boost::beast::error_code&) override {}

    const std::size_t _maxTargetBytes;
    const std::size_t _maxHeaderCount;
    HttpListenerRequest _request;
    int _version = 11;
    int _refused = 0;
    bool _expectsContinue = false;
};

}  // namespace net::detail
