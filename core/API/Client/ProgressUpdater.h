#pragma once

#include <atomic>
#include <cstdint>

namespace Corvane
{
/** The progress of a long transfer, check, backup or restore, shared between the thread doing it
    and the user interface: the interface may request a cancel at any time, the worker adds what
    it has done and hears `progressChanged` with the fraction done. All members are atomic. */
class ProgressUpdater
{
public:
    /** Destroys the record. */
    virtual ~ProgressUpdater() = default;

    /** Hears the fraction done (count / total, 0 while the total is 0). Nothing in the base. */
    virtual void progressChanged (float fractionDone) { (void)fractionDone; }

    /** Adds n to the running count and reports the new fraction. */
    void addProgress (std::int64_t n)
    {
        count.fetch_add (n);
        progressChanged (getFraction());
    }

    /** count / total; 0 while the total is 0. */
    float getFraction() const noexcept
    {
        const auto expected = total.load();
        return expected == 0 ? 0.0f
                             : static_cast<float> (static_cast<double> (count.load()) / static_cast<double> (expected));
    }

    /** Raised by the user interface to end the work at its next step. */
    std::atomic<bool> cancelRequested { false };
    /** What the work will have done in all, set by its caller. */
    std::atomic<std::int64_t> total { 0 };
    /** What it has done so far. */
    std::atomic<std::int64_t> count { 0 };
};
} // namespace Corvane
