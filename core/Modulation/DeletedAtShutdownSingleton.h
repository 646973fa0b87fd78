#pragma once

#include "Thread/DeletedAtShutdown.h"

#include <atomic>
#include <mutex>

namespace Corvane
{
/** A process-wide instance of `Derived`, made on first use (or at start-up) and deleted at
    shutdown, when the global pointer to it is cleared. */
template <class Derived>
class DeletedAtShutdownSingleton : public DeletedAtShutdown
{
public:
    /** The instance, made on first use; safe against concurrent first calls. */
    static Derived& getInstance()
    {
        if (auto* existing = instance.load (std::memory_order_acquire))
            return static_cast<Derived&> (*existing);

        static std::mutex creationMutex;
        std::lock_guard<std::mutex> lock (creationMutex);
        if (auto* existing = instance.load (std::memory_order_acquire))
            return static_cast<Derived&> (*existing);
        auto* created = new Derived();
        instance.store (created, std::memory_order_release);
        return *created;
    }

protected:
    DeletedAtShutdownSingleton() = default;

    /** Clears the global pointer when it still points here. */
    ~DeletedAtShutdownSingleton() override
    {
        DeletedAtShutdownSingleton* self = this;
        instance.compare_exchange_strong (self, nullptr);
    }

private:
    static inline std::atomic<DeletedAtShutdownSingleton*> instance { nullptr };
};

} // namespace Corvane
