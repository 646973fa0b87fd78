/*
 * Wraps a stored function in a timer that calls it on the shared timer thread.
 */
#include "Engine/SharedThreadTimer.h"

#include "Engine/SharedTimerThreadManager.h"

namespace Corvane
{
namespace
{
class FunctionCallTimer : public SharedThreadTimer
{
public:
    FunctionCallTimer (SharedTimerThreadManager& timerManager, std::function<void()> toCall)
        : manager (timerManager), function (std::move (toCall))
    {
    }

    ~FunctionCallTimer() override
    {
        // Stopped here, while `function` and the override still exist; in the base destructor a
        // running callback would already have lost both.
        manager.stopTimer (*this, true);
    }

    void timerCallback() override
    {
        function();
    }

private:
    SharedTimerThreadManager& manager;
    std::function<void()> function;
};
} // namespace

std::unique_ptr<SharedThreadTimer> makeFunctionCallTimer (SharedTimerThreadManager& manager, std::function<void()> function)
{
    return std::make_unique<FunctionCallTimer> (manager, std::move (function));
}
} // namespace Corvane
