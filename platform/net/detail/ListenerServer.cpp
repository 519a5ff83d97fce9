/*
 * Runs the accepting side of the listener. Bind opens the port on the caller's thread, Run starts
 * the first accept and the IO thread, and Accept then renews itself. Admit makes room for a
 * connection, records it and starts it; the connection reports back through MarkWaiting, Unmark
 * and Forget. _connections, _perPeer and _waiting need no lock, because the IO thread alone works
 * on them until Stop has joined it.
 */
#include "platform/net/detail/ListenerServer.h"

#include <boost/asio/post.hpp>

#include <algorithm>
#include <chrono>
#include <exception>
#include <vector>

#include "platform/engine/EngineLog.h"
#include "platform/net/NetworkException.h"
#include "platform/net/detail/ListenerConnection.h"

namespace net::detail {

namespace asio = boost::asio;
using asio::ip::tcp;
using boost::system::error_code;

namespace {

// What an answer under way may still take when the listener stops.
constexpr std::chrono::milliseconds kStopGrace{200};
// After the process ran out of descriptors, accepting waits this long before it tries again.
constexpr std::chrono::milliseconds kAcceptRetry{50};

void LogCurrentException() noexcept {
    try {
        engine::EngineLog::LogException(std::current_exception());
    } catch (...) {
        // Nothing may leave the listener's thread.
    }
}

}  // namespace

ListenerServer::ListenerServer(ListenerCore& core, const HttpListenerSettings& settings)
    : _core(core), _settings(settings), _acceptor(_io), _acceptRetry(_io) {}

ListenerServer::~ListenerServer() {
    Stop();
}

int ListenerServer::Bind(const std::string& address, int port, const std::string& what) {
    // Always throws; the int return type only lets the checks below be written as return fail(ec).
    const auto fail = [&what](const error_code& ec) -> int {
        throw NetworkException(what + ": " + ec.message());
    };
    error_code ec;
    tcp::resolver resolver(_io);
    const auto endpoints = resolver.resolve(address, std::to_string(port), tcp::resolver::passive, ec);
    if (ec) return fail(ec);
    if (endpoints.empty()) return fail(asio::error::host_not_found);
    // Only the first resolved endpoint is tried, so a name with several addresses is bound to one
    // of them.
    const tcp::endpoint endpoint = endpoints.begin()->endpoint();
    if (_acceptor.open(endpoint.protocol(), ec)) return fail(ec);
    // Only address reuse: a port that another socket listens to must fail to bind.
    if (_acceptor.set_option(tcp::acceptor::reuse_address(true), ec)) return fail(ec);
    if (_acceptor.bind(endpoint, ec)) return fail(ec);
    if (_acceptor.listen(asio::socket_base::max_listen_connections, ec)) return fail(ec);
    // Asked back from the socket because port 0 makes the system choose the number.
    const tcp::endpoint bound = _acceptor.local_endpoint(ec);
    if (ec) return fail(ec);
    return bound.port();
}

void ListenerServer::Run() {
    // Comes before the thread starts: with no pending operation, _io.run() would return at once
    // and the thread would end.
    Accept();
    _thread = std::thread([this] {
        // An exception from a handler leaves run() but does not stop the context, so calling it
        // again goes on with the remaining handlers. A normal return means that no work is left or
        // that the context was stopped.
        for (;;) {
            try {
                _io.run();
                return;
            } catch (...) {
                LogCurrentException();
            }
        }
    });
}

void ListenerServer::Stop() {
    // Makes a second Stop, or one without a Run, do nothing; the destructor relies on this.
    if (!_thread.joinable()) return;
    asio::post(_io, [this] { Shutdown(); });
    // Returns once the connections have finished or their grace deadline has closed them, which
    // leaves run() without work.
    _thread.join();
    // Connections before the IO context: their sockets belong to it.
    _connections.clear();
    _waiting.clear();
}

void ListenerServer::Shutdown() {
    try {
        _stopping = true;
        error_code ignored;
        _acceptor.close(ignored);
        _acceptRetry.cancel();
        // OnStop may close a connection at once, and Forget then erases it from _connections;
        // walking a copy keeps the iteration valid and the objects alive.
        std::vector<std::shared_ptr<ListenerConnection>> open;
        open.reserve(_connections.size());
        for (const auto& [raw, connection] : _connections) open.push_back(connection);
        for (const auto& connection : open) connection->OnStop(kStopGrace);
    } catch (...) {
        LogCurrentException();
        // Connections that were not told to stop could keep run() busy, so the context is stopped
        // to let the join return.
        _io.stop();
    }
}

void ListenerServer::Accept() {
    _acceptor.async_accept([this](error_code ec, tcp::socket socket) {
        if (_stopping || ec == asio::error::operation_aborted) return;
        try {
            if (!ec) {
                Admit(std::move(socket));
            } else if (ec == asio::error::no_descriptors || ec == asio::error::no_buffer_space ||
                       ec == asio::error::no_memory || ec.value() == ENFILE) {
                // The connection waits in the backlog; trying again at once would spin.
                _acceptRetry.expires_after(kAcceptRetry);
                _acceptRetry.async_wait([this](error_code waited) {
                    if (!waited && !_stopping) Accept();
                });
                // The timer starts the next accept, so the call at the end must not start a second
                // one.
                return;
            }
        } catch (...) {
            LogCurrentException();
        }
        Accept();
    });
}

void ListenerServer::Admit(tcp::socket socket) {
    error_code ec;
    const tcp::endpoint remote = socket.remote_endpoint(ec);
    if (ec) return;  // gone already
    std::string peer = remote.address().to_string();
    // Done before the new connection is recorded, so the limits are compared with the connections
    // already open.
    if (!MakeRoom(peer)) return;  // the socket closes here
    // Answers are small: without this, each one on a kept-alive connection waits for the peer's delayed ack.
    socket.set_option(tcp::no_delay(true), ec);
    auto connection = std::make_shared<ListenerConnection>(*this, std::move(socket), peer, remote.port());
    // Counted and listed before Start, because Forget takes both back when the connection closes.
    ++_perPeer[peer];
    _connections.emplace(connection.get(), connection);
    connection->Start();
}

bool ListenerServer::MakeRoom(const std::string& peer) {
    const auto ofPeer = _perPeer.find(peer);
    if (ofPeer != _perPeer.end() && ofPeer->second >= _settings.maxConnectionsPerPeer) {
        // _waiting is in order of marking, so this finds the peer's longest waiting connection.
        // With a limit of 4 and 4 open, closing it leaves 3 and the newcomer makes 4 again. Close
        // reaches Forget, which may erase the peer's entry, so ofPeer must not be used afterwards.
        const auto victim = std::find_if(_waiting.begin(), _waiting.end(),
                                         [&peer](const ListenerConnection* c) { return c->peer() == peer; });
        if (victim == _waiting.end()) return false;
        (*victim)->Close();
    }
    if (_connections.size() >= _settings.maxConnections) {
        // Connections whose request is being answered are not in this list and are never closed to
        // make room.
        if (_waiting.empty()) return false;
        _waiting.front()->Close();
    }
    return _connections.size() < _settings.maxConnections;
}

void ListenerServer::MarkWaiting(ListenerConnection& connection) {
    // Removes an earlier place first, so a connection is listed at most once and moves to the end.
    Unmark(connection);
    connection.waitingSlot = _waiting.insert(_waiting.end(), &connection);
}

void ListenerServer::Unmark(ListenerConnection& connection) {
    if (!connection.waitingSlot) return;
    // List iterators stay valid while other entries come and go, so the stored slot can be erased
    // without a search.
    _waiting.erase(*connection.waitingSlot);
    connection.waitingSlot.reset();
}

void ListenerServer::Forget(ListenerConnection& connection) {
    Unmark(connection);
    const auto ofPeer = _perPeer.find(connection.peer());
    // The decrement happens inside the condition: 2 becomes 1 and stays, 1 becomes 0 and the entry
    // goes, so the map holds only peers with open connections.
    if (ofPeer != _perPeer.end() && --ofPeer->second == 0) _perPeer.erase(ofPeer);
    _connections.erase(&connection);  // may end the connection's life: last
}

}  // namespace net::detail
