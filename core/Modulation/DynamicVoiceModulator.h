#pragma once

#include "Modulation/DynamicModulator.h"

#include <atomic>
#include <memory>

namespace Corvane
{
class Voice;
class SoundingVoiceVector;
class VoiceModulatorList;

/** A modulator holder of a voice model: one value per voice. Its blocks live in the voice
    vectors, one for each list position; a modulator with shared state also keeps one block in
    the holder that every voice may read. Voice holders take no fixed cost. */
class DynamicVoiceModulator : public DynamicModulator
{
public:
    /** An "Off" holder named `name` at `position` of `list` (null: a holder outside any list). */
    DynamicVoiceModulator (const char* name, ModulationContext* context, VoiceModulatorList* list, std::int32_t position);

    /** The modulator of the type, for a voice list; makes the large shared storage when it needs it. */
    ModulatorBase* createTypedObject (std::int32_t type) override;
    /** The block of the data's voice vector at the holder's position; null without a voice vector. */
    ModulatorBaseSubRateParams* getSubRateParams (const ModulationSourceData& data) const override;
    /** The shared block while the modulator's shared state supplies every voice, else the voice
        vector's block; without a voice vector the shared block. */
    ValuePair getValuePair (const ModulationSourceData& data, std::int32_t outputIndex) const override;
    /** The shared block is dropped on the engine side before the outgoing modulator goes. */
    void aboutToReplaceTypedObject (ModulatorBase* oldObject) override;

    //==============================================================================
    // Engine side: every entry point returns at once while the holder is paused.

    /** Builds the shared block afresh and starts its lane 0 when the modulator has shared state. */
    void resetSharedState (const ModulationSourceData& data);
    /** One tick of the shared block, lane 0 spread over four lanes. */
    void updateSharedState (const ModulationSourceData& data);
    /** One tick of the holder's block in every vector of the chain, starting lanes that became
        active. */
    void updateVoiceVectors (SoundingVoiceVector* chain);
    /** Starts the voice's lane, from its related voice when the modulator hands over. */
    void startVoice (Voice& voice);
    /** Note-off of the voice. */
    void releaseVoice (Voice& voice);
    /** A new note on a running voice. */
    void retriggerVoice (Voice& voice, bool legato);

    /** The holder's position in its list, as the list last set it. */
    std::int32_t getListPosition() const noexcept { return position.load (std::memory_order_acquire); }
    /** Sets the holder's position in its list. */
    void setListPosition (std::int32_t newPosition) noexcept { position.store (newPosition, std::memory_order_release); }
    /** The shared block, or null before the first build. */
    const ModulatorBaseSubRateParams* getSharedBlock() const noexcept { return sharedBlock; }
    /** The list, or null. */
    VoiceModulatorList* getVoiceList() const noexcept { return list; }

private:
    bool isProcessing() const;
    ModulatorBaseSubRateParams* blockOf (SoundingVoiceVector& vector, ModulatorBase& modulator);
    void startLaneOf (Voice& voice, ModulatorBase& modulator, ModulatorBaseSubRateParams& block);
    void rebuildSharedBlock (const ModulationSourceData& data, ModulatorBase& modulator);
    void updateSharedFromVoice (const ModulationSourceData& data, ModulatorBase& modulator);
    void spreadSharedLaneZero() noexcept;
    void zeroSharedOutputs() noexcept;

    VoiceModulatorList* const list;
    std::atomic<std::int32_t> position;
    bool ready = false;
    std::int32_t sharedBlockType = -1;
    ModulatorBaseSubRateParams* sharedBlock = nullptr;
    ModulatorBaseSubRateParams::Storage sharedStorage {};
    std::unique_ptr<ModulatorBaseSubRateParams::LargeStorage> largeSharedStorage; // once a type needs it
};
} // namespace Corvane
