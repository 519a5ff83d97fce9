#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Exceptions.h"
#include "platform/net/HttpClientRequest.h"
#include "platform/tasks/CompletionSource.h"
#include "platform/tasks/Task.h"

// The client side of the remote log protocol: the handshake, a connection state with a change event,
// and GET and POST requests whose answer texts come back as tasks. Main thread only. A pending request
// keeps what it needs alive, so the requester may go away before its requests end.
class RemoteRequestor {
public:
    enum class ConnectionState : int32_t { NoConnection = 0, Connecting = 1, ConnectedToRemote = 2 };
    using StateChanged = std::function<void(ConnectionState)>;

    // How a GET or POST with throwWhenError fails for an answer other than 200: what() is
    // "[RemoteRequestor] Get Error Code : <code>" or "[RemoteRequestor] Post Error Code : <code>".
    class ErrorCodeException : public engine::Exception {
    public:
        ErrorCodeException(const std::string& message, int64_t code)
            : engine::Exception(message), _code(code) {}
        int64_t code() const { return _code; }

    private:
        int64_t _code;
    };
    // How a GET or POST with throwWhenError fails for an answer longer than maxAnswerSize: what() is
    // "[RemoteRequestor] Post Answer Too Large : more than <limit> bytes" (or "Get ...").
    class AnswerTooLargeException : public engine::Exception {
    public:
        AnswerTooLargeException(const std::string& message, std::size_t limit)
            : engine::Exception(message), _limit(limit) {}
        std::size_t limit() const { return _limit; }

    private:
        std::size_t _limit;
    };

    RemoteRequestor();
    RemoteRequestor(const RemoteRequestor&) = delete;
    RemoteRequestor& operator=(const RemoteRequestor&) = delete;
    ~RemoteRequestor();

    const std::string& remoteUrl() const;
    ConnectionState state() const;
    // Setting the current state does nothing; otherwise the state is stored, NoConnection empties
    // remoteUrl, and OnStateChanged is raised with the new state.
    void state(ConnectionState value);

    // Subscribes; the id returned unsubscribes.
    int AddOnStateChanged(StateChanged callback);
    void RemoveOnStateChanged(int id);

    // The key sent as "Authorization: Bearer <key>" with every request (none when empty).
    const std::string& accessKey() const;
    void accessKey(std::string value);

    // The largest answer taken in, in bytes (net::HttpClientRequest::DefaultMaxResponseSize unless set).
    // The transfer of a longer answer ends as soon as it passes the limit; that keeps the connection.
    std::size_t maxAnswerSize() const;
    void maxAnswerSize(std::size_t value);

    // The handshake with the listener at url, which is expected to answer targetIdentity: true when it
    // does. Fails while connecting or connected, and when the handshake request cannot be sent.
    tasks::Task<bool> TryConnect(std::string url, std::string targetIdentity);
    // The handshake with a listener of kind TListener (its IdentityText).
    template <class TListener>
    tasks::Task<bool> TryConnect(std::string url) {
        return TryConnect(std::move(url), std::string(TListener::IdentityText));
    }

    // GET remoteUrl + "/" + the parameters joined with "/". Throws at once, before sending, when there
    // are parameters without a confirmed connection or a parameter holds "/". An answer other than 200
    // drops the connection and fails the task (throwWhenError, with ErrorCodeException) or logs the error
    // and answers "Error Code : <code>". An answer over maxAnswerSize fails the task with
    // AnswerTooLargeException or logs it and answers "Answer Too Large".
    tasks::Task<std::string> GetAsync(bool throwWhenError, std::vector<std::string> paramArray = {});
    // POST of param to remoteUrl; throws at once without a confirmed connection. Answers as GetAsync.
    tasks::Task<std::string> PostAsync(std::string param, bool throwWhenError);

private:
    struct Shared;

    static std::string ConcatParam(const std::vector<std::string>& paramArray);
    tasks::Task<std::string> Send(bool isPost, std::string url, std::string body, bool throwWhenError);
    // Waits for the transfer, completes the answer, and only then drops the connection on a failure.
    static tasks::Task<void> Complete(net::HttpClientRequest request, std::shared_ptr<Shared> shared,
                                      tasks::CompletionSource<std::string> answer, bool isPost,
                                      bool throwWhenError, std::size_t limit);

    std::shared_ptr<Shared> _shared;
};
