#pragma once

#include "Engine/FixedCostAllocationTrackerBase.h"
#include "Engine/HvtStateMachine.h"
#include "Mixer/MixerServices.h"
#include "Object/DelayedActivationBase.h"

#include <cstdint>

namespace Corvane
{
class ChannelValues;
class MidiMessage;
class MixerMidiControl;
class ModulationSourceData;
class Track;
class TrackEffectRack;

/** What one sound of a track is on the engine: a transition state machine with its own fade gain,
    and a delayed activation that becomes active once the track's fixed mixer cost is committed
    and a mixer slot is held. Once per block the track writes the slot from it. */
class SoundingTrackData : public HvtStateMachine, public DelayedActivationBase
{
public:
    /** A sound of `track` with its effect rack (or none) on mixer chain `chainIndex`; at full gain
        when `startActive`, else idle. */
    SoundingTrackData (Track& track, TrackEffectRack* rack, const MixerServices& services, std::int32_t chainIndex, bool startActive);
    /** Must have been deactivated. */
    ~SoundingTrackData() override;

    /** The owning track. */
    Track& getTrack() const noexcept { return track; }
    /** The sound's effect rack, or null. */
    TrackEffectRack* getEffectRack() const noexcept { return rack; }
    /** The mixer chain (the performance's sounding slot, 0 or 1). */
    std::int32_t getPerformanceChainIndex() const noexcept { return chainIndex; }
    /** The mixer slot held, -1 when none. */
    std::int32_t getMixerSlot() const noexcept { return mixerSlot; }
    /** True while admitted to the mixer-slot count without a slot yet. */
    bool isCounted() const noexcept { return counted; }
    /** The engine's shares the sound draws on. */
    const MixerServices& getServices() const noexcept { return services; }
    /** The fixed mixer cost held. */
    std::int32_t getHeldMixerCost() const noexcept { return tracker.getAmount(); }

    /** Reserves the track's cost and a place among the mixer slots; a refused cost disables the
        track. Active at once, or pending until a slot is free. */
    virtual void activate (bool flag);
    /** Back to idle or full gain. */
    void restartTransition (bool startActive);
    /** Commits the cost and takes a slot; true when both are held. */
    bool isDue() override;
    /** Commits, takes a slot and marks the routing changed. */
    void onActivate() override;
    /** Gives the slot, the admission and the cost back and goes idle. */
    void onDeactivate() override;
    /** Once per engine tick: ends a pending activation of a sound that already ended, advances
        the activation and the transition. */
    virtual void tick();
    /** Writes the slot's routes and fade gain while the slot is held; `data` is what the
        modulated volumes and pans are evaluated for. */
    void writeMixerSlot (const ModulationSourceData* data, bool muted);
    /** A message the track passes to the sound: an inactive sound that this message leaves
        releasable starts its hold. Kinds feed their channel values first. */
    virtual void handleMidiMessage (std::int32_t source, const MidiMessage& message);
    /** The track's "Enable Damper" or "Enable Other Controllers" changed; nothing here. */
    virtual void refreshMidiFilter() {}
    /** The "Mixer MIDI Control" whose switches let controllers 7, 10 and 11 act on the output;
        none here. */
    virtual const MixerMidiControl* getMixerMidiControl() const { return nullptr; }
    /** The voice-side channel values, whose controllers 7, 10 and 11 drive the output and which
        the mixer and the rack are modulated by; none here. */
    virtual const ChannelValues* getMixerChannelValues() const { return nullptr; }

    /** The sound's own level on top of the track's volume; 1 here. */
    virtual float getLevelGain() const { return 1.0f; }
    /** True when no key or pedal holds the sound; always here. */
    virtual bool isReleasable() const { return true; }
    /** Every voice of the sound stops at once; nothing here. */
    virtual void allSoundOff() {}
    /** The sound's channel values go back to the prototype's controller values; nothing here. */
    virtual void resetControllers() {}
    /** The per-key pressures of the sound's channel values go to 0; nothing here. */
    virtual void clearPolyPressure() {}
    /** The sound's share of a synthesis thread's render phase (1..3); nothing here. */
    virtual void renderPhase (std::int32_t phase, std::int32_t synthesisThread) { (void) phase; (void) synthesisThread; }
    /** The per-tick voice check of the sound's patches; nothing here. */
    virtual void checkPatchVoices() {}
    /** The sound's patches let go of their sample data before a sample bank goes; nothing here. */
    virtual void detachSampleData() {}
    /** The sound's patches take their sample data again; nothing here. */
    virtual void reattachSampleData() {}

    /** (0, 0, the mixer cost held with the rack's). */
    CostVector getHeldCost() const override;
    /** 1 while a mixer slot is held or counted. */
    std::int32_t getNumHeldTrackSlots() const override;
    /** The rack's effect slots. */
    std::int32_t getNumHeldEffectSlots() const override;
    /** None. */
    std::int32_t getNumHeldPatchSlots() const override { return 0; }
    /** `isReleasable`. */
    bool areAllNotesReleased() const override { return isReleasable(); }
    /** False. */
    bool shouldHoldAfterRelease() const override { return false; }

private:
    bool commitAndPlace();
    void markRoutingChanged();

    Track& track;
    TrackEffectRack* rack;
    MixerServices services;
    const std::int32_t chainIndex;
    FixedMixerCostAllocationTracker tracker;
    bool activationFlag = false;
    bool counted = false;
    std::int32_t mixerSlot = -1;
};
} // namespace Corvane
