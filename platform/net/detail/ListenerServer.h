#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <list>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>

#include "platform/net/HttpListenerSettings.h"

namespace net::detail {

class ListenerConnection;
class ListenerCore;

// The listener's network side: one IO thread that accepts connections under the connection bounds and
// runs every connection's reads, writes and deadlines. Bind, Run and Stop are the owner's (main thread);
// everything else runs on the IO thread.
class ListenerServer {
public:
    ListenerServer(ListenerCore& core, const HttpListenerSettings& settings);
    ListenerServer(const ListenerServer&) = delete;
    ListenerServer& operator=(const ListenerServer&) = delete;
    ~ListenerServer();

    // Resolves and binds the address and listens; throws net::NetworkException with what (and the reason)
    // on failure. Returns the bound port.
    int Bind(const std::string& address, int port, const std::string& what);
    void Run();
    // Closes the listening socket and every connection (an answer under way gets a short grace) and ends
    // the IO thread: returns within a fraction of a second whatever the clients do.
    void Stop();

    // IO thread.
    ListenerCore& core() const { return _core; }
    const HttpListenerSettings& settings() const { return _settings; }
    // The connection waits for a request (or lingers): the first to go when room is needed.
    void MarkWaiting(ListenerConnection& connection);
    void Unmark(ListenerConnection& connection);
    // The connection closed; drops the server's hold on it.
    void Forget(ListenerConnection& connection);

private:
    void Accept();
    void Admit(boost::asio::ip::tcp::socket socket);
    bool MakeRoom(const std::string& peer);
    void Shutdown();

    ListenerCore& _core;
    const HttpListenerSettings& _settings;
    // Declared first: it outlives every socket and timer below.
    boost::asio::io_context _io;
    boost::asio::ip::tcp::acceptor _acceptor;
    boost::asio::steady_timer _acceptRetry;
    std::thread _thread;

    // IO thread.
    bool _stopping = false;
    std::unordered_map<ListenerConnection*, std::shared_ptr<ListenerConnection>> _connections;
    std::unordered_map<std::string, std::size_t> _perPeer;
    std::list<ListenerConnection*> _waiting;  // longest waiting first
};

}  // namespace net::detail
