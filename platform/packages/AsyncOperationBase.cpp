#include "platform/packages/AsyncOperationBase.h"

#include <exception>
#include <utility>

#include "platform/packages/detail/OperationSystem.h"

namespace packages {

AsyncOperationBase::~AsyncOperationBase() = default;

tasks::Task<void> AsyncOperationBase::Task() {
    return _completion.Task();
}

void AsyncOperationBase::Succeed() {
    if (isDone()) return;
    _status = OperationStatus::Succeed;
    _error.clear();
    _progress = 1;
    _completion.TrySetResult();
}

void AsyncOperationBase::Fail(std::string error) {
    if (isDone()) return;
    _status = OperationStatus::Failed;
    _error = std::move(error);
    _progress = 1;
    _completion.TrySetResult();
}

void AsyncOperationBase::Start(const std::shared_ptr<AsyncOperationBase>& operation) {
    if (operation->isDone()) return;
    operation->_status = OperationStatus::Processing;
    detail::OperationSystem::Add(operation);
}

bool AsyncOperationBase::Poll() {
    if (isDone()) return false;
    // Keeps the operation alive while a continuation resumed by its end drops the caller's reference.
    const auto self = shared_from_this();
    try {
        OnUpdate();
    } catch (const std::exception& e) {
        Fail(e.what());
    } catch (...) {
        Fail("unknown error");
    }
    return !isDone();
}

void AsyncOperationBase::Abandon() {
    if (isDone()) return;
    try {
        OnAbort();
    } catch (...) {
        // Shutdown goes on whatever a step's clean-up throws.
    }
    // Awaiters are not resumed: the task system drops their frames at the same shutdown. A task asked for
    // afterwards is complete at once.
    _status = OperationStatus::Failed;
    _error = "engine shut down";
    _progress = 1;
    _completion = {};
    _completion.TrySetResult();
}

}  // namespace packages
