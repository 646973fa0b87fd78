/*
 * Runs envelopes four lanes at a time; the parameters belong to the envelope, while the running
 * state sits in an EGSubRateParams block, one column per lane. A trigger picks the first stage
 * with a time and sets up a segment towards its level. The process method moves the segments on,
 * writes output 0 and passes finished lanes to onStageEnd, which enters the next stage. When
 * modulation changes a level or time, the running segment is adjusted from where it stands. A
 * lane's stage must be stored before its time is evaluated, because the stored value picks the
 * offset.
 */
#include "Modulation/EG/EGBase.h"

#include "Catalogue/Modulation/EGCurveTable.h"
#include "Catalogue/Modulation/ParameterDescriptorEGBipolarLevel.h"
#include "Catalogue/Modulation/ParameterDescriptorEGCurve.h"
#include "Catalogue/Modulation/ParameterDescriptorEGUnipolarExtendedLevel.h"
#include "Catalogue/ModulatorDescriptors.h"
#include "Modulation/ModulatorParameterLanes.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace Corvane
{
// createSubRateParams builds the block in storage supplied by its caller, so a row added to
// EGSubRateParams must still fit the common block size.
static_assert (sizeof (EGSubRateParams) <= ModulatorBaseSubRateParams::maxBlockSize);

namespace
{
constexpr std::uint32_t fullPhase = 0x80000000u;

float limit (float v) noexcept { return std::clamp (v, -1.0f, 1.0f); }

Float4 levelsOf (const IntParameter& parameter, const ModulationSourceData& data, float offset)
{
    if (offset == 0.0f)
        return ModulatorParameterLanes::images (parameter, data);
    return parameter.getModulatedFloatValuesWithOffset (data, offset);
}

EGSubRateParams::IntLanes laneMask (std::int32_t lane) noexcept
{
    EGSubRateParams::IntLanes mask {};
    mask[static_cast<std::size_t> (lane & 3)] = ModulatorBase::allOnes;
    return mask;
}
} // namespace

// With these initial times and levels an unmodulated envelope skips the attack, starts in the
// decay at level 100, stays there and falls to 0 on release. EGCurveTable::rows() is called here,
// so the call in process is not the first one.
EGBase::EGBase (const char* name, ModulationContext* context, std::int32_t tickCount, bool bipolarLevels, bool triggerAtNoteOnChild)
    : ModulatorWithTriggerBase (name, tickCount, context, triggerAtNoteOnChild),
      stageTimeDescriptor (90.0, 90.0, tickCount),
      releaseTimeDescriptor (90.0, 11.0, tickCount)
{
    (void) EGCurveTable::rows();
    auto* levels = bipolarLevels ? static_cast<ParameterDescriptor*> (&ModulatorDescriptors::egLevelBipolar())
                                 : static_cast<ParameterDescriptor*> (&ModulatorDescriptors::egLevelUnipolarExtended());
    auto* curves = &ModulatorDescriptors::egCurveInteger();
    const auto oneSecond = stepsFor (1.0);
    startLevel.initialise ("Start Level", levels, Value::makeInt (0), 1);
    static constexpr const char* names[4][3] { { "Attack Time", "Attack Curve", "Attack Level" },
                                               { "Decay Time", "Decay Curve", "Break Level" },
                                               { "Slope Time", "Slope Curve", "Sustain Level" },
                                               { "Release Time", "Release Curve", "Release Level" } };
    const std::int32_t times[4] { 0, oneSecond, oneSecond, stepsFor (0.05) };
    const std::int32_t initialLevels[4] { 100, 100, 100, 0 };
    for (std::size_t i = 0; i < 4; ++i)
    {
        auto* timeDescriptor = i == 3 ? &releaseTimeDescriptor : &stageTimeDescriptor;
        records[i].time.initialise (names[i][0], timeDescriptor, Value::makeInt (times[i]), 1);
        records[i].curve.initialise (names[i][1], curves, Value::makeInt (0), 1);
        records[i].level.initialise (names[i][2], levels, Value::makeInt (initialLevels[i]), 1);
    }
}

EGBase::~EGBase() = default;

ModulatorBaseSubRateParams* EGBase::createSubRateParams (void* storage) { return ModulatorBaseSubRateParams::createIn<EGSubRateParams> (storage); }
const char* EGBase::getModulatorTypeName() const { return "EG"; }
std::int32_t EGBase::getKind() const { return 1; }
std::int32_t EGBase::getFixedCost() const { return 1000; }
bool EGBase::canRestartAfterRelease() const { return true; }
bool EGBase::fadesAttackModulation() const { return false; }
bool EGBase::usesMacroModifiers() const { return useCount != 0; }

std::int32_t EGBase::stepsFor (double seconds) const { return static_cast<std::int32_t> (std::lround (seconds * getStepsPerSecond())); }

void EGBase::resetParameter (IntParameter& parameter, std::int32_t value)
{
    parameter.setValue (Value::makeInt (value), ChangeType::direct);
    if (parameter.getNumChildren() > 0)
        parameter.deleteChildren (0, parameter.getNumChildren(), ChangeType::direct);
}

// Decay, slope and release get curve 6 here, while the constructor leaves them at 0. Of the
// levels, just the start level is reset; a subclass that needs the four stage levels at a default
// sets them itself.
void EGBase::resetToDefaults()
{
    getTrigger().resetToDefaults();
    resetParameter (startLevel, 0);
    resetParameter (records[0].time, 0);
    resetParameter (records[1].time, stepsFor (1.0));
    resetParameter (records[2].time, stepsFor (1.0));
    resetParameter (records[3].time, stepsFor (0.05));
    resetParameter (records[0].curve, 0);
    resetParameter (records[1].curve, 6);
    resetParameter (records[2].curve, 6);
    resetParameter (records[3].curve, 6);
}

bool EGBase::triggersAtNoteOn() const
{
    auto& trigger = getTrigger();
    return ! trigger.hasTriggerAtNoteOn() || trigger.getTriggerAtNoteOnParameter().getStoredValue();
}

const MacroModifierValues* EGBase::applicableOffsets (const ModulationSourceData& data) const
{
    return usesMacroModifiers() ? data.getMacroModifierValues() : nullptr;
}

// Slope and sustain share a record: the slope moves to "Sustain Level" and the sustain stage then
// holds it. Idle and done get the release record.
EGBase::StageRecord& EGBase::recordForStage (std::int32_t stage) noexcept
{
    switch (stage)
    {
        case Stage::attack: return records[0];
        case Stage::decay: return records[1];
        case Stage::slope:
        case Stage::sustain: return records[2];
        default: return records[3];
    }
}

//==============================================================================
std::int32_t EGBase::getStageTicks (std::int32_t stage, const ModulationSourceData& data, EGSubRateParams& block, std::int32_t lane)
{
    return getStageTicks (stage, data, block, laneMask (lane))[static_cast<std::size_t> (lane & 3)];
}

// The stage argument picks the time parameter and descriptor, while the offset and the release
// adjustment follow block.stage. With an old attack still stored there, a release time would be
// read with the attack offset.
EGSubRateParams::IntLanes EGBase::getStageTicks (std::int32_t stage, const ModulationSourceData& data, EGSubRateParams& block, const Mask& lanes)
{
    auto& parameter = recordForStage (stage).time;
    const auto* descriptor = stage == Stage::attack || stage == Stage::decay || stage == Stage::slope || stage == Stage::sustain
                                 ? &stageTimeDescriptor
                                 : &releaseTimeDescriptor;
    const auto* offsets = applicableOffsets (data);
    const auto which = data.isSecondary() ? 1u : 0u;
    const auto amounts = parameter.sumModulationAmounts (data);
    const auto stored = parameter.getStoredInt();
    // An unmodulated time depends only on the stored time and the offset, so lanes without
    // routing amounts share one evaluation.
    bool haveUnmodulated = false;
    std::int32_t unmodulated = 0;
    float unmodulatedOffset = 0.0f;
    EGSubRateParams::IntLanes result {};
    for (std::size_t i = 0; i < 4; ++i)
    {
        if (lanes[i] == 0)
            continue;
        float offset = 0.0f;
        bool fade = false;
        const auto storedStage = block.stage[i];
        // Idle, sustain and done count as releasing too, so they take the release offset and pass
        // through adjustReleaseTicks.
        const bool releasing = storedStage != Stage::attack && storedStage != Stage::decay && storedStage != Stage::slope;
        if (offsets != nullptr)
        {
            if (storedStage == Stage::attack)
            {
                offset = offsets->attackTime[which];
                fade = fadesAttackModulation();
            }
            else if (! releasing)
                offset = offsets->decayTime[which];
            else
                offset = std::clamp (offsets->releaseTime[which], -1.0f, 1.0f);
        }
        std::int32_t ticks;
        if (amounts[i] != 0.0f)
            ticks = descriptor->evaluateModulatedTime (stored, amounts[i], offset, fade);
        else
        {
            if (! haveUnmodulated || unmodulatedOffset != offset)
            {
                unmodulated = descriptor->evaluateModulatedTime (stored, 0.0f, offset, fade);
                unmodulatedOffset = offset;
                haveUnmodulated = true;
            }
            ticks = unmodulated;
        }
        result[i] = releasing ? adjustReleaseTicks (data, block, ticks, static_cast<std::int32_t> (i)) : ticks;
    }
    return result;
}

std::int32_t EGBase::adjustReleaseTicks (const ModulationSourceData&, EGSubRateParams&, std::int32_t steps, std::int32_t) { return steps; }

float EGBase::getStageLevel (std::int32_t stage, const ModulationSourceData& data, std::int32_t lane)
{
    return getStageLevels (stage, data)[static_cast<std::size_t> (lane & 3)];
}

// Slope and sustain add the sustain offset; decay and release levels are read without one. The
// getAttackLevels hook is asked only while offsets apply, so without them an override of it has no
// effect here.
Float4 EGBase::getStageLevels (std::int32_t stage, const ModulationSourceData& data)
{
    auto& parameter = recordForStage (stage).level;
    const auto* offsets = applicableOffsets (data);
    if (offsets == nullptr)
        return levelsOf (parameter, data, 0.0f);
    if (stage == Stage::attack)
        return getAttackLevels (data);
    if (stage == Stage::slope || stage == Stage::sustain)
        return levelsOf (parameter, data, offsets->sustainLevel[data.isSecondary() ? 1u : 0u]);
    return levelsOf (parameter, data, 0.0f);
}

Float4 EGBase::getStartLevels (const ModulationSourceData& data) { return levelsOf (startLevel, data, 0.0f); }

Float4 EGBase::getAttackLevels (const ModulationSourceData& data) { return levelsOf (records[0].level, data, 0.0f); }

//==============================================================================
void EGBase::setUpSegment (const ModulationSourceData& data, EGSubRateParams& block, std::int32_t lane, IntParameter& curveParameter,
                           std::int32_t ticks, float level)
{
    const auto i = static_cast<std::size_t> (lane & 3);
    // The curve is fixed for the segment: process does not read the parameter again, so curve
    // modulation takes effect at the next segment. The clamp keeps the number usable as a row
    // index.
    block.curve[i] = std::clamp (curveParameter.getModulatedIntValues (data)[i], 0, 10);
    block.stageCounter[i] = 0;
    block.stageLength[i] = ticks;
    // The division truncates: 3 steps give 715827882, and three of those reach 2147483646, 2 short
    // of the full phase, so process also ends a segment by its step counter. A time of 0 divides
    // by 1 and covers the whole segment in one step.
    block.phaseIncrement[i] = fullPhase / static_cast<std::uint32_t> (std::max (ticks, 1));
    block.zeroLength[i] = ticks == 0 ? allOnes : 0;
    block.phase[i] = 0;
    // Starting from the present output lets a stage entered early, such as a release during the
    // attack, continue without a jump.
    block.startLevel[i] = block.outputs[0].value[i];
    block.levelDelta[i] = level - block.startLevel[i];
    block.targetLevel[i] = level;
    block.stageTicks[i] = ticks;
}

void EGBase::enterStage (const ModulationSourceData& data, EGSubRateParams& block, std::int32_t lane)
{
    const auto stage = block.stage[static_cast<std::size_t> (lane & 3)];
    const auto level = getStageLevel (stage, data, lane);
    const auto ticks = getStageTicks (stage, data, block, lane);
    setUpSegment (data, block, lane, recordForStage (stage).curve, ticks, level);
}

void EGBase::startRelease (const ModulationSourceData& data, EGSubRateParams& block, std::int32_t lane)
{
    auto& stage = block.stage[static_cast<std::size_t> (lane & 3)];
    // Release and done are the two highest stage numbers, so a second note-off neither restarts a
    // running release nor wakes a finished lane.
    if (stage >= Stage::release)
        return;
    stage = Stage::release;
    enterStage (data, block, lane);
}

// Stages with time 0 are skipped: with attack 0 and decay 200 the lane starts in the decay. A zero
// stage entered later through onStageEnd is not skipped but gets a segment of its own.
void EGBase::onLaneTriggered (const ModulationSourceData& data, EGSubRateParams& block, std::int32_t lane)
{
    const auto i = static_cast<std::size_t> (lane & 3);
    block.triggeredLanes[i] = allOnes;
    std::int32_t ticks = 0;
    for (std::int32_t s = Stage::attack; s <= Stage::slope; ++s)
    {
        block.stage[i] = s;
        ticks = getStageTicks (s, data, block, lane);
        if (ticks != 0)
            break;
    }
    if (ticks == 0)
        block.stage[i] = Stage::sustain;

    const auto stage = block.stage[i];
    // A stage starts at the level the one before it leads to. When all three times are 0 the stage
    // is sustain, and the slope's level used here is the sustain level itself.
    const float start = stage == Stage::attack ? getStartLevels (data)[i] : getStageLevel (stage - 1, data, lane);
    block.outputs[0].value[i] = limit (start);
    block.outputs[0].companion[i] = 0.0f;
    block.targetLevel[i] = start;

    if (stage == Stage::sustain)
    {
        enterSustainOrRelease (data, block, lane);
        return;
    }
    setUpSegment (data, block, lane, recordForStage (stage).curve, ticks, getStageLevel (stage, data, lane));
}

void EGBase::onStageEnd (const ModulationSourceData& data, EGSubRateParams& block, std::int32_t lane)
{
    const auto i = static_cast<std::size_t> (lane & 3);
    // Replaces the last interpolated value by the segment's end, which a truncated phase may not
    // have reached. This comes before enterStage, since the next segment starts from this output.
    block.outputs[0].value[i] = limit (block.startLevel[i] + block.levelDelta[i]);
    switch (block.stage[i])
    {
        case Stage::attack:
            block.stage[i] = Stage::decay;
            enterStage (data, block, lane);
            break;
        case Stage::decay:
            block.stage[i] = Stage::slope;
            enterStage (data, block, lane);
            break;
        case Stage::slope: enterSustainOrRelease (data, block, lane); break;
        case Stage::release:
            block.stage[i] = Stage::done;
            // Takes the lane out of the active set in process, so its output stays at the
            // release's end value until the lane is started or triggered again.
            block.triggeredLanes[i] = 0;
            break;
        default: break;
    }
}

void EGBase::enterSustainOrRelease (const ModulationSourceData& data, EGSubRateParams& block, std::int32_t lane)
{
    const auto i = static_cast<std::size_t> (lane & 3);
    // Channel data has no voice vector, so it stays in sustain until process sees a release
    // crossing. A voice whose trigger is not at note-on goes straight from slope to release, as a
    // one-shot.
    if (data.getVoiceVector() != nullptr && (data.getReleasedLanes()[i] != 0 || ! triggersAtNoteOn()))
    {
        startRelease (data, block, lane);
        return;
    }
    block.stage[i] = Stage::sustain;
}

void EGBase::releaseVoice (const Voice& voice, ModulatorBaseSubRateParams& base)
{
    // Such an envelope ignores the note-off, because enterSustainOrRelease starts its release
    // without one.
    if (! triggersAtNoteOn())
        return;
    startRelease (voice.getVoiceVector(), static_cast<EGSubRateParams&> (base), voice.getLane());
}

bool EGBase::startLane (const ModulationSourceData& data, ModulatorBaseSubRateParams& base, std::int32_t lane)
{
    auto& block = static_cast<EGSubRateParams&> (base);
    const auto i = static_cast<std::size_t> (lane & 3);
    block.targetLevel[i] = block.startLevel[i] = block.levelDelta[i] = 0.0f;
    block.stageTicks[i] = block.stageLength[i] = block.stageCounter[i] = block.curve[i] = block.zeroLength[i] = 0;
    block.phaseIncrement[i] = block.phase[i] = 0;
    block.stage[i] = Stage::idle;
    // The base call comes after the clearing, so it finds the lane idle and anything it sets up is
    // kept.
    return ModulatorWithTriggerBase::startLane (data, base, lane);
}

//==============================================================================
void EGBase::process (const ModulationSourceData& data, ModulatorBaseSubRateParams& base, const Mask& mask)
{
    auto& block = static_cast<EGSubRateParams&> (base);
    auto& output = block.outputs[0];
    const bool restartsAfterRelease = canRestartAfterRelease();
    const bool channelData = data.getVoiceVector() == nullptr;

    auto processed = mask;
    auto crossings = getTrigger().detectCrossings (data, block, mask);
    for (std::int32_t lane = 0; lane < 4; ++lane)
    {
        const auto i = static_cast<std::size_t> (lane);
        // Idle lanes are below release, so they can be triggered whatever the hook returns; it
        // matters only for releasing and finished lanes.
        const bool allowed = restartsAfterRelease || block.stage[i] < Stage::release;
        if (crossings.triggers[i] != 0 && allowed)
        {
            onLaneTriggered (data, block, lane);
            // The new segment takes its first step in a later call; this one leaves the start
            // level on the output.
            processed[i] = 0;
        }
        else if (crossings.releases[i] != 0 && channelData)
        {
            // Voices get their note-off through releaseVoice, so a release crossing counts for
            // channel data alone. When both crossings come in one step, an allowed trigger wins.
            startRelease (data, block, lane);
            processed[i] = 0;
        }
    }

    Mask active {};
    bool anyActive = false;
    for (std::size_t i = 0; i < 4; ++i)
    {
        active[i] = processed[i] & block.triggeredLanes[i];
        anyActive = anyActive || active[i] != 0;
    }
    if (! anyActive)
        return;

    ModulatorBaseSubRateParams::FloatLanes newTarget {};
    Mask moving {};
    bool anyMoving = false;
    // The lanes mostly share a stage: each stage's levels are read once for all of them.
    std::int32_t levelsStage = -1;
    Float4 levels {};
    for (std::size_t i = 0; i < 4; ++i)
    {
        if (active[i] == 0)
            continue;
        const auto stage = block.stage[i];
        if (stage != Stage::done && stage != levelsStage)
        {
            levels = getStageLevels (stage, data);
            levelsStage = stage;
        }
        // A done lane holds its last target; asking getStageLevels would make it follow the
        // modulation of the release level.
        newTarget[i] = stage == Stage::done ? block.targetLevel[i] : levels[i];
        if (stage == Stage::sustain || stage == Stage::done)
        {
            output.value[i] = newTarget[i];
            output.companion[i] = 0.0f;
        }
        else
        {
            moving[i] = allOnes;
            anyMoving = true;
        }
    }

    // A lane this step did not compute keeps its value; only a fresh jump is reported.
    for (std::size_t i = 0; i < 4; ++i)
        if (active[i] == 0)
            output.companion[i] = 0.0f;

    if (! anyMoving)
        return;

    Mask targetChanged {};
    bool allChanged = true;
    for (std::size_t i = 0; i < 4; ++i)
    {
        targetChanged[i] = moving[i] != 0 && block.targetLevel[i] != newTarget[i] ? allOnes : 0;
        allChanged = allChanged && targetChanged[i] != 0;
    }

    Mask timeChanged {};
    if (! allChanged)
    {
        Mask pending = moving;
        for (std::size_t first = 0; first < 4; ++first)
        {
            if (pending[first] == 0)
                continue;
            // Every pending lane in the first one's stage at once.
            const auto stage = block.stage[first];
            Mask lanes {};
            for (std::size_t i = first; i < 4; ++i)
                if (pending[i] != 0 && block.stage[i] == stage)
                {
                    lanes[i] = allOnes;
                    pending[i] = 0;
                }
            const auto ticks = getStageTicks (stage, data, block, lanes);
            for (std::size_t i = first; i < 4; ++i)
                if (lanes[i] != 0)
                {
                    timeChanged[i] = ticks[i] != block.stageTicks[i] ? allOnes : 0;
                    block.stageTicks[i] = ticks[i];
                }
        }
    }

    for (std::size_t i = 0; i < 4; ++i)
    {
        if (targetChanged[i] != 0)
        {
            // The remaining steps become a new segment from the present output to the new target.
            // With 40 of 100 steps done, 60 are left; phase and counter return to 0, so the curve
            // also starts again from its first point.
            block.stageLength[i] -= block.stageCounter[i];
            block.stageCounter[i] = 0;
            block.phaseIncrement[i] = fullPhase / static_cast<std::uint32_t> (std::max (block.stageLength[i], 1));
            block.phase[i] = 0;
            if (block.stageTicks[i] == 0)
                block.zeroLength[i] = allOnes;
            block.startLevel[i] = output.value[i];
            block.levelDelta[i] = newTarget[i] - output.value[i];
            block.targetLevel[i] = newTarget[i];
        }
        else if (timeChanged[i] != 0)
        {
            const auto ticks = block.stageTicks[i];
            // The share already done is kept when the time changes. At step 25 of 100, a new time
            // of 200 gives counter 50 and length 200; the phase stays at a quarter and advances
            // half as fast, so the output does not jump.
            const float done = block.stageLength[i] > 0 ? static_cast<float> (block.stageCounter[i]) / static_cast<float> (block.stageLength[i])
                                                         : 0.0f;
            block.stageCounter[i] = static_cast<std::int32_t> (static_cast<float> (ticks) * done);
            block.stageLength[i] = ticks;
            block.phaseIncrement[i] = fullPhase / static_cast<std::uint32_t> (std::max (ticks, 1));
            if (ticks == 0)
                block.zeroLength[i] = allOnes;
        }
    }

    const auto& curves = EGCurveTable::rows();
    Mask ended {};
    for (std::size_t i = 0; i < 4; ++i)
    {
        if (moving[i] == 0)
            continue;
        // The sum is made in 64 bits because two full phases give 2^32, which wraps to 0 in 32
        // bits; the cap keeps the table index at 1024 or below.
        block.phase[i] = static_cast<std::uint32_t> (std::min<std::uint64_t> (std::uint64_t { block.phase[i] } + block.phaseIncrement[i], fullPhase));
        const auto& row = curves[static_cast<std::size_t> (block.curve[i])];
        // The upper bits pick the interval and the lower 21 bits the place within it: phase
        // 0x40100000 gives index 512 and fraction 0.5. At full phase the index is 1024 and
        // row[1025] is still read, so a row needs 1026 entries.
        const auto index = static_cast<std::size_t> (block.phase[i] >> 21);
        const float fraction = static_cast<float> (block.phase[i] & 0x1fffffu) * (1.0f / 2097152.0f);
        const float shape = row[index] + (row[index + 1] - row[index]) * fraction;
        const float v = block.startLevel[i] + block.levelDelta[i] * shape;
        // The jump is measured against the old output, so this must come before the value is
        // overwritten. Going from 0.2 to 0.9 in a zero-length segment reports 0.7.
        output.companion[i] = block.zeroLength[i] != 0 ? limit (v - output.value[i]) : 0.0f;
        output.value[i] = v;
        ++block.stageCounter[i];
        block.targetLevel[i] = newTarget[i];
        ended[i] = block.phase[i] >= fullPhase || block.stageCounter[i] >= block.stageLength[i] ? allOnes : 0;
    }
    // Cleared before the onStageEnd calls, because a stage of time 0 entered there sets its flag
    // for the following step; clearing later would lose that jump.
    block.zeroLength = {};

    for (std::int32_t lane = 0; lane < 4; ++lane)
        if (ended[static_cast<std::size_t> (lane)] != 0)
            onStageEnd (data, block, lane);
}

//==============================================================================
void EGBase::incrementUseCount()
{
    runOnEngineThread ([this] { ++useCount; });
}

void EGBase::decrementUseCount()
{
    // An extra decrement is absorbed: at 0 the count stays 0, so the next increment still gives 1
    // and turns the offsets on.
    runOnEngineThread ([this] { useCount = std::max (useCount - 1, 0); });
}
} // namespace Corvane
