#include "Library/WriteOrderHook.h"

#include <utility>

namespace Corvane
{
namespace
{
thread_local WriteOrderHook* current = nullptr;
}

WriteOrderHook::WriteOrderHook (std::function<void()> placeTakenCall) : onPlaceTaken (std::move (placeTakenCall)), outer (current)
{
    current = this;
}

WriteOrderHook::~WriteOrderHook()
{
    current = outer;
}

void WriteOrderHook::placeTaken()
{
    if (current == nullptr || ! current->onPlaceTaken)
        return;
    // Once: a later write of the same call must not start yet another request.
    auto call = std::move (current->onPlaceTaken);
    current->onPlaceTaken = nullptr;
    call();
}
} // namespace Corvane
