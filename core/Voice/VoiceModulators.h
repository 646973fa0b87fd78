#pragma once

#include "Modulation/DynamicModulatorOwner.h"
#include "Modulation/VoiceModulatorList.h"

#include <atomic>
#include <cstdint>

namespace Corvane
{
class SoundingVoiceVector;

/** The voice-scope modulator owner of a voice model: its "Modulators" list (at most 32, source
    ids 703 to 830, "Voice") and the context that resolves the voice model's source ids: its own
    modulators, "Patch Voice Count" (310) and, from 831 on, the four outputs of each of the
    voice-model modulators of the patch. */
class VoiceModulators : public DynamicModulatorOwner<VoiceModulatorList>
{
public:
    /** The first id of the voice-model modulators. */
    static constexpr std::int32_t firstVoiceModelSourceId = 831;
    /** The largest number of voice modulators that run. */
    static constexpr std::int32_t maxModulators = 32;
    /** The id of "Patch Voice Count". */
    static constexpr std::int32_t patchVoiceCountId = 310;

    /** The voice-model modulators of the patch, as the voice model's patch offers them to its
        voice (`setVoiceModelModulators`). */
    class VoiceModelModulatorSet
    {
    public:
        virtual ~VoiceModelModulatorSet() = default;
        /** How many voice-model modulators the patch has. */
        virtual std::int32_t getNumVoiceModelModulators() const = 0;
        /** Modulator `index`'s source when it exists and has `output`, else null. */
        virtual ModulationSource* getVoiceModelModulator (std::int32_t index, std::int32_t output) const = 0;
    };

    /** The owner of `owningObject` (the piano type) inside `patchContext`; `listFlag` is kept for the list's users. */
    VoiceModulators (ServerObject& owningObject, ModulationContext* patchContext, bool listFlag);
    /** Deletes the modulators (change type 2), then the owner. */
    ~VoiceModulators() override;

    /** The owning object. */
    ServerObject& getRootObject() const override;
    /** True: sources here are per voice. */
    bool isVoiceContext() const override;
    /** 830 + 4 x the patch's voice-model modulators. */
    std::int32_t getLastSourceId() const override;
    /** 310: "Patch Voice Count"; 703..830 own modulators; 831..last the voice-model modulators. */
    ModulationSource* findOwnSource (std::int32_t id) const override;

    /** Runs the first 32 modulators on the chain: first the processors that read no voice-scope
        source, then the rest in list order. */
    void runVoiceModulators (SoundingVoiceVector* chain) const;

    /** Sets where the voice-model modulators come from (null: none). */
    void setVoiceModelModulators (const VoiceModelModulatorSet* modulators) noexcept;
    /** The patch context given at construction. */
    ModulationContext* getPatchContext() const noexcept { return patchContext; }
    /** The flag given at construction. */
    bool getListFlag() const noexcept { return flag; }

private:
    ServerObject& owningObject;
    ModulationContext* patchContext;
    bool flag;
    std::atomic<const VoiceModelModulatorSet*> voiceModelModulators { nullptr };
};
} // namespace Corvane
