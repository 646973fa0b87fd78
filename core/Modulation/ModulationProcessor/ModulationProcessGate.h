#pragma once

#include "Modulation/LaneVectors.h"
#include "Modulation/ModulationProcessor/ModulationProcessBase.h"
#include "Modulation/ModulationSourceSelector.h"
#include "Parameter/BoolParameter.h"
#include "Parameter/IntParameter.h"
#include "Storage/StorableServerObject.h"
#include "SubRate/Components/Modulator/ModulationProcessor/ModulationProcess/ModulationProcessGate.pb.h"

namespace Corvane
{
/** Switches between a below-threshold and an above-threshold value by comparing a control value
    with a threshold; the control can be latched at each note start. */
class ModulationProcessGate : public StorableServerObject<ZubiProtocolMessage::ModulationProcessGate, ModulationProcessBase, 0>
{
public:
    /** Where each branch takes its value from. */
    enum OutputMode : std::int32_t
    {
        fixedValue = 0,
        sourceValue = 1,
        processInputValue = 2
    };
    /** Where the control comes from. */
    enum ControlSourceMode : std::int32_t
    {
        controlSource = 0,
        processInput = 1
    };

    /** A gate whose selectors resolve in `context`. */
    explicit ModulationProcessGate (ModulationContext* context);

    /** A latch block. */
    ModulationProcessBaseSubRateParams* createSubRateParams (void* storage) override;
    /** Latches the control value into the masked lanes. */
    void startLanes (const Lanes& input, const ModulationSourceData& data, ModulationProcessBaseSubRateParams& state, const Mask& mask) override;
    /** Above when threshold <= control, else below (a control that is not a number takes below). */
    void process (Lanes& value, const ModulationSourceData& data, ModulationProcessBaseSubRateParams& state, const Mask& mask) override;
    /** Whether the control, below or above source is voice-scoped. */
    bool readsVoiceSource() const override;

    /** Writes every setting. */
    void writeToMessage (ZubiProtocolMessage::ModulationProcessGate& message) override;
    /** Reads every setting. */
    void readFromMessage (const ZubiProtocolMessage::ModulationProcessGate& message) override;

    /** "Control Source". */
    ModulationSourceSelector& getControlSource() noexcept { return control; }
    /** "Control at Note-On Only". */
    BoolParameter& getControlAtNoteOnOnly() noexcept { return noteOnOnly; }
    /** "Control Source Mode". */
    IntParameter& getControlSourceMode() noexcept { return controlMode; }
    /** "Threshold". */
    IntParameter& getThreshold() noexcept { return threshold; }
    /** "Below Threshold Mode". */
    IntParameter& getBelowMode() noexcept { return belowMode; }
    /** "Below Threshold Source". */
    ModulationSourceSelector& getBelowSource() noexcept { return belowSource; }
    /** "Below Threshold Fixed Value". */
    IntParameter& getBelowValue() noexcept { return belowValue; }
    /** "Above Threshold Mode". */
    IntParameter& getAboveMode() noexcept { return aboveMode; }
    /** "Above Threshold Source". */
    ModulationSourceSelector& getAboveSource() noexcept { return aboveSource; }
    /** "Above Threshold Fixed Value". */
    IntParameter& getAboveValue() noexcept { return aboveValue; }

private:
    LaneVectors::F4 branch (const IntParameter& mode, const ModulationSourceSelector& source, const IntParameter& value, const Lanes& input,
                            const ModulationSourceData& data) const;
    LaneVectors::F4 currentControl (const Lanes& input, const ModulationSourceData& data) const;

    ModulationSourceSelector control;
    BoolParameter noteOnOnly;
    IntParameter controlMode, threshold, belowMode;
    ModulationSourceSelector belowSource;
    IntParameter belowValue, aboveMode;
    ModulationSourceSelector aboveSource;
    IntParameter aboveValue;
};
} // namespace Corvane
