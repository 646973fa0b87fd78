#pragma once

#include "Object/ProductContext.h"
#include "Object/ServerObject.h"

#include <atomic>
#include <functional>

namespace Corvane
{
/** Keeps the engine away from one object while an edit rebuilds it: the engine-side entry points
    of the paused object return at once while the pause count is above 0. The count is changed
    only on the engine side (through the synchronous call queue), so the engine never sees an
    object half rebuilt. */
template <typename Paused>
class SubratePauser
{
public:
    /** A pauser of `object`, not paused. */
    explicit SubratePauser (Paused& object) noexcept : paused (object) {}
    virtual ~SubratePauser() = default;

    SubratePauser (const SubratePauser&) = delete;
    SubratePauser& operator= (const SubratePauser&) = delete;

    /** True while an edit holds the object; the engine skips it then. */
    bool isPaused() const noexcept { return pauseCount.load (std::memory_order_acquire) != 0; }
    /** The number of edits that hold the object. */
    std::int32_t getPauseCount() const noexcept { return pauseCount.load (std::memory_order_acquire); }

    /** True while paused, else the parent's answer (true without a parent). */
    bool canApplyDirectly() const
    {
        if (isPaused())
            return true;

        auto* parent = paused.getParentObject();
        return parent == nullptr || parent->canApplyDirectly();
    }

    /** Runs the function with the object paused when the engine processes it now; at once
        otherwise. An empty function throws std::bad_function_call. */
    void runWithEngineSafety (const std::function<void()>& function)
    {
        if (! function)
            throw std::bad_function_call();

        auto* parent = paused.getParentObject();
        auto* product = paused.getProduct();

        if (isPaused() || parent == nullptr || parent->canApplyDirectly() || product == nullptr)
        {
            function();
            return;
        }

        auto& queue = product->getSynchronousCallQueue();
        queue.callAndWait ([this] { change (1); });

        struct Resume
        {
            ~Resume() { queue.callAndWait ([this] { pauser.change (-1); }); }
            SynchronousCallQueue& queue;
            SubratePauser& pauser;
        } resume { queue, *this };

        function();
    }

private:
    void change (std::int32_t delta)
    {
        pauseCount.fetch_add (delta, std::memory_order_acq_rel);
        paused.adjustUsage (delta);
    }

    Paused& paused;
    std::atomic<std::int32_t> pauseCount { 0 };
};
} // namespace Corvane
