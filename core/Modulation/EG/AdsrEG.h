#pragma once

#include "Modulation/EG/EGBase.h"
#include "Storage/StorableServerObject.h"
#include "SubRate/Components/Modulator/EG/ADSR.pb.h"

namespace Corvane
{
/** The attack-decay-sustain-release envelope "ADSR": the envelope engine from 0 to 1.0, decaying
    straight to "Sustain Level" (the slope stage folded away). */
class AdsrEG : public StorableServerObject<ZubiProtocolMessage::ADSR, EGBase, 0>
{
public:
    /** An envelope named `name` resolving its sources in `context`. */
    AdsrEG (ModulationContext* context, std::int32_t tickCount, bool triggerAtNoteOnChild, const char* name, bool bipolarLevels);

    /** "ADSR". */
    const char* getModulatorTypeName() const override;
    /** The base's reset, then attack 20, decay 20, release 40 steps, sustain 50, slope 0. */
    void resetToDefaults() override;
    /** The decay moves to "Sustain Level". */
    Float4 getStageLevels (std::int32_t stage, const ModulationSourceData& data) override;
    /** At the end of the decay: sustain or release, no slope. */
    void onStageEnd (const ModulationSourceData& data, EGSubRateParams& block, std::int32_t lane) override;
    /** 0. */
    Float4 getStartLevels (const ModulationSourceData& data) override;
    /** 1.0. */
    Float4 getAttackLevels (const ModulationSourceData& data) override;

    /** The four times, three curves, sustain level and the trigger. */
    void writeToMessage (ZubiProtocolMessage::ADSR& message) override;
    /** Resets, then reads; the trigger only when the message has one. */
    void readFromMessage (const ZubiProtocolMessage::ADSR& message) override;
    /** Writes into the holder's `adsr` case. */
    void writeToModulator (ZubiProtocolMessage::Modulator& message) override;
    /** Reads the holder's `adsr` case. */
    void readFromModulator (const ZubiProtocolMessage::Modulator& message) override;
};
} // namespace Corvane
