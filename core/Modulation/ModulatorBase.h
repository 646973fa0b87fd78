#pragma once

#include "Modulation/ModulatorBaseSubRateParams.h"
#include "Object/ServerObject.h"

#include <functional>
#include <string>

namespace ZubiProtocolMessage
{
class Modulator;
}

namespace Corvane
{
class ModulationSourceData;
class Voice;

/** A modulator on the edit side, and its contract with the sub-rate engine: the engine keeps the
    modulator's per-tick state in a block the modulator builds in storage given to it, and calls
    the operations below to start, trigger and process that block four voice lanes at a time. */
class ModulatorBase : public ServerObject
{
public:
    /** A four-lane mask: all ones for a lane to compute. */
    using Mask = ModulatorBaseSubRateParams::IntLanes;

    /** A modulator named `name` whose evaluation stands for `tickCount` sub-rate ticks. */
    ModulatorBase (const char* name, std::int32_t tickCount);

    /** Builds the modulator's block in `storage`: a `ModulatorBaseSubRateParams::LargeStorage`
        when `needsLargeStorage` is true, else a `ModulatorBaseSubRateParams::Storage`. */
    virtual ModulatorBaseSubRateParams* createSubRateParams (void* storage) = 0;
    /** The fixed name of the type ("Off", "LFO", ...). */
    virtual const char* getModulatorTypeName() const = 0;
    /** The type's name in default names; the type name here. */
    virtual const char* getDisplayTypeName() const;
    /** The source kind (0 Off, 1 EG, 2 LFO, 3 KeyTrack, 4 Other); 4 here. */
    virtual std::int32_t getKind() const;
    /** Whether a voice-scope instance also keeps one shared block; false here. */
    virtual bool hasSharedState() const;
    /** Whether the shared block now supplies every voice; false here. */
    virtual bool isSharedStateActive() const;
    /** One tick of the lanes in the mask. */
    virtual void process (const ModulationSourceData& data, ModulatorBaseSubRateParams& block, const Mask& mask) = 0;
    /** Whether a starting voice continues another voice's state; false here. */
    virtual bool wantsVoiceHandover (const Voice& voice) const;
    /** Starts a voice from another voice's block: prepares the voice and marks its lane active. */
    virtual bool startVoiceFrom (const Voice& voice, ModulatorBaseSubRateParams& block, ModulatorBaseSubRateParams& other,
                                 std::int32_t otherLane, std::int32_t modulatorIndex);
    /** Note-off of the voice; nothing here. */
    virtual void releaseVoice (const Voice& voice, ModulatorBaseSubRateParams& block);
    /** A new note on a running voice; nothing here. */
    virtual void retriggerVoice (const Voice& voice, ModulatorBaseSubRateParams& block, bool legato);
    /** A new note on a running voice, continuing another voice; nothing here. */
    virtual void retriggerVoiceFrom (const Voice& voice, ModulatorBaseSubRateParams& block, ModulatorBaseSubRateParams& other,
                                     std::int32_t otherLane, bool legato);
    /** One tick of the shared block; nothing here. */
    virtual void processShared (const ModulationSourceData& data, ModulatorBaseSubRateParams& shared);
    /** Whether the modulator yields a meaningful value; true here. */
    virtual bool isActive (const ModulationSourceData& data) const;
    /** Whether the output exists as a source; only output 0 here. */
    virtual bool hasOutput (std::int32_t outputIndex) const;
    /** The text appended to the holder's name for an output; empty here. */
    virtual std::string getOutputName (std::int32_t outputIndex) const;
    /** The fixed synthesis cost units the modulator takes while active. */
    virtual std::int32_t getFixedCost() const = 0;
    /** One more engine-side user; nothing here. */
    virtual void incrementUseCount();
    /** One engine-side user less; nothing here. */
    virtual void decrementUseCount();
    /** Prepares a voice's lane before it starts; nothing here. */
    virtual void prepareVoice (const Voice& voice, ModulatorBaseSubRateParams& block, std::int32_t modulatorIndex);
    /** Starts a lane: marks it active; true. */
    virtual bool startLane (const ModulationSourceData& data, ModulatorBaseSubRateParams& block, std::int32_t lane);

    /** Writes the modulator's own settings into its case of a holder's message; nothing here. */
    virtual void writeToModulator (ZubiProtocolMessage::Modulator& message);
    /** Reads the modulator's own settings from a holder's message (its case's defaults when the
        case is not set); nothing here. */
    virtual void readFromModulator (const ZubiProtocolMessage::Modulator& message);
    /** Whether the block needs a `ModulatorBaseSubRateParams::LargeStorage`; false here. */
    virtual bool needsLargeStorage() const;

    /** The number of sub-rate ticks one evaluation stands for. */
    std::int32_t getTickCount() const noexcept { return tickCount; }

    /** All ones. */
    static constexpr std::int32_t allOnes = -1;

protected:
    /** Runs `step` on the engine thread through the synchronous call queue and waits; runs it
        here when the object may apply changes directly (no engine, or already on it). */
    void runOnEngineThread (const std::function<void()>& step);

private:
    const std::int32_t tickCount;
};
} // namespace Corvane
