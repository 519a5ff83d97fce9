#pragma once

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/net/detail/ClientTransfer.h"
#include "platform/net/detail/Curl.h"

namespace net::detail {

// The one thread that runs every client transfer on one curl multi handle. Started on first use,
// stopped when the engine shuts down (and started again by the next use).
class ClientWorker {
public:
    static ClientWorker& Instance();
    ClientWorker(const ClientWorker&) = delete;
    ClientWorker& operator=(const ClientWorker&) = delete;
    ~ClientWorker();

    // Main thread.
    void Add(std::shared_ptr<ClientTransfer> transfer);
    void Remove(std::shared_ptr<ClientTransfer> transfer);
    // Ends the thread; transfers still running end as ConnectionError.
    void Stop();

private:
    ClientWorker() = default;
    // Stops the thread and takes the transfers out of the multi handle; false when no thread runs.
    bool EndThread();
    void Run();
    void Complete(CURL* easy, CURLcode code);
    // Posts the worker's reference to the main thread, so that a transfer is never destroyed here.
    static void DropOnMainThread(std::shared_ptr<ClientTransfer> transfer);

    std::mutex _mutex;
    bool _stopping = false;
    std::vector<std::shared_ptr<ClientTransfer>> _toAdd;
    std::vector<std::shared_ptr<ClientTransfer>> _toRemove;
    CurlMulti _multi;
    std::thread _thread;
    // Worker.
    std::vector<std::shared_ptr<ClientTransfer>> _active;
};

}  // namespace net::detail
