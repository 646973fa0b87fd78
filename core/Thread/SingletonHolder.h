#pragma once

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>

namespace Corvane
{
/** Holds a process-wide instance created on first use: lock-free once created, created once
    under a mutex, and refusing a creation that asks for the instance again. */
template <typename T>
class SingletonHolder
{
public:
    /** The instance; the first call creates it with `create` (which answers a new T). A call
        from inside `create` throws std::logic_error naming `typeName`. */
    template <typename Create>
    T& get (const char* typeName, Create&& create)
    {
        if (auto* existing = instance.load())
            return *existing;

        std::lock_guard<std::mutex> lock (mutex);
        if (auto* existing = instance.load())
            return *existing;
        if (creating)
            throw std::logic_error (std::string (typeName) + " created re-entrantly");

        creating = true;
        T* created = nullptr;
        try
        {
            created = create();
        }
        catch (...)
        {
            creating = false;
            throw;
        }
        creating = false;
        instance.store (created);
        return *created;
    }

    /** Forgets the instance when it is `held` (its destructor calls this). */
    void forget (T* held) noexcept { instance.compare_exchange_strong (held, nullptr); }

private:
    std::mutex mutex;
    std::atomic<T*> instance { nullptr };
    bool creating = false;
};
} // namespace Corvane
