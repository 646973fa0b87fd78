#pragma once

#include "Modulation/ModulationSourceSelector.h"
#include "Modulation/ModulatorWithTriggerBaseSubRateParams.h"
#include "Object/ServerObject.h"
#include "Parameter/BoolParameter.h"
#include "Parameter/IntParameter.h"

namespace ZubiProtocolMessage
{
class Trigger;
}

namespace Corvane
{
class ModulationSourceData;

/** When a modulator's lanes start: a source crossing a signed threshold, or simply the note-on.
    Detection runs on the engine side, four lanes at a time, and keeps its state in the
    trigger rows of the modulator's block. */
class ModulatorTrigger : public ServerObject
{
public:
    /** Four int32 lane masks. */
    using Mask = ModulatorBaseSubRateParams::IntLanes;
    /** Four float lanes. */
    using Lanes = ModulatorBaseSubRateParams::FloatLanes;
    /** The rows a trigger keeps in a block. */
    using Rows = ModulatorWithTriggerBaseSubRateParams;

    /** Trigger and release crossings of one detection. */
    struct Crossings
    {
        /** Lanes whose source crossed the threshold in the trigger direction. */
        Mask triggers {};
        /** Lanes whose source crossed back. */
        Mask releases {};
    };

    /** A trigger whose source resolves in `context`; "Trigger At Note-On" is a child only when
        `withTriggerAtNoteOn`. */
    ModulatorTrigger (ModulationContext* context, bool withTriggerAtNoteOn, const char* name = "Trigger");
    ~ModulatorTrigger() override;

    /** Clears the lane's rows and notes the source's current value. */
    void initLane (const ModulationSourceData& data, Rows& rows, std::int32_t lane) const;
    /** `initLane` for lane 0. */
    void initShared (const ModulationSourceData& data, Rows& rows) const { initLane (data, rows, 0); }
    /** Whether a lane may start now: at note-on when that is asked (or not offered), else when
        the source is at or beyond the threshold. */
    bool isConditionMet (const ModulationSourceData& data, std::int32_t lane) const;
    /** Whether the lane's source reached the threshold since the last detection (marks the lane
        in `triggeredLanes`). */
    bool detectTrigger (const ModulationSourceData& data, Rows& rows, std::int32_t lane) const;
    /** The lanes of the mask whose source passed the threshold since the last detection. */
    Mask detectTriggers (const ModulationSourceData& data, Rows& rows, const Mask& mask) const;
    /** Whether any of the four lanes fired. */
    bool detectAnyTrigger (const ModulationSourceData& data, Rows& rows) const;
    /** Crossings of the threshold in both directions. */
    Crossings detectCrossings (const ModulationSourceData& data, Rows& rows, const Mask& mask) const;
    /** Whether the trigger is on and has a source: without one it detects nothing and keeps its
        rows as they are. */
    bool hasSource() const noexcept { return enable.getStoredValue() && source.getSourceId() != 0; }
    /** The source's value; zero when the trigger is off or the source does not resolve. */
    Lanes getSourceValue (const ModulationSourceData& data) const;

    /** Enabled, source Off, threshold 50, trigger at note-on; no routings. */
    void resetToDefaults();
    /** Writes the settings. */
    void writeToMessage (ZubiProtocolMessage::Trigger& message) const;
    /** Reads the settings; a message without `enable` turns the trigger on. */
    void readFromMessage (const ZubiProtocolMessage::Trigger& message);

    /** Recomputes the threshold factor when the threshold changes. */
    void childValueChanged (Object* child, std::int32_t changeType) override;

    /** The threshold as a factor, -1..1. */
    float getThresholdFactor() const noexcept { return thresholdFactor; }
    /** "Enable". */
    BoolParameter& getEnableParameter() noexcept { return enable; }
    /** "Trigger Source". */
    ModulationSourceSelector& getSourceSelector() noexcept { return source; }
    /** "Trigger Threshold". */
    IntParameter& getThresholdParameter() noexcept { return threshold; }
    /** "Trigger At Note-On" (unparented when not offered). */
    BoolParameter& getTriggerAtNoteOnParameter() noexcept { return triggerAtNoteOn; }
    /** Whether "Trigger At Note-On" is offered. */
    bool hasTriggerAtNoteOn() const noexcept { return withTriggerAtNoteOn; }

private:
    void updateThreshold();
    std::int32_t activeSourceId() const;
    bool passesLevel (float value) const noexcept;
    // The level-and-gate rule of the note-constant sources; true when the lane fired.
    bool noteConstantFired (const ModulationSourceData& data, Rows& rows, std::size_t lane, float value) const;

    BoolParameter enable;
    ModulationSourceSelector source;
    IntParameter threshold;
    BoolParameter triggerAtNoteOn;
    const bool withTriggerAtNoteOn;
    float thresholdFactor = 0.5f;
};

} // namespace Corvane
