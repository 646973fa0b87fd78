#pragma once

#include <atomic>
#include <cstdint>

namespace Corvane
{
/** The progress of a long transfer or check, shared between the thread doing it and the user
    interface: the interface may raise the cancel flag at any time, the worker adds what it has
    done and hears `progressChanged` with the fraction done.

    Stand-in in the client library: the librarian's backup and restore pages complete its use. */
class ProgressUpdater
{
public:
    /** Destroys the record. */
    virtual ~ProgressUpdater() = default;

    /** Hears the fraction done (done / expected total, 0 while the total is 0). Nothing in the base. */
    virtual void progressChanged (float fractionDone) { (void) fractionDone; }

    /** Adds n to the done count and reports the new fraction. */
    void advance (std::uint64_t n)
    {
        done.fetch_add (n);
        progressChanged (getFraction());
    }

    /** done / expected total; 0 while the total is 0. */
    float getFraction() const noexcept
    {
        const auto total = expectedTotal.load();
        return total == 0 ? 0.0f : static_cast<float> (static_cast<double> (done.load()) / static_cast<double> (total));
    }

    /** Raised by the user interface to end the work at its next step. */
    std::atomic<bool> cancelled { false };
    /** What the work will have done in all, set by its caller. */
    std::atomic<std::uint64_t> expectedTotal { 0 };
    /** What it has done so far. */
    std::atomic<std::uint64_t> done { 0 };
};
} // namespace Corvane
