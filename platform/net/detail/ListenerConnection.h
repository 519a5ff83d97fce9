#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>

#include <chrono>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>

#include "platform/net/detail/RequestParser.h"

namespace net::detail {

class ListenerExchange;
class ListenerServer;

// One accepted connection: reads its requests one after the other (pipelined ones from what is already
// buffered), hands each to the main thread through the listener's core and writes the answers in order.
// Every wait has a deadline. Lives on the listener's IO thread only; the server owns it, and each pending
// operation holds it too.
class ListenerConnection : public std::enable_shared_from_this<ListenerConnection> {
public:
    ListenerConnection(ListenerServer& server, boost::asio::ip::tcp::socket socket, std::string peer,
                       int peerPort);
    ListenerConnection(const ListenerConnection&) = delete;
    ListenerConnection& operator=(const ListenerConnection&) = delete;

    void Start();
    // The listener stops: a connection with an answer under way may finish it within grace; the others
    // close at once.
    void OnStop(std::chrono::milliseconds grace);
    // Closes at once; an unanswered request stays with the main thread, whose answer then goes nowhere.
    void Close();

    const std::string& peer() const { return _peer; }
    // The server's place for this connection in its list of connections that wait for a request.
    std::optional<std::list<ListenerConnection*>::iterator> waitingSlot;

private:
    enum class State { Head, Body, Answering, Writing, Lingering, Closed };

    void ReadRequest();
    void ReadMore();
    void Parse();
    void HandOver(bool bodyTooLarge);
    // round: which request was answered (_requestRound at its hand-over); an earlier one's is dropped.
    void OnAnswered(std::uint64_t round);
    void Refuse(int status);
    void Write(std::string bytes, bool close);
    void Linger();
    void Drain();
    void ArmDeadline(std::chrono::steady_clock::duration after);
    void OnDeadline();
    // Runs a handler's work; whatever it throws is logged and closes the connection.
    template <class Work>
    void Guarded(Work&& work) noexcept;

    ListenerServer& _server;
    boost::asio::ip::tcp::socket _socket;
    boost::asio::steady_timer _deadline;
    std::uint64_t _deadlineRound = 0;  // a deadline that fires for an earlier round is stale
    const std::string _peer;
    const int _peerPort;

    State _state = State::Head;
    boost::beast::flat_buffer _buffer;
    std::unique_ptr<RequestParser> _parser;
    std::shared_ptr<ListenerExchange> _exchange;
    std::uint64_t _requestRound = 0;  // counts the requests handed over
    bool _toHead = false;
    bool _closeAfterAnswer = false;
    bool _stopping = false;
    std::chrono::milliseconds _stopGrace{0};
    std::string _out;
    std::size_t _drained = 0;
};

}  // namespace net::detail
