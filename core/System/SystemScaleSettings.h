#pragma once

#include <atomic>
#include <cstdint>

namespace Corvane
{
class IntParameter;
class ScaleAndKeyList;

/** What the system preferences tell the voice threads about scales: whether "Use Global Scale"
    is on, and what a key loses before its scale lookup. The preferences own it and publish into
    it on every change of the settings concerned; voices read it at their start without a lock.
    They reach it through their track's engine services, which exist only while the engine, and
    with it the preferences, do. */
class SystemScaleSettings
{
public:
    /** Settings for the preferences' "Scale List" and its selecting "Scale"; the global scale is
        off and nothing is taken off a key. */
    SystemScaleSettings (const ScaleAndKeyList& list, const IntParameter& selector) noexcept : globalList (list), globalSelector (selector) {}

    /** Publishes the preferences' current choice. `keyOffset` is the system's octave shift and
        transpose in semitones when they are taken off keys before the lookup, else 0. */
    void publish (bool useGlobalScale, std::int32_t keyOffset, bool transposesScale) noexcept
    {
        systemKeyOffset.store (keyOffset, std::memory_order_relaxed);
        scaleTransposed.store (transposesScale, std::memory_order_relaxed);
        globalScaleOn.store (useGlobalScale, std::memory_order_release);
    }

    /** True while every note takes its offset from the global list. */
    bool usesGlobalScale() const noexcept { return globalScaleOn.load (std::memory_order_acquire); }
    /** Semitones taken off a key for the system's transposition before its lookup. */
    std::int32_t getKeyOffset() const noexcept { return systemKeyOffset.load (std::memory_order_relaxed); }
    /** True when the patch, program and performance transposition is taken off too
        ("Transposes Scale"), so that the scale moves with it. */
    bool transposesScale() const noexcept { return scaleTransposed.load (std::memory_order_relaxed); }

    /** The preferences' "Scale List". */
    const ScaleAndKeyList& getList() const noexcept { return globalList; }
    /** The preferences' "Scale". */
    const IntParameter& getSelector() const noexcept { return globalSelector; }

private:
    const ScaleAndKeyList& globalList;
    const IntParameter& globalSelector;
    std::atomic<bool> globalScaleOn { false };
    std::atomic<std::int32_t> systemKeyOffset { 0 };
    std::atomic<bool> scaleTransposed { false };
};
} // namespace Corvane
