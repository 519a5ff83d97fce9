#include "platform/net/detail/ListenerConnection.h"

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http/error.hpp>

#include <algorithm>
#include <exception>

#include "platform/engine/EngineLog.h"
#include "platform/net/detail/ListenerCore.h"
#include "platform/net/detail/ListenerExchange.h"
#include "platform/net/detail/ListenerServer.h"
#include "platform/net/detail/ListenerWire.h"

namespace net::detail {

namespace asio = boost::asio;
using boost::system::error_code;

namespace {

constexpr std::size_t kReadChunk = 16 * 1024;
// After an answer that closes the connection, what the client still sends is read and dropped for a
// little while, so that closing with unread bytes does not reset the connection before the client has
// read the answer.
constexpr std::chrono::milliseconds kLingerTime{1000};
constexpr std::size_t kLingerBytes = 8 * 1024 * 1024;

}  // namespace

ListenerConnection::ListenerConnection(ListenerServer& server, asio::ip::tcp::socket socket, std::string peer,
                                       int peerPort)
    : _server(server),
      _socket(std::move(socket)),
      _deadline(_socket.get_executor()),
      _peer(std::move(peer)),
      _peerPort(peerPort),
      // Room for a whole head and one read beyond it; the parser refuses a longer head before that.
      _buffer(server.settings().maxHeaderBytes + kReadChunk) {}

template <class Work>
void ListenerConnection::Guarded(Work&& work) noexcept {
    try {
        work();
    } catch (...) {
        try {
            engine::EngineLog::LogException(std::current_exception());
        } catch (...) {
            // Nothing may leave the listener's thread.
        }
        Close();
    }
}

void ListenerConnection::Start() {
    ReadRequest();
}

void ListenerConnection::ReadRequest() {
    _state = State::Head;
    _parser = std::make_unique<RequestParser>(_server.settings());
    _exchange.reset();
    _server.MarkWaiting(*this);
    ArmDeadline(_server.settings().headTimeout);
    Parse();  // a pipelined request may be buffered already
}

void ListenerConnection::ReadMore() {
    const std::size_t room = _buffer.max_size() - _buffer.size();
    if (room == 0) return Refuse(_state == State::Head ? 431 : 400);
    _socket.async_read_some(_buffer.prepare(std::min(room, kReadChunk)),
                            [self = shared_from_this()](error_code ec, std::size_t n) {
                                self->Guarded([&] {
                                    if (self->_state == State::Closed) return;
                                    if (ec) return self->Close();
                                    self->_buffer.commit(n);
                                    self->Parse();
                                });
                            });
}

void ListenerConnection::Parse() {
    auto& parser = *_parser;
    while (!parser.is_done()) {
        if (_buffer.size() == 0) return ReadMore();
        error_code ec;
        const std::size_t used = parser.put(_buffer.data(), ec);
        _buffer.consume(used);
        if (ec == boost::beast::http::error::need_more) return ReadMore();
        if (ec == boost::beast::http::error::body_limit) return HandOver(true);
        if (ec) return Refuse(parser.refusedStatus(ec));
        if (_state == State::Head && parser.is_header_done()) {
            _state = State::Body;
            ArmDeadline(_server.settings().bodyTimeout);
            parser.eager(true);
            if (!parser.is_done() && parser.expectsContinue()) {
                asio::async_write(
                    _socket, asio::buffer(kContinueAnswer, std::char_traits<char>::length(kContinueAnswer)),
                    [self = shared_from_this()](error_code ec, std::size_t) {
                        self->Guarded([&] {
                            if (self->_state == State::Closed) return;
                            if (ec) return self->Close();
                            self->Parse();
                        });
                    });
                return;
            }
        }
    }
    HandOver(false);
}

void ListenerConnection::HandOver(bool bodyTooLarge) {
    _state = State::Answering;
    _server.Unmark(*this);
    HttpListenerRequest& request = _parser->request();
    _toHead = request.method == "HEAD";
    // HTTP/1.0 clients get one answer per connection.
    _closeAfterAnswer = bodyTooLarge || !_parser->keep_alive() || _parser->httpVersion() < 11;
    if (bodyTooLarge) {
        // The rest of the body is never read: the connection cannot carry another request.
        std::string().swap(request.body);
        request.bodyTooLarge = true;
    }
    request.remoteAddress = _peer;
    request.remotePort = _peerPort;
    const std::uint64_t round = ++_requestRound;
    auto onAnswered = [weak = weak_from_this(), round]() noexcept {
        try {
            // The connection alive means its IO context is too: the server ends connections first.
            if (auto self = weak.lock())
                asio::post(self->_socket.get_executor(),
                           [self, round] { self->Guarded([&] { self->OnAnswered(round); }); });
        } catch (...) {
            // The answer is lost; the connection's deadline closes it.
        }
    };
    _exchange = std::make_shared<ListenerExchange>(
        std::move(request), _server.settings().ownAnswerContentType, std::move(onAnswered));
    _parser.reset();
    ArmDeadline(_server.settings().answerTimeout);
    if (!_server.core().HandOver(_exchange)) _exchange->TryAnswerOwn(503);
}

void ListenerConnection::OnAnswered(std::uint64_t round) {
    // A hand-back that comes after its deadline wrote the answer may find the next request waiting: that
    // one is not answered yet.
    if (_state != State::Answering || round != _requestRound) return;
    _server.core().Unregister(_exchange.get());
    HttpListenerResponse response = _exchange->TakeAnswer();
    const bool close = _closeAfterAnswer || _stopping;
    Write(SerializeAnswer(std::move(response), _toHead, close), close);
}

void ListenerConnection::Refuse(int status) {
    _server.Unmark(*this);
    HttpListenerResponse response = HttpListenerResponse::WithStatus(status);
    response.contentType = _server.settings().ownAnswerContentType;
    Write(SerializeAnswer(std::move(response), false, true), true);
}

void ListenerConnection::Write(std::string bytes, bool close) {
    _state = State::Writing;
    _out = std::move(bytes);
    ArmDeadline(_stopping ? _stopGrace : _server.settings().writeTimeout);
    asio::async_write(_socket, asio::buffer(_out),
                      [self = shared_from_this(), close](error_code ec, std::size_t) {
                          self->Guarded([&] {
                              if (self->_state == State::Closed) return;
                              std::string().swap(self->_out);
                              if (ec) return self->Close();
                              if (close || self->_stopping) return self->Linger();
                              self->ReadRequest();
                          });
                      });
}

void ListenerConnection::Linger() {
    if (_stopping) return Close();
    _state = State::Lingering;
    error_code ignored;
    _socket.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    _server.MarkWaiting(*this);
    _buffer.clear();
    ArmDeadline(kLingerTime);
    Drain();
}

void ListenerConnection::Drain() {
    if (_drained >= kLingerBytes) return Close();
    _buffer.clear();
    _socket.async_read_some(_buffer.prepare(kReadChunk),
                            [self = shared_from_this()](error_code ec, std::size_t n) {
                                self->Guarded([&] {
                                    if (self->_state == State::Closed) return;
                                    if (ec) return self->Close();
                                    self->_drained += n;
                                    self->Drain();
                                });
                            });
}

void ListenerConnection::ArmDeadline(std::chrono::steady_clock::duration after) {
    const std::uint64_t round = ++_deadlineRound;
    _deadline.expires_after(after);
    _deadline.async_wait([self = shared_from_this(), round](error_code ec) {
        self->Guarded([&] {
            if (ec || round != self->_deadlineRound || self->_state == State::Closed) return;
            self->OnDeadline();
        });
    });
}

void ListenerConnection::OnDeadline() {
    // A late main thread: the listener answers for it (and the connection goes on).
    if (_state == State::Answering && !_stopping) {
        // Answered meanwhile, but its hand-back has not come (or was lost): write what is there.
        if (!_exchange->TryAnswerOwn(503)) OnAnswered(_requestRound);
        return;
    }
    Close();
}

void ListenerConnection::OnStop(std::chrono::milliseconds grace) {
    _stopping = true;
    _stopGrace = grace;
    if (_state == State::Answering || _state == State::Writing) {
        ArmDeadline(grace);
        return;
    }
    Close();
}

void ListenerConnection::Close() {
    if (_state == State::Closed) return;
    _state = State::Closed;
    ++_deadlineRound;
    error_code ignored;
    _deadline.cancel();
    _socket.close(ignored);
    if (_exchange) _server.core().Unregister(_exchange.get());
    _server.Forget(*this);  // may end this object's life: last
}

}  // namespace net::detail
