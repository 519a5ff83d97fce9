#pragma once

#include <memory>
#include <string>

#include "platform/packages/OperationStatus.h"
#include "platform/tasks/CompletionSource.h"
#include "platform/tasks/Task.h"

namespace packages {

namespace detail {
class OperationSystem;
}
class ResourcePackage;

// One operation of the manager (initialisation, version request, manifest update, clean-up, ...). It
// starts when created and is polled once per frame in the update stage until it has ended; a caller
// polls isDone() or awaits Task(). What a step throws ends the operation as Failed with the exception's
// text as error(). Engine shutdown ends every running operation as Failed ("engine shut down"). Shared
// between the manager and its callers; main thread only.
class AsyncOperationBase : public std::enable_shared_from_this<AsyncOperationBase> {
public:
    AsyncOperationBase() = default;
    AsyncOperationBase(const AsyncOperationBase&) = delete;
    AsyncOperationBase& operator=(const AsyncOperationBase&) = delete;
    virtual ~AsyncOperationBase();

    OperationStatus status() const { return _status; }
    bool isDone() const { return _status == OperationStatus::Succeed || _status == OperationStatus::Failed; }
    // Why the operation failed; empty otherwise.
    const std::string& error() const { return _error; }
    // 0 to 1; 1 once done.
    float progress() const { return _progress; }
    // Operations that end in the same frame end in order of priority, higher first.
    int priority() const { return _priority; }

    // Completes once the operation has ended, whatever its status (it never faults or cancels).
    tasks::Task<void> Task();

protected:
    // Called once per frame while Processing, first in the frame after the start. Ends the operation by
    // calling Succeed or Fail.
    virtual void OnUpdate() = 0;
    // Called once when the operation is given up at engine shutdown, before it is failed.
    virtual void OnAbort() {}

    void Succeed();
    void Fail(std::string error);
    void SetProgress(float value) { _progress = value; }
    void SetPriority(int value) { _priority = value; }

    // Starts polling; the manager calls it once the operation is set up. An operation that has already
    // ended (a check that failed at once) is not polled.
    static void Start(const std::shared_ptr<AsyncOperationBase>& operation);

private:
    friend class detail::OperationSystem;
    friend class ResourcePackage;
    // One poll; false once the operation has ended.
    bool Poll();
    void Abandon();

    OperationStatus _status = OperationStatus::None;
    std::string _error;
    float _progress = 0;
    int _priority = 0;
    tasks::CompletionSource<void> _completion;
};

}  // namespace packages
