#include "platform/net/HttpListener.h"

#include <charconv>

#include "platform/engine/Exceptions.h"
#include "platform/net/detail/ListenerCore.h"

namespace net {

std::pair<std::string, int> HttpListener::ParsePrefix(std::string_view prefix) {
    const auto fail = [prefix]() -> std::pair<std::string, int> {
        throw engine::ArgumentException("[HttpListener] not a prefix of the form http://<address>:<port>/: " +
                                        std::string(prefix));
    };
    constexpr std::string_view scheme = "http://";
    if (!prefix.starts_with(scheme) || !prefix.ends_with('/')) return fail();
    const std::string_view authority = prefix.substr(scheme.size(), prefix.size() - scheme.size() - 1);
    const auto colon = authority.rfind(':');
    if (colon == std::string_view::npos || authority.find('/') != std::string_view::npos) return fail();
    std::string_view host = authority.substr(0, colon);
    const std::string_view portText = authority.substr(colon + 1);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    int port = -1;
    const auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    if (host.empty() || portText.empty() || error != std::errc{} ||
        end != portText.data() + portText.size() || port < 0 || port > 65535)
        return fail();
    return {std::string(host), port};
}

HttpListener::HttpListener(std::string_view prefix, HttpListenerSettings settings) {
    auto [address, port] = ParsePrefix(prefix);
    _core = std::make_shared<detail::ListenerCore>(std::move(address), port, settings);
}

HttpListener::HttpListener(std::string address, int port, HttpListenerSettings settings)
    : _core(std::make_shared<detail::ListenerCore>(std::move(address), port, settings)) {}

HttpListener::HttpListener(HttpListener&&) noexcept = default;

HttpListener& HttpListener::operator=(HttpListener&& other) noexcept {
    if (this != &other) {
        if (_core) _core->Stop();
        _core = std::move(other._core);
    }
    return *this;
}

HttpListener::~HttpListener() {
    if (_core) _core->Stop();
}

detail::ListenerCore& HttpListener::Core() const {
    if (_core == nullptr)
        throw engine::InvalidOperationException("[HttpListener] the listener was moved from");
    return *_core;
}

void HttpListener::Start() {
    Core().Start();
}
void HttpListener::Stop() {
    Core().Stop();
}
bool HttpListener::IsListening() const {
    return _core != nullptr && _core->IsListening();
}
tasks::Task<HttpListenerContext> HttpListener::GetContextAsync() {
    return Core().GetContextAsync();
}
const std::string& HttpListener::address() const {
    return Core().address();
}
int HttpListener::port() const {
    return Core().port();
}
std::string HttpListener::Prefix() const {
    return Core().Prefix();
}

}  // namespace net
