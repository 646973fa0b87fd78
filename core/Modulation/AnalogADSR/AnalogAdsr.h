#pragma once

#include "Modulation/AnalogADSR/AnalogAdsrSubRateParams.h"
#include "Modulation/LaneVectors.h"
#include "Modulation/ModulatorWithTriggerBase.h"
#include "Parameter/BoolParameter.h"
#include "Parameter/IntParameter.h"
#include "Storage/StorableServerObject.h"
#include "SubRate/Components/Modulator/EG/ADSR.pb.h"

namespace Corvane
{
/** An envelope that moves like a charging capacitor: each stage aims a curve amount beyond its
    target and stops there, an attack may aim above full scale (cut off at 1.0), with optional
    delay and hold, a loop, a choice of where a retrigger starts, nine curve presets and a
    per-voice spread of all times. It always runs one step per sub-rate tick. */
class AnalogAdsr : public StorableServerObject<ZubiProtocolMessage::ADSR, ModulatorWithTriggerBase<AnalogAdsrSubRateParams>, 0>
{
public:
    /** Stage numbers. */
    using Stage = AnalogAdsrSubRateParams::Stage;

    /** An envelope named `name` resolving its sources in `context`; `unipolarLevels` puts its
        levels on 0..100 and hides "Release Level". */
    AnalogAdsr (ModulationContext* context, bool triggerAtNoteOnChild, const char* name, bool unipolarLevels);

    /** A block with the timing scalars set. */
    ModulatorBaseSubRateParams* createSubRateParams (void* storage) override;
    /** "Analog ADSR". */
    const char* getModulatorTypeName() const override;
    /** 1 (EG). */
    std::int32_t getKind() const override;
    /** 1000. */
    std::int32_t getFixedCost() const override;
    /** One step of the masked lanes. */
    void process (const ModulationSourceData& data, ModulatorBaseSubRateParams& block, const Mask& mask) override;
    /** Note-off: the gate closes; the release starts at the next step. */
    void releaseVoice (const Voice& voice, ModulatorBaseSubRateParams& block) override;
    /** A new note restarts the envelope (unless legato) and opens the gate. */
    void retriggerVoice (const Voice& voice, ModulatorBaseSubRateParams& block, bool legato) override;
    /** The voice's spread of the five times. */
    void prepareVoice (const Voice& voice, ModulatorBaseSubRateParams& block, std::int32_t modulatorIndex) override;
    /** Clears the lane, starts it when the start condition holds, and notes gate and modes. */
    bool startLane (const ModulationSourceData& data, ModulatorBaseSubRateParams& block, std::int32_t lane) override;
    /** Starts the envelope and shows its value. */
    bool triggerLane (const ModulationSourceData& data, AnalogAdsrSubRateParams& block, std::int32_t lane, bool retrigger) override;
    /** "Preset" enables the curves only for "Custom". */
    void childValueChanged (Object* child, std::int32_t changeType) override;

    /** Every field of the message, "Release Level" only when it is a child. */
    void writeToMessage (ZubiProtocolMessage::ADSR& message) override;
    /** Reads every field; without `start_from` the start is "Current Value". */
    void readFromMessage (const ZubiProtocolMessage::ADSR& message) override;
    /** Writes into the holder's `analog_adsr` case. */
    void writeToModulator (ZubiProtocolMessage::Modulator& message) override;
    /** Reads the holder's `analog_adsr` case. */
    void readFromModulator (const ZubiProtocolMessage::Modulator& message) override;
    /** A trigger crossing starts a voice lane whether or not its gate is on; true. */
    virtual bool startsWithoutGate() const;

    /** The coefficient of a curve amount 0..10 before its floor: how far beyond its target a stage aims. */
    static double curveCoefficient (double amount) noexcept;

    /** "Preset". */
    IntParameter& getPresetParameter() noexcept { return preset; }
    /** "Loop". */
    BoolParameter& getLoopParameter() noexcept { return loop; }
    /** "Start From". */
    IntParameter& getStartFromParameter() noexcept { return startFrom; }
    /** "Delay Time" in ms. */
    IntParameter& getDelayTimeParameter() noexcept { return delayTime; }
    /** "Attack Time" in ms. */
    IntParameter& getAttackTimeParameter() noexcept { return attackTime; }
    /** "Hold Time" in ms. */
    IntParameter& getHoldTimeParameter() noexcept { return holdTime; }
    /** "Decay Time" in ms. */
    IntParameter& getDecayTimeParameter() noexcept { return decayTime; }
    /** "Sustain Level". */
    IntParameter& getSustainLevelParameter() noexcept { return sustainLevel; }
    /** "Release Time" in ms. */
    IntParameter& getReleaseTimeParameter() noexcept { return releaseTime; }
    /** "Release Level". */
    IntParameter& getReleaseLevelParameter() noexcept { return releaseLevel; }
    /** "Attack Curve" in tenths. */
    IntParameter& getAttackCurveParameter() noexcept { return attackCurve; }
    /** "Decay Curve" in tenths. */
    IntParameter& getDecayCurveParameter() noexcept { return decayCurve; }
    /** "Release Curve" in tenths. */
    IntParameter& getReleaseCurveParameter() noexcept { return releaseCurve; }
    /** "Attack Overshoot" in percent. */
    IntParameter& getAttackOvershootParameter() noexcept { return attackOvershoot; }

private:
    using Lanes = ModulatorBaseSubRateParams::FloatLanes;

    void startEnvelope (const ModulationSourceData& data, AnalogAdsrSubRateParams& block, std::int32_t lane, bool retrigger);
    bool triggersAtNoteOn() const;
    void updateCurveEnablement();
    /** The curve amount of the attack (0), decay (1) or release (2). */
    LaneVectors::F4 curveAmount (std::size_t curve, const ModulationSourceData& data) const;
    /** When every lane of the mask holds the sustain it decayed to, with no timer running: shows
        the lanes' values and answers true, reading no curve or time. */
    bool restsAtSustain (AnalogAdsrSubRateParams& block, const LaneVectors::I4& lanes, const LaneVectors::I4& inDecay,
                         const LaneVectors::I4& noSustain, const ModulationSourceData& data) const;
    static float variationAmount (const ModulationSourceData& data);

    const bool unipolarLevels;
    IntParameter preset;
    BoolParameter loop;
    IntParameter startFrom;
    IntParameter delayTime;
    IntParameter attackTime;
    IntParameter holdTime;
    IntParameter decayTime;
    IntParameter sustainLevel;
    IntParameter releaseTime;
    IntParameter releaseLevel;
    IntParameter attackCurve;
    IntParameter decayCurve;
    IntParameter releaseCurve;
    IntParameter attackOvershoot;
};
} // namespace Corvane
