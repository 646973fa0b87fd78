/*
 * Shapes the general envelope of EGBase into attack, decay, sustain and release, one record for
 * each. The attack runs from zero to full level, and the decay heads for the sustain level, so
 * that level is the only one a user sets. Storing and loading carry the same seven parameters plus
 * the trigger.
 */
#include "Modulation/EG/AdsrEG.h"

#include "SubRate/Components/Modulator/Modulator.pb.h"

#include <algorithm>

namespace Corvane
{
AdsrEG::AdsrEG (ModulationContext* context, std::int32_t tickCount, bool triggerAtNoteOnChild, const char* name, bool bipolarLevels)
    : StorableServerObject (name, context, tickCount, bipolarLevels, triggerAtNoteOnChild)
{
    // Seven parameters become children. The other levels, and the sustain record's time and curve,
    // stay outside the child list and hold what resetToDefaults gives them.
    addChild (&records[0].time);
    addChild (&records[0].curve);
    addChild (&records[1].time);
    addChild (&records[1].curve);
    addChild (&records[2].level);
    addChild (&records[3].time);
    addChild (&records[3].curve);
    // Called from a constructor, this runs the AdsrEG version even for a derived class.
    resetToDefaults();
}

const char* AdsrEG::getModulatorTypeName() const { return "ADSR"; }

void AdsrEG::resetToDefaults()
{
    // Must run first, or it could overwrite the values below. The decay and release curves are not
    // set here and keep what the base leaves.
    EGBase::resetToDefaults();
    resetParameter (records[0].time, 20);
    resetParameter (records[0].curve, 3);
    resetParameter (records[0].level, 100);
    resetParameter (records[1].time, 20);
    resetParameter (records[1].level, 50);
    resetParameter (records[2].time, 0);
    resetParameter (records[2].curve, 0);
    resetParameter (records[2].level, 50);
    resetParameter (records[3].time, 40);
    resetParameter (records[3].level, 0);
}

Float4 AdsrEG::getStageLevels (std::int32_t stage, const ModulationSourceData& data)
{
    // The decay record's own level stays at 50 when the user moves sustain to 80, so the decay has
    // to take its target from the sustain record.
    return EGBase::getStageLevels (stage == Stage::decay ? Stage::sustain : stage, data);
}

void AdsrEG::onStageEnd (const ModulationSourceData& data, EGSubRateParams& block, std::int32_t lane)
{
    const auto i = static_cast<std::size_t> (lane & 3);
    if (block.stage[i] != Stage::decay)
        return EGBase::onStageEnd (data, block, lane);
    // Lands exactly on the decay's target, whatever the last tick reached: a start of 1.0 and a
    // delta of -0.5 give 0.5. This must precede the stage change, which leaves decay behind.
    block.outputs[0].value[i] = std::clamp (block.startLevel[i] + block.levelDelta[i], -1.0f, 1.0f);
    enterSustainOrRelease (data, block, lane);
}

Float4 AdsrEG::getStartLevels (const ModulationSourceData&) { return {}; }
Float4 AdsrEG::getAttackLevels (const ModulationSourceData&) { return { 1.0f, 1.0f, 1.0f, 1.0f }; }

void AdsrEG::writeToMessage (ZubiProtocolMessage::ADSR& message)
{
    records[0].time.writeToFloatParameterMessage (*message.mutable_attack_time_secs());
    records[1].time.writeToFloatParameterMessage (*message.mutable_decay_time_secs());
    records[2].level.writeToFloatParameterMessage (*message.mutable_sustain_level_percent());
    records[3].time.writeToFloatParameterMessage (*message.mutable_release_time_secs());
    records[0].curve.writeToFloatParameterMessage (*message.mutable_attack_curve());
    records[1].curve.writeToFloatParameterMessage (*message.mutable_decay_curve());
    records[3].curve.writeToFloatParameterMessage (*message.mutable_release_curve());
    getTrigger().writeToMessage (*message.mutable_trigger());
}

void AdsrEG::readFromMessage (const ZubiProtocolMessage::ADSR& message)
{
    // Also returns the parameters the message does not carry to their defaults, so none survive
    // from an earlier state.
    resetToDefaults();
    records[0].time.readFromFloatParameterMessage (message.attack_time_secs());
    records[1].time.readFromFloatParameterMessage (message.decay_time_secs());
    records[2].level.readFromFloatParameterMessage (message.sustain_level_percent());
    records[3].time.readFromFloatParameterMessage (message.release_time_secs());
    records[0].curve.readFromFloatParameterMessage (message.attack_curve());
    records[1].curve.readFromFloatParameterMessage (message.decay_curve());
    records[3].curve.readFromFloatParameterMessage (message.release_curve());
    // An absent trigger is not read, leaving it as the reset left it.
    if (&message != &ZubiProtocolMessage::ADSR::default_instance() && message.has_trigger())
        getTrigger().readFromMessage (message.trigger());
}

void AdsrEG::writeToModulator (ZubiProtocolMessage::Modulator& message) { writeToMessage (*message.mutable_adsr()); }

// Without an ADSR part, adsr() yields the default instance, so the envelope is still reset first.
void AdsrEG::readFromModulator (const ZubiProtocolMessage::Modulator& message) { readFromMessage (message.adsr()); }
} // namespace Corvane
