#pragma once

#include "Catalogue/Modulation/EGTimeParameterDescriptor.h"
#include "Modulation/EG/EGSubRateParams.h"
#include "Modulation/ModulatorWithTriggerBase.h"
#include "Parameter/Descriptors/FourLaneApproximations.h"
#include "Parameter/IntParameter.h"

namespace Corvane
{
/** The engine of the multi-stage envelopes: a start level and four stages (attack, decay, slope,
    release), each with a time, a curve and a level, run four voice lanes at a time. Subclasses
    choose which parameters are children and stored, and bend the behaviour through the hooks. */
class EGBase : public ModulatorWithTriggerBase<EGSubRateParams>
{
public:
    /** Stage numbers. */
    using Stage = EGSubRateParams::Stage;

    /** An envelope named `name` whose step is `tickCount` ticks; its levels are bipolar or
        unipolar; `triggerAtNoteOnChild` gives its trigger "Trigger At Note-On". The parameters
        are built but not children: the subclass adds those it shows, then resets. */
    EGBase (const char* name, ModulationContext* context, std::int32_t tickCount, bool bipolarLevels, bool triggerAtNoteOnChild);
    ~EGBase() override;

    /** A block with every envelope row zero (idle). */
    ModulatorBaseSubRateParams* createSubRateParams (void* storage) override;
    /** "EG". */
    const char* getModulatorTypeName() const override;
    /** 1 (EG). */
    std::int32_t getKind() const override;
    /** 1000. */
    std::int32_t getFixedCost() const override;
    /** One step of the masked lanes. */
    void process (const ModulationSourceData& data, ModulatorBaseSubRateParams& block, const Mask& mask) override;
    /** Note-off: the release starts from the current value (when triggered at note-on). */
    void releaseVoice (const Voice& voice, ModulatorBaseSubRateParams& block) override;
    /** One more user of the macro-modifier offsets (on the engine thread). */
    void incrementUseCount() override;
    /** One user less (on the engine thread), never below 0. */
    void decrementUseCount() override;
    /** Clears the lane's envelope rows (idle), then starts it. */
    bool startLane (const ModulationSourceData& data, ModulatorBaseSubRateParams& block, std::int32_t lane) override;
    /** The restart: the first stage with a time, or sustain or release. */
    void onLaneTriggered (const ModulationSourceData& data, EGSubRateParams& block, std::int32_t lane) override;

    /** The trigger's defaults, then the times and curves of a new envelope; routings removed. */
    virtual void resetToDefaults();
    /** The modulated time of a stage for a lane, in steps. */
    std::int32_t getStageTicks (std::int32_t stage, const ModulationSourceData& data, EGSubRateParams& block, std::int32_t lane);
    /** The same for the masked lanes at once (0 in the others); each lane's stored stage picks
        its offset and whether the release adjustment applies. */
    ModulatorBaseSubRateParams::IntLanes getStageTicks (std::int32_t stage, const ModulationSourceData& data, EGSubRateParams& block,
                                                        const Mask& lanes);
    /** The modulated level of a stage for a lane. */
    float getStageLevel (std::int32_t stage, const ModulationSourceData& data, std::int32_t lane);
    /** The modulated level of a stage in every lane. */
    virtual Float4 getStageLevels (std::int32_t stage, const ModulationSourceData& data);
    /** Whether a trigger restarts lanes that release or are done; true. */
    virtual bool canRestartAfterRelease() const;
    /** A segment ended: the next stage. */
    virtual void onStageEnd (const ModulationSourceData& data, EGSubRateParams& block, std::int32_t lane);
    /** Sustain, or the release when the note is already up or the trigger is not at note-on. */
    virtual void enterSustainOrRelease (const ModulationSourceData& data, EGSubRateParams& block, std::int32_t lane);
    /** The release time after the offsets; unchanged here. */
    virtual std::int32_t adjustReleaseTicks (const ModulationSourceData& data, EGSubRateParams& block, std::int32_t steps, std::int32_t lane);
    /** The modulated "Start Level" in every lane. */
    virtual Float4 getStartLevels (const ModulationSourceData& data);
    /** The modulated "Attack Level" in every lane. */
    virtual Float4 getAttackLevels (const ModulationSourceData& data);
    /** Whether the attack's routings fade with its offset; false. */
    virtual bool fadesAttackModulation() const;
    /** Whether the macro-modifier offsets apply: while the envelope has users. */
    virtual bool usesMacroModifiers() const;

    /** Envelope steps per second. */
    double getStepsPerSecond() const noexcept { return EGTimeParameterDescriptor::stepsPerSecond (getTickCount()); }

    /** "Start Level". */
    IntParameter& getStartLevelParameter() noexcept { return startLevel; }
    /** A stage's time (1 attack, 2 decay, 3 slope, 4 release). */
    IntParameter& getTimeParameter (std::int32_t record) noexcept { return records[recordIndex (record)].time; }
    /** A stage's curve. */
    IntParameter& getCurveParameter (std::int32_t record) noexcept { return records[recordIndex (record)].curve; }
    /** A stage's level ("Attack Level", "Break Level", "Sustain Level", "Release Level"). */
    IntParameter& getLevelParameter (std::int32_t record) noexcept { return records[recordIndex (record)].level; }
    /** Engine-side users of the envelope. */
    std::int32_t getUseCount() const noexcept { return useCount; }

protected:
    /** A stage's time, curve and level. */
    struct StageRecord
    {
        IntParameter time;  ///< in steps
        IntParameter curve; ///< 0..10
        IntParameter level; ///< percent
    };

    /** Sets a parameter with change type 2 and removes its routings. */
    static void resetParameter (IntParameter& parameter, std::int32_t value);
    /** Enters the lane's stored stage: its level and time, then a new segment. */
    void enterStage (const ModulationSourceData& data, EGSubRateParams& block, std::int32_t lane);
    /** Moves the lane to the release when it is not releasing yet. */
    void startRelease (const ModulationSourceData& data, EGSubRateParams& block, std::int32_t lane);
    /** Whether the trigger fires at note-on (no "Trigger At Note-On" child, or it is on). */
    bool triggersAtNoteOn() const;
    /** Nearest (steps per second x seconds). */
    std::int32_t stepsFor (double seconds) const;

    /** The time of attack, decay and slope (declared before the parameters that use it). */
    EGTimeParameterDescriptor stageTimeDescriptor;
    /** The release time. */
    EGTimeParameterDescriptor releaseTimeDescriptor;
    /** "Start Level". */
    IntParameter startLevel;
    /** Attack, decay, slope, release. */
    std::array<StageRecord, 4> records;

private:
    static std::size_t recordIndex (std::int32_t record) noexcept
    {
        return static_cast<std::size_t> (record >= 1 && record <= 4 ? record - 1 : 3);
    }
    // The record whose time and curve a stage uses.
    StageRecord& recordForStage (std::int32_t stage) noexcept;
    void setUpSegment (const ModulationSourceData& data, EGSubRateParams& block, std::int32_t lane, IntParameter& curveParameter,
                       std::int32_t ticks, float level);
    const MacroModifierValues* applicableOffsets (const ModulationSourceData& data) const;

    std::int32_t useCount = 0;
};
} // namespace Corvane
