#pragma once

#include <memory>

namespace packages {
class AsyncOperationBase;
}

namespace packages::detail {

// Polls the running operations in the update stage, in the order they started, and gives them up at
// engine shutdown.
class OperationSystem {
public:
    static void Add(std::shared_ptr<AsyncOperationBase> operation);
    // One poll of every running operation (the update-stage callback).
    static void Run();
    static void DropAll();
};

}  // namespace packages::detail
