#pragma once

#include "Engine/SystemCost.h"

#include <atomic>
#include <cstdint>

namespace Corvane
{
struct StealRequest;

/** The sound-transition state of an object that makes sound (a performance, a track's sounding
    data): current, still sounding after deselection, held, fading or stopped, with a Q30
    transition gain ramped once per engine period (tick). Owners apply gain x gain x 2^-60. */
class HvtStateMachine
{
public:
    /** Transition states. */
    enum State : std::int32_t
    {
        idle = 0,
        active = 1,
        inactive = 2,
        holding = 3,
        fading = 4,
        stopped = 5
    };

    /** Full gain, 1.0 in Q30. */
    static constexpr std::int32_t kHvtUnityGain = 1 << 30;
    /** A falling gain at or below this (-100 dB) becomes 0. */
    static constexpr std::int32_t kHvtSilenceThreshold = 10737;
    /** Fade when deselected with every note released and not held. */
    static constexpr std::int32_t kHvtDeselectFadeTicks = 23;
    /** Fade at the end of holding. */
    static constexpr std::int32_t kHvtHoldExpiryFadeTicks = 500;
    /** Fade of `forceFade`. */
    static constexpr std::int32_t kHvtForcedFadeTicks = 18;
    /** Fade-in when a fading or stopped object becomes current again. */
    static constexpr std::int32_t kHvtFadeInTicks = 75;

    /** What the machines share: the period counter, the hold time and the list of machines
        that are no longer current (the sound-transition manager's). */
    class Environment
    {
    public:
        /** Nothing to release. */
        virtual ~Environment() = default;
        /** The system's period counter. */
        virtual std::int32_t getPeriodCount() const = 0;
        /** The "HVT Hold Time" in ticks. */
        virtual std::int32_t getHoldTimeTicks() const = 0;
        /** Adds the machine at the end of the list unless it is there. */
        virtual void registerMachine (HvtStateMachine& machine) = 0;
        /** Removes the machine, keeping the order of the others. */
        virtual void unregisterMachine (HvtStateMachine& machine) = 0;

    protected:
        /** Marks whether the machine is in the list, under the list's lock; a list that goes
            before its machines clears the mark of those left in it. */
        static void noteRegistered (HvtStateMachine& machine, bool isInList) noexcept { machine.registered.store (isInList); }
    };

    /** "HVT Hold Time" in half-seconds as ticks: (value x 48000 + 127) / 128. */
    static constexpr std::int32_t holdTimeToTicks (std::int32_t halfSeconds) noexcept { return (halfSeconds * 48000 + 127) / 128; }

    /** An Idle machine; with mode 1 it is activated at once. */
    HvtStateMachine (Environment& environment, std::int32_t mode);

    /** Leaves the environment's list if it is still in it. */
    virtual ~HvtStateMachine();

    HvtStateMachine (const HvtStateMachine&) = delete;
    HvtStateMachine& operator= (const HvtStateMachine&) = delete;

    /** Mode 0 clears the machine (without unregistering), mode 1 activates it. */
    void initialise (std::int32_t mode);
    /** Makes the object the current, sounding one. */
    void activate();
    /** The object is no longer current (only from Active). */
    void deactivate();
    /** Holds for the hold time; the owner calls it once the notes of an Inactive object are released. */
    void startHold();
    /** Holds for the ticks. */
    void hold (std::int32_t ticks) noexcept;
    /** Marks the object Inactive. */
    void setInactive() noexcept { state = inactive; }
    /** Begins or steepens a fade-out over the ticks. */
    void startFade (std::int32_t ticks) noexcept;
    /** Fades the object out quickly. */
    void forceFade();
    /** Cuts the object within one tick and unregisters it. */
    void stopNow();
    /** Unregisters; Stopped with the gain untouched. */
    void stop();
    /** Unregisters and clears to Idle. */
    void resetToIdle();
    /** Unregisters, then activates. */
    void reactivate();
    /** Clears to Idle without unregistering. */
    void clearState() noexcept;
    /** Leaves the environment's list if it is in it, the state untouched. Owners call it first in
        their destructors: whoever walks the list asks the machine's virtual operations, which
        must not meet a half-destroyed object. */
    void withdraw();
    /** True while the machine is in its environment's list. */
    bool isRegistered() const noexcept { return registered.load(); }
    /** Advances one engine period. */
    void tick();

    /** The state. */
    State getState() const noexcept { return state; }
    /** The Q30 transition gain. */
    std::int32_t getGain() const noexcept { return gain; }
    /** The signed ramp step per tick. */
    std::int32_t getGainStep() const noexcept { return gainStep; }
    /** Set by `forceFade`. */
    bool isFadeForced() const noexcept { return fadeForced; }
    /** Set by `stopNow`; passed on to the output as an immediate cut. */
    bool isCutForReclaim() const noexcept { return cutForReclaim; }
    /** The gain as a float output gain: gain squared. */
    float getOutputGain() const noexcept;

    /** Hands every voice the object plays to the voice pool's steal request; nothing by default. */
    virtual void releaseVoices (StealRequest& /*request*/) {}
    /** The costs the object holds. */
    virtual CostVector getHeldCost() const = 0;
    /** Mixer track slots held. */
    virtual std::int32_t getNumHeldTrackSlots() const = 0;
    /** Insert-effect slots held. */
    virtual std::int32_t getNumHeldEffectSlots() const = 0;
    /** Patch slots held. */
    virtual std::int32_t getNumHeldPatchSlots() const = 0;
    /** True once no note of the object is held any more. */
    virtual bool areAllNotesReleased() const = 0;
    /** Whether a deselected object with its notes released is held rather than faded. */
    virtual bool shouldHoldAfterRelease() const = 0;
    /** True while another thread rebuilds the object: reclaiming leaves it alone then. */
    virtual bool isSuspended() const { return false; }

private:
    void clearFlags() noexcept { fadeForced = cutForReclaim = false; }

    Environment& environment;
    std::atomic<bool> registered { false }; // set by the environment under its list's lock
    std::atomic<State> state { idle }; // written by the engine, asked by editing threads too
    bool fadeForced = false;
    bool cutForReclaim = false;
    std::int32_t gain = 0;
    std::int32_t gainStep = -1;
    std::int32_t silentFromTick = 0;
    std::int32_t holdTicksRemaining = 0;
};
} // namespace Corvane
