/*
 * Runs the step clock of a voice lane: how long a step lasts, when its gate ends and how the
 * crossfade between steps moves. noteStart prepares the sequence once, startSequence begins the
 * first step, and tick then counts it down and begins the following one. Running state lives in
 * the timing part and timing record of the params passed in, not in the lane object, so one lane
 * can serve several voices. Step lengths count in clocks in tempo mode and in ticks in time mode,
 * while crossfades count in ticks in both.
 */
#include "Sequencing/TimingLane.h"

#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/Sequencing/RhythmicStepGeneratorDurationParameterDescriptor.h"
#include "Catalogue/Sequencing/SequencingChoiceLists.h"
#include "Catalogue/WaveSequencingDescriptors.h"
#include "Parameter/Descriptors/NameStringParameterDescriptor.h"
#include "Parameter/Descriptors/PercentParameterDescriptor.h"
#include "Sequencing/RhythmicStepGenerator.h"
#include "Sequencing/RhythmicStepGeneratorMasterControl.h"
#include "Modulation/Modulation.h"
#include "Modulation/ModulationSourceIds.h"
#include "Modulation/ModulationSourceSelector.h"
#include "Parameter/ModulationBase.h"
#include "Voice/SoundingVoiceVector.h"
#include "Sequencing/NoteLengthClocks.h"
#include "Sequencing/RhythmicStepGeneratorSubRateParams.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Database/SoundDatabase.pb.h"

namespace Corvane
{
namespace zpm = ZubiProtocolMessage;
using W = WaveSequencingDescriptors;

namespace
{
/** What a routing's intensity is scaled by for a voice lane: its intensity source's value when
    it has one (0 when that resolves to nothing), else 1. */
float intensitySourceScale (const ModulationBase& routing, const SoundingVoiceVector* voices, std::int32_t lane)
{
    const auto* modulation = dynamic_cast<const Modulation*> (&routing);
    if (modulation == nullptr)
        return 1.0f;
    const auto& selector = modulation->getIntensityModSourceSelector();
    const auto id = selector.getSourceId();
    if (id == 0)
        return 1.0f;
    const auto* source = selector.getSource();
    if (voices == nullptr || source == nullptr)
        return 0.0f;
    // Only the low two bits of the lane pick the entry, so lane 6 reads entry 2.
    return source->getValue (*voices, modulationSourceOutputIndex (id))[static_cast<std::size_t> (lane & 3)];
}
} // namespace

TimingLane::TimingLane (const char* name, RhythmicStepGenerator* owner, bool loopOnly)
    : StorableServerObject (name, RhythmicStepGeneratorSubRateParams::timingSlot, loopOnly), generator (owner)
{
    setDatabaseDataType (zpm::SoundDatabase::DATA_TYPE_RHYTHMIC_STEP_GENERATOR_TIMING_LANE);
    addParameter (nameParameter, "Name", &GenericDescriptors::nameString(), Value::makeText ("Timing Lane"), 1);
    addParameter (mode, "Mode", &W::timingLaneModes(), Value::makeInt (tempo), 1);
    addParameter (swing, "Swing", &W::swingPercent(), Value::makeInt (0), 1);
    addParameter (swingResolution, "Swing Resolution", &W::swingResolution(), Value::makeInt (5), 1);
    addParameter (crossfadeType, "XFade Type", &W::crossfadeModes(), Value::makeInt (1), 1);
    // The two speed defaults leave lengths unscaled: 100 is a factor of 1, and index 5 of
    // speedRatios is 1.0.
    addParameter (speed, "Speed", &W::speedScaling(), Value::makeInt (100), 1);
    addParameter (speedRatio, "Speed Ratio", &W::speedRatio(), Value::makeInt (5), 1);
    // Comes after the parameters are added, because it enables or disables four of them.
    applyMode (getMode());
}

const char* TimingLane::getDisplayNamePrefix() const { return "Timing Lane "; }

// Swing and speed ratio act in tempo mode and the free speed in time mode. Any value other than
// time counts as tempo, the same test the timing code makes.
void TimingLane::applyMode (std::int32_t newMode)
{
    const bool isTempo = newMode != time;
    swing.setEnabled (isTempo);
    swingResolution.setEnabled (isTempo);
    speedRatio.setEnabled (isTempo);
    speed.setEnabled (! isTempo);
}

void TimingLane::applyModeToSteps (std::int32_t newMode)
{
    for (std::int32_t i = 0; i < stepList.getNumChildren(); ++i)
        if (auto* step = stepList.getStep (i))
            step->applyLaneMode (newMode);
}

// A lane without a generator falls back to the catalogue's step time descriptor.
ParameterDescriptor* TimingLane::getDurationTimeDescriptor() const
{
    return generator != nullptr ? generator->getStepTimeDescriptor() : &W::stepTime();
}

void TimingLane::childValueChanged (Object* child, std::int32_t changeType)
{
    if (child == &mode)
    {
        if (generator != nullptr)
            generator->enableMasterDurationForMode (getMode());
        applyModeToSteps (getMode());
        applyMode (getMode());
    }
    else if (child == &crossfadeType)
    {
        for (std::int32_t i = 0; i < stepList.getNumChildren(); ++i)
            if (auto* step = stepList.getStep (i))
                step->applyCrossfadeType (getCrossfadeType());
    }

    // The base hears of the change last, when the steps and enabled states already match the new
    // value.
    StorableServerObject::childValueChanged (child, changeType);
}

void TimingLane::writeToMessage (zpm::TimingLane& message)
{
    message.set_name (std::string (nameParameter.getValue().getTextView()));
    getUuidBytes (*message.mutable_copied_from_uuid());
    writeSteps (*message.mutable_steps());
    mode.writeToIntParameterMessage (*message.mutable_mode());
    swing.writeToFloatParameterMessage (*message.mutable_swing_signed_percent());
    swingResolution.writeToIntParameterMessage (*message.mutable_swing_resolution());
    crossfadeType.writeToIntParameterMessage (*message.mutable_crossfade_type());
    speed.writeToFloatParameterMessage (*message.mutable_speed_multiplier());
    speedRatio.writeToIntParameterMessage (*message.mutable_speed_ratio());
    sequenceControl.writeToMessage (*message.mutable_sequence_control());
}

void TimingLane::readFromMessage (const zpm::TimingLane& message)
{
    const bool isDefault = &message == &zpm::TimingLane::default_instance();

    nameParameter.setValue (Value::makeText (message.name()), ChangeType::direct);
    setUuid (message.copied_from_uuid());
    mode.readFromIntParameterMessage (message.mode());
    swing.readFromFloatParameterMessage (message.swing_signed_percent());
    swingResolution.readFromIntParameterMessage (message.swing_resolution());
    crossfadeType.readFromIntParameterMessage (message.crossfade_type());

    // A missing speed keeps its current value, whereas a missing ratio below goes back to index 5,
    // which is 1.0.
    if (! isDefault && message.has_speed_multiplier())
        speed.readFromFloatParameterMessage (message.speed_multiplier());

    if (! isDefault && message.has_speed_ratio())
        speedRatio.readFromIntParameterMessage (message.speed_ratio());
    else
        speedRatio.setValue (Value::makeInt (5), ChangeType::direct);

    applyMode (getMode());
    readSteps (message.steps());

    for (std::int32_t i = 0; i < stepList.getNumChildren(); ++i)
        if (auto* step = stepList.getStep (i))
        {
            // The steps are tied to this lane before their settings are applied, and only after
            // applyMode has brought the lane itself into line with the mode just read.
            step->setLane (this);
            step->applyLaneSettings();
        }

    sequenceControl.readFromMessage (message.sequence_control());
}

//==============================================================================
namespace
{
// Grid lengths in clocks, at 24 to the quarter note: index 3 is a sixteenth of 6 clocks, index 5
// an eighth of 12.
constexpr std::array<float, 8> swingGrids { 2.0f, 3.0f, 4.0f, 6.0f, 8.0f, 12.0f, 16.0f, 24.0f };
constexpr std::array<float, 11> speedRatios { 0.25f, 1.0f / 3.0f, 0.5f, 2.0f / 3.0f, 0.75f, 1.0f, 4.0f / 3.0f, 1.5f, 2.0f, 3.0f, 4.0f };
// Sync positions are fixed point with whole clocks in the upper 32 bits. This factor turns them
// into clocks: 0x180000000 becomes 1.5.
constexpr double fixedToClocks = 1.0 / 4294967296.0;

template <typename Parameter>
std::int32_t mod (const Parameter& p, const SoundingVoiceVector* voices, std::int32_t lane)
{
    return SequenceControl::modulated (p, voices, lane);
}
} // namespace

float TimingLane::getNoteClocks (std::int32_t noteLength) noexcept
{
    return getNoteLengthClocks (noteLength);
}

float TimingLane::getSwingGridClocks (std::int32_t resolution) noexcept
{
    return swingGrids[static_cast<std::size_t> (std::clamp (resolution, 0, 7))];
}

// Indexes outside the table take the nearest end: -1 gives 0.25 and 12 gives 4.
float TimingLane::getSpeedRatio (std::int32_t ratio) noexcept
{
    return speedRatios[static_cast<std::size_t> (std::clamp (ratio, 0, 10))];
}

// Starts from the percentage as a factor and multiplies the routings in. Speed 100 with an
// intensity of 200 and no intensity source gives 2 when the source is at 1, and 0.5 when it is at
// -1.
float TimingLane::getModulatedSpeed (const SoundingVoiceVector* voices, std::int32_t lane) const
{
    auto s = static_cast<float> (speed.getStoredInt()) * 0.01f;

    // Each routing scales the speed by its multiplier raised to the source's value.
    for (std::int32_t i = 0; i < speed.getNumChildren(); ++i)
    {
        const auto* routing = speed.getRouting (i);
        if (routing == nullptr)
            continue;

        const auto k = static_cast<float> (routing->getIntensity()) * 0.01f * intensitySourceScale (*routing, voices, lane);
        // One raised to any power is one, so such a routing can't change the speed and its source
        // isn't read.
        if (k == 1.0f)
            continue;

        const auto v = routing->getSourceOutput (voices)[static_cast<std::size_t> (lane & 3)];
        // With k at 0 the source's value is itself the factor; pow would give 0 for a positive
        // value and infinity for a negative one.
        const auto factor = k != 0.0f ? std::pow (k, v) : v;
        // A negative k with a fractional exponent yields NaN, and large values can overflow; such
        // a routing is left out.
        if (std::isfinite (factor))
            s *= factor;
    }

    // The lower bound also keeps the division in getSpeedFactor away from zero.
    return std::isfinite (s) ? std::clamp (s, 0.01f, 100.0f) : 1.0f;
}

// Returns a factor for lengths, the inverse of the speed: a ratio of 2 gives 0.5, so steps last
// half as long.
float TimingLane::getSpeedFactor (const SoundingVoiceVector* voices, std::int32_t lane) const
{
    if (getMode() != time)
        return 1.0f / getSpeedRatio (mod (speedRatio, voices, lane));
    return 1.0f / getModulatedSpeed (voices, lane);
}

// A note of 12 clocks with a multiplier of 3 makes a step of 36 clocks, before swing and speed.
float TimingLane::stepClocks (TimingStep& step, const SoundingVoiceVector* voices, std::int32_t lane) const
{
    return getNoteClocks (mod (step.getDurationNote(), voices, lane)) * static_cast<float> (mod (step.getDurationNoteMultiplier(), voices, lane));
}

// Gives the length in the unit of the current mode, without the speed factor.
float TimingLane::stepLength (TimingStep& step, const SoundingVoiceVector* voices, std::int32_t lane) const
{
    return getMode() == time ? static_cast<float> (step.getDurationTicks (voices, lane)) : stepClocks (step, voices, lane);
}

// The width is a percentage of the step; without a generator the gate fills the whole step.
float TimingLane::getPulseWidth (const SoundingVoiceVector* voices, std::int32_t lane, const RhythmicStepGeneratorSubRateParams& params) const
{
    return generator != nullptr ? static_cast<float> (generator->getGatePulseWidth (voices, lane, params)) : 100.0f;
}

bool TimingLane::usesMaster() const
{
    return generator != nullptr && generator->isUsingMaster();
}

bool TimingLane::isStepOfType (std::int32_t index, TimingStepType type)
{
    auto* step = stepList.getStep (index);
    return step != nullptr && step->getStepType().getStoredInt() == static_cast<std::int32_t> (type);
}

//==============================================================================
void TimingLane::noteStart (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params)
{
    // isRestAtNoteStart may have prepared the lane already. The flag keeps a second call from
    // starting the voice sequence again.
    if (params.timing.prepared != 0)
        return;

    sequenceControl.handleNoteStart (voices, lane, params);
    stepList.startVoiceSequence (voices, lane, params);
    params.timing.prepared = 1;
}

void TimingLane::startSequence (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params, bool force)
{
    auto& t = params.timing;
    auto& record = params.getRecord (RhythmicStepGeneratorSubRateParams::timingSlot);
    const auto& sync = params.getSync();

    if (getMode() != time)
    {
        if (generator != nullptr)
        {
            auto& master = generator->getMasterControl();
            // Added rather than assigned, so time overrun by the last master length comes off the
            // new one: -0.2 left over and 48 clocks give 47.8.
            t.masterRemaining += getNoteClocks (mod (master.getDurationNote(), voices, lane))
                                 * static_cast<float> (mod (master.getDurationNoteMultiplier(), voices, lane));
        }
        // Swing and predecessor alignment measure from this start position. Whole clocks and
        // fraction are kept apart because a single float would lose the fraction at large clock
        // counts.
        t.referenceClock = static_cast<std::int32_t> (sync.position >> 32);
        t.referenceFraction = static_cast<float> (static_cast<double> (sync.position & 0xffffffffLL) * fixedToClocks);
    }
    else if (generator != nullptr)
    {
        t.masterRemaining += TimingStep::getModulatedTicks (generator->getMasterControl().getDurationTime(), voices, lane);
    }
    t.masterTotal = t.masterRemaining;

    const auto* predecessor = params.predecessor;
    // Alignment needs a predecessor that still runs and differs in both generator and instance
    // tag. It is skipped when the start is forced, and beginStep ignores it in time mode.
    const bool align = ! force && predecessor != nullptr && predecessor->generator != params.generator && predecessor->running != 0
                       && predecessor->instanceTag != params.instanceTag;

    beginStep (sequenceControl.mapRandomOrder (record.step, voices, lane, params, &record.randomRow), voices, lane, params, align);
    // Has to follow beginStep, because the gate is a share of the remaining length set there.
    resetGate (voices, lane, params);
}

// Begins the step at the record's present position once more, without moving on first and without
// resetting the gate.
void TimingLane::updateStepOutput (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params)
{
    auto& record = params.getRecord (RhythmicStepGeneratorSubRateParams::timingSlot);
    beginStep (sequenceControl.mapRandomOrder (record.step, voices, lane, params, &record.randomRow), voices, lane, params, false);
}

void TimingLane::resetGate (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params)
{
    auto& t = params.timing;
    t.gateProgress = 0.0f;
    t.releaseLevel = 0.0f;
    // At a pulse width of 80 a step with 24 clocks remaining gets a gate of 19.2. Since the share
    // is taken of the remaining length, crossfade and swing adjustments are already in it.
    t.gateLength = t.remainingGate = getPulseWidth (voices, lane, params) * 0.01f * static_cast<float> (t.remaining);
}

// Not a pure query: it prepares the lane first, so that the record's step belongs to the new note.
bool TimingLane::isRestAtNoteStart (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params)
{
    noteStart (voices, lane, params);
    return isStepOfType (params.getRecord (RhythmicStepGeneratorSubRateParams::timingSlot).step, TimingStepType::rest);
}

// Asks about the step beginStep last put out, since the record's position may already be further
// on.
bool TimingLane::isOutputStepRest (const RhythmicStepGeneratorSubRateParams& params)
{
    return isStepOfType (params.timing.reportedStep, TimingStepType::rest);
}

//==============================================================================
std::int32_t TimingLane::lookAhead (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params,
                                    float factor, double& skipped)
{
    // Finds the step to follow and drops candidates that fail their probability. At most two are
    // dropped; the one after them is accepted without a draw, so the search ends even if every
    // step has probability 0. The dropped lengths are returned in skipped, so the current step can
    // last through their time.
    auto& record = params.getRecord (RhythmicStepGeneratorSubRateParams::timingSlot);
    skipped = 0.0;
    auto next = sequenceControl.peekNextStep (record.step, voices, lane, params, &record.randomRow, record);

    for (int check = 0; check < 2; ++check)
    {
        auto* step = stepList.getStep (next);
        if (step == nullptr)
            break;

        const auto p = mod (step->getProbabilityParameter(), voices, lane);
        // Probability 0 fails without using up a random draw.
        if (p != 0 && SequenceControl::sounds (p, SequenceControl::drawProbability (params)))
            break;

        skipped += stepLength (*step, voices, lane);
        // Moves the record past the dropped step so the peek below sees the one behind it. The
        // record can therefore end up ahead of the step being played.
        sequenceControl.advanceStep (voices, lane, params, record, nullptr);
        next = sequenceControl.peekNextStep (record.step, voices, lane, params, &record.randomRow, record);
    }

    // Scaled once for the whole sum: dropped steps of 6 and 12 clocks at a factor of 0.5 add 9.
    skipped *= factor;
    return next;
}

// Decides whether the boundary at the end of this step falls on an off-beat of the swing grid. If
// so, it moves that boundary by lengthening this step and noting the opposite amount for the next
// one, so the pair keeps its total length. Relies on pendingSwing and nextCrossfade still holding
// what the previous step left.
void TimingLane::applySwing (TimingStep& step, const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params,
                             double skipped)
{
    auto& t = params.timing;
    const auto& sync = params.getSync();
    const auto position = static_cast<double> (sync.position) * fixedToClocks;
    const auto reference = static_cast<double> (t.referenceClock) + t.referenceFraction;
    const auto u = t.pendingSwing;
    // The straight distance from the reference to this step's start. Half the crossfade is added
    // back because the previous step ended that much early, and the pending swing cancels a
    // shifted start: 4 clocks late with -4 pending counts as on time.
    const auto p = std::round (static_cast<float> (static_cast<double> (t.nextCrossfade) * 0.5 * sync.rate + position + u - reference));

    t.swingOffset = u;
    t.pendingSwing = 0.0f;

    const auto g = getSwingGridClocks (mod (swingResolution, voices, lane));
    const auto length = static_cast<double> (stepClocks (step, voices, lane)) + skipped + p + g;
    const auto quarters = static_cast<std::uint32_t> (static_cast<std::int64_t> (length * 4.0));

    // Works in quarter clocks, where 8 * g is two grid units. With g = 12, a 12-clock step at p =
    // 0 gives 24 clocks or 96 quarters, and 96 % 96 is 0, so its end swings. At p = 12 it gives
    // 144, which leaves 48, so its end stays straight.
    if (quarters % static_cast<std::uint32_t> (8.0f * g) == 0)
    {
        // The factor is a third of a percent, so swing 100 on a 12-clock grid moves the boundary
        // by 4 clocks and two eighths become 16 and 8.
        const auto w = static_cast<float> (mod (swing, voices, lane)) * g * 0.0033333334f;
        t.pendingSwing = -w;
        t.swingOffset += w;
    }
}

// Turns the lengths of this step and the next into the countdown and crossfade state. The
// crossfade into this step was planned when the previous step began and is taken over here; the
// one out of it is planned now. In tempo mode applySwing must have run first, because both swing
// amounts are read and may be corrected.
void TimingLane::setStepTiming (TimingStep& current, TimingStep& next, const SoundingVoiceVector* voices, std::int32_t lane,
                                RhythmicStepGeneratorSubRateParams& params, float e, double skipped)
{
    auto& t = params.timing;
    const auto d = params.getSync().rate;

    // The step that was coming in becomes the outgoing one at full level, and the new step starts
    // from silence.
    if (t.fadeInGain > 0.0f)
        t.fadeOutGain = 1.0f;
    t.fadeInGain = 0.0f;
    auto o = t.nextCrossfade;
    // Shapes move along one step behind: those saved by the previous step shape the fade now
    // starting, and this step's own are saved at the end.
    t.runningFadeOutShape = t.stepFadeOutShape;
    t.runningFadeInShape = t.stepFadeInShape;
    t.startClocksPerTick = d;

    double g = 0.0, h = 0.0;
    float f = 0.0f, tt = 0.0f;

    if (getMode() != time)
    {
        f = stepClocks (current, voices, lane);
        const auto v = stepClocks (next, voices, lane);
        tt = t.swingOffset;
        auto u = t.pendingSwing;
        // Keeps the swung step at least one clock long by moving the shortfall to the next. With f
        // = 3 and tt = -4, x is -2, so tt becomes -2 and u drops by 2. The block below does the
        // reverse for the next step; the sum of both offsets stays the same.
        if (tt + f < 1.0f)
        {
            const auto x = tt + f - 1.0f;
            tt -= x;
            u += x;
        }
        if (u + v < 1.0f)
        {
            const auto y = u + v - 1.0f;
            u -= y;
            tt += y;
        }
        t.swingOffset = tt;
        t.pendingSwing = u;
        // Converted to ticks, the unit the crossfade limits are worked out in.
        g = (f + tt) / d;
        h = (u + v) / d;
    }
    else
    {
        g = current.getDurationTicks (voices, lane);
        h = next.getDurationTicks (voices, lane);
    }
    g *= e;
    h *= e;

    double m = 0.0;
    // Type 1 gives the crossfade as a time and type 2 as a note length, turned from clocks into
    // ticks. Any other type leaves it at 0, a hard switch.
    switch (getCrossfadeType())
    {
        case 1: m = mod (current.getCrossfadeTime(), voices, lane); break;
        case 2: m = getNoteClocks (mod (current.getCrossfadeNote(), voices, lane)) / d * mod (current.getCrossfadeNoteMultiplier(), voices, lane); break;
        default: break;
    }
    m *= e;

    // Half of a crossfade lies on each side of the boundary, so it may span at most twice the
    // shorter step, less 12 ticks. Steps of 100 and 40 ticks allow 68.
    const auto limit = std::max (2.0 * std::min (g, h) - 12.0, 0.0);
    if (o > limit)
        o = static_cast<std::int32_t> (limit);
    t.carriedCrossfade = o;

    // The outgoing crossfade gets no more than the two steps leave after the incoming one.
    const auto crossfade = std::min (std::max (g + h - o, 0.0), m);
    t.nextCrossfade = static_cast<std::int32_t> (crossfade);

    if (o != 0)
    {
        t.crossfadeActive = 1;
        t.crossfadeRemaining = o;
    }
    else
    {
        t.fadeOutGain = 0.0f;
        t.fadeInGain = 1.0f;
    }

    if (getMode() == time)
    {
        // The nominal boundary sits in the middle of a crossfade: 100 ticks with 20 carried in and
        // 40 going out count down from 90. Adding to the old remainder carries the last step's
        // overshoot over instead of letting it build up as drift.
        t.remaining += std::max ((o - crossfade) * 0.5 + g + skipped, 0.0);
        t.total = t.remaining;
        // The fade may not outlast the step it belongs to.
        if (t.crossfadeRemaining > t.remaining)
            t.crossfadeRemaining = static_cast<std::int32_t> (t.remaining);
    }
    else
    {
        // Here the count is in clocks, so d converts the crossfade ticks. Skipped stays outside
        // the speed factor because lookAhead has already applied it.
        t.remaining += std::max (((o - t.nextCrossfade) * d * 0.5 + f + tt) * e + skipped, 0.0);
        t.total = t.remaining;
        if (t.crossfadeRemaining * d > t.remaining)
            t.crossfadeRemaining = static_cast<std::int32_t> (t.remaining / d);
    }

    t.stepFadeOutShape = static_cast<float> (current.getFadeOutShape().getStoredInt()) * 0.01f;
    t.stepFadeInShape = static_cast<float> (current.getFadeInShape().getStoredInt()) * 0.01f;
}

// Fits the step to a 12-clock grid counted from the predecessor's reference. The step either
// starts at once and gives up the time it is late, or waits for the next grid point. Runs after
// setStepTiming, whose remaining and total it corrects.
void TimingLane::alignToPredecessor (const SoundingVoiceVector*, std::int32_t, RhythmicStepGeneratorSubRateParams& params)
{
    auto& t = params.timing;
    const auto& predecessor = *params.predecessor;
    const auto reference = static_cast<double> (predecessor.timing.referenceClock) + predecessor.timing.referenceFraction;
    const auto q = static_cast<std::int64_t> (std::llround ((t.stepStartClock - reference) * 4294967296.0));
    // The double modulo keeps the phase from 0 to 11 even when the step starts before the
    // reference: -1 becomes 11.
    const auto whole = static_cast<std::int32_t> (((q >> 32) % 12 + 12) % 12);
    const auto fraction = static_cast<double> (q & 0xffffffffLL) * fixedToClocks;
    const auto w = 12.0 - (whole + fraction);

    // The master countdown is taken over from the predecessor instead of beginning afresh.
    t.masterRemaining = predecessor.timing.masterRemaining;
    t.masterTotal = predecessor.timing.masterTotal;

    // At 15.5 clocks past the reference the phase is 3.5 and w is 8.5, so a longer step starts now
    // and loses 3.5 clocks. At a phase of 9, w is 3 and the step waits 3 clocks, which are added
    // to its length.
    if (w > 6.0 && w < t.remaining)
    {
        t.syncWait = 0.0;
        t.remaining -= 12.0 - w;
        t.total -= 12.0 - w;
    }
    else
    {
        t.syncWait = w;
        t.remaining += w;
        t.total += w;
        if (generator != nullptr)
            generator->resetSampleVoices (params);
    }
}

// Loads a step in a fixed order: the speed factor first, as lookAhead scales by it, then swing,
// then timing, then alignment, each working on what the one before it stored. A missing step
// returns early and leaves the old countdown in place, though the change counter has already
// moved.
void TimingLane::beginStep (std::int32_t step, const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params,
                            bool align)
{
    auto& t = params.timing;
    ++params.stepChangeCounter;

    auto* current = stepList.getStep (step);
    if (current == nullptr)
        return;

    t.reportedStep = step;
    const auto e = getSpeedFactor (voices, lane);
    double skipped = 0.0;
    auto* next = stepList.getStep (lookAhead (voices, lane, params, e, skipped));
    if (next == nullptr)
        return;

    if (getMode() != time)
    {
        t.stepStartClock = static_cast<double> (params.getSync().position) * fixedToClocks;
        applySwing (*current, voices, lane, params, skipped);
    }

    setStepTiming (*current, *next, voices, lane, params, e, skipped);

    if (getMode() != time && align && params.predecessor != nullptr)
        alignToPredecessor (voices, lane, params);

    // Remembers the stored durations of the step at the record's position, the same one
    // refreshCurrentStep looks up. Caching the played step instead could make the next tick take
    // the difference for an edit.
    if (auto* positioned = stepList.getStep (params.getRecord (RhythmicStepGeneratorSubRateParams::timingSlot).step))
    {
        t.cachedDuration = getMode() != time ? positioned->getDurationNote().getStoredInt() : positioned->getDurationTime().getStoredInt();
        t.cachedMultiplier = positioned->getDurationNoteMultiplier().getStoredInt();
    }
}

//==============================================================================
void TimingLane::refreshCurrentStep (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params)
{
    auto& t = params.timing;
    auto* step = stepList.getStep (params.getRecord (RhythmicStepGeneratorSubRateParams::timingSlot).step);
    if (step == nullptr)
        return;

    const auto duration = getMode() != time ? step->getDurationNote().getStoredInt() : step->getDurationTime().getStoredInt();
    const auto multiplier = step->getDurationNoteMultiplier().getStoredInt();
    // Stored values are compared, not modulated ones, so only an edit or a changed position gets
    // past here, not a moving modulation source.
    if (duration == t.cachedDuration && multiplier == t.cachedMultiplier)
        return;

    // An edited step starts its countdown over at the new length; the time already played is not
    // deducted.
    t.remaining = stepLength (*step, voices, lane);
    t.gateLength = t.remainingGate = getPulseWidth (voices, lane, params) * static_cast<float> (t.remaining) * 0.01f;
    t.cachedDuration = duration;
    t.cachedMultiplier = multiplier;
}

// A gate holds while the note is down. After release it still holds if the sequence would stay on
// the same step anyway.
bool TimingLane::gateHolds (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params)
{
    auto& record = params.getRecord (RhythmicStepGeneratorSubRateParams::timingSlot);
    if (generator == nullptr || ! generator->isNoteReleased (voices, lane, params))
        return true;
    return sequenceControl.peekNextStep (record.step, voices, lane, params, nullptr, record) == record.step;
}

// Moves the gate and fades on by one tick. Returns false while a gate step is held past its gated
// part, which tells tick to leave the step's progress where it is.
bool TimingLane::continueStep (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params, double d)
{
    auto& t = params.timing;
    const bool tempoMode = getMode() != time;

    if (t.gateProgress < 1.0f)
    {
        t.remainingGate -= static_cast<float> (d);

        if (t.remainingGate > 0.0f)
        {
            const auto position = static_cast<double> (params.getSync().position) * fixedToClocks;
            // In tempo mode progress starts only once the clock is measurably past the step's
            // start. With a gate of 20 and 5 left it is 0.75.
            if (! tempoMode || t.stepStartClock < position - 1.0 / 48000.0)
                t.gateProgress = t.gateLength > 0.0f ? 1.0f - t.remainingGate / t.gateLength : 1.0f;
        }
        else if (isStepOfType (t.reportedStep, TimingStepType::gate) && gateHolds (voices, lane, params))
        {
            // Time mode pins the count at 0 while held; tempo mode lets it run on below zero.
            if (! tempoMode)
                t.remainingGate = 0.0f;
            return false;
        }
        else
        {
            t.gateProgress = 1.0f;
            // A width of 100 lets the gate last to the step's end, so there is no early release to
            // announce or fade.
            if (getPulseWidth (voices, lane, params) < 100.0f)
            {
                if (generator != nullptr)
                    generator->dispatchGateEnded (voices, lane, params);
                t.fadeOutGain *= 0.67f;
                t.crossfadeActive = 0;
                t.releaseLevel = 0.67f;
                t.fadeInGain *= 0.67f;
            }
        }
    }

    // Also runs in the call that ended the gate: full gain drops to about 0.22 (0.67 times 0.33)
    // there and to 0 in the next call, a short ramp instead of a hard cut.
    if (t.gateProgress >= 1.0f && t.releaseLevel > 0.0f)
    {
        t.releaseLevel = std::max (t.releaseLevel - 0.34f, 0.0f);
        t.fadeOutGain *= t.releaseLevel;
        t.fadeInGain *= t.releaseLevel;
    }

    if (t.crossfadeActive != 0)
    {
        const auto clocksPerTick = params.getSync().rate;
        // A note-based crossfade follows tempo changes: 40 ticks left at 0.5 clocks per tick
        // become 20 when the rate rises to 1.
        if (getCrossfadeType() == 2 && clocksPerTick > 0.0)
        {
            t.crossfadeRemaining = static_cast<std::int32_t> (t.crossfadeRemaining * t.startClocksPerTick / clocksPerTick);
            t.startClocksPerTick = clocksPerTick;
        }

        --t.crossfadeRemaining;

        // The ratio r falls from 1 towards 0. Shape 0 fades linearly and shape 1 with the square,
        // so halfway the gain is 0.5 or 0.25. Testing carriedCrossfade keeps the division away
        // from zero.
        if (t.crossfadeRemaining > 1 && t.carriedCrossfade > 0)
        {
            const auto r = static_cast<float> (t.crossfadeRemaining) / static_cast<float> (t.carriedCrossfade);
            // An outgoing gain already at 0 stays there, so a silent step isn't brought back by
            // the fade curve.
            if (t.fadeOutGain > 0.0f)
            {
                const auto a = t.runningFadeOutShape;
                t.fadeOutGain = (a * r + 1.0f - a) * r;
            }
            const auto b = t.runningFadeInShape;
            t.fadeInGain = (b * (1.0f - r) + 1.0f - b) * (1.0f - r);
        }
        else
        {
            t.crossfadeActive = 0;
            t.fadeOutGain = 0.0f;
            t.fadeInGain = 1.0f;
        }
    }
    return true;
}

void TimingLane::tick (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params)
{
    // Advances the lane by one tick. The order matters: alignment wait, deleted steps, edits and
    // the master length are settled before the step's own countdown, and only a countdown that has
    // run out reaches the step change at the end.
    const auto count = stepList.getNumChildren();
    if (count == 0 || params.running == 0)
        return;

    auto& t = params.timing;
    auto& record = params.getRecord (RhythmicStepGeneratorSubRateParams::timingSlot);
    const auto& sync = params.getSync();
    const bool tempoMode = getMode() != time;
    // Time mode counts one per call; tempo mode counts the clocks passed since the last one, so
    // steps follow tempo changes.
    const double d = tempoMode ? static_cast<double> (sync.delta) * fixedToClocks : 1.0;
    bool waiting = false;

    if (tempoMode)
    {
        if (t.syncWait > 0.0)
        {
            t.syncWait -= d;
            waiting = t.syncWait > 0.0;
            if (! waiting)
                t.fadeInGain = 1.0f;
        }
        const auto position = static_cast<double> (sync.position) * fixedToClocks;
        // If the position jumps back, the start follows it, or gate progress would stall until the
        // clock caught up again.
        t.stepStartClock = std::min (t.stepStartClock, position);
    }

    if (record.step >= count)
    {
        // Steps were deleted under the voice: go on from the last one instead of standing still.
        record.step = count - 1;
        beginStep (sequenceControl.mapRandomOrder (record.step, voices, lane, params, &record.randomRow), voices, lane, params, false);
        return;
    }

    refreshCurrentStep (voices, lane, params);

    const bool master = usesMaster();
    t.masterRemaining -= d;
    bool masterEndsNow = false;

    // The generator needs no null test here, as usesMaster is false without one.
    if (master)
    {
        if (! tempoMode && t.masterRemaining <= 0.0)
        {
            generator->onMasterLoopEnd (voices, lane, params);
        }
        else if (tempoMode && t.masterRemaining <= 0.017)
        {
            // Tempo mode leaves the step countdown alone in this call, while time mode above goes
            // on with it.
            generator->onMasterLoopEnd (voices, lane, params);
            return;
        }
        // Less than one tick of the master is left. In tempo mode the current step is then
        // stretched to that end, so no new step begins just before the loop does.
        masterEndsNow = t.masterRemaining < d;
    }

    t.remaining -= d;

    if (t.remaining > 0.0 || (tempoMode && master && masterEndsNow))
    {
        // A held gate keeps the step's progress where the gated part ended.
        if (continueStep (voices, lane, params, d))
        {
            t.stepProgress = t.total > 0.0 ? static_cast<float> (1.0 - t.remaining / t.total) : 1.0f;
            // A rest mutes only the incoming side; the previous step may still fade out over it.
            if (isOutputStepRest (params))
                t.fadeInGain = 0.0f;
        }
        // Comes after continueStep, which may have raised the gains, so the lane stays silent
        // until the alignment wait is over.
        if (waiting)
            t.fadeInGain = t.fadeOutGain = 0.0f;
        return;
    }

    // A held gate outlasts its step. Tempo mode adds another full length and so keeps to the beat;
    // time mode stays at 0 and checks again in each call, so it moves on as soon as the gate lets
    // go.
    if (isStepOfType (t.reportedStep, TimingStepType::gate) && gateHolds (voices, lane, params))
    {
        if (tempoMode)
            t.remaining += t.total;
        else
            t.remaining = 0.0;
        return;
    }

    // The sequence has ended: the outgoing side is cut and the incoming one falls from 1 to 0 in
    // three calls, by 0.34 each.
    if (record.running == 0)
    {
        t.fadeOutGain = 0.0f;
        t.fadeInGain = std::max (t.fadeInGain - 0.34f, 0.0f);
        return;
    }

    std::int32_t next = 0;
    // A solo index of -1 means none. Otherwise the record is pinned to the solo step, which then
    // follows itself without advancing or random order.
    if (sequenceControl.getSoloStepIndexParameter().getStoredInt() != -1)
        next = record.step = sequenceControl.getSoloStep();
    else
        next = sequenceControl.advanceStep (voices, lane, params, record, &record.randomRow);

    if (generator != nullptr)
    {
        bool flag = false;
        generator->advanceMasterSequence (voices, lane, params, flag);
    }

    beginStep (next, voices, lane, params, false);

    if (generator != nullptr)
        generator->advanceValueLanes (voices, lane, params);

    resetGate (voices, lane, params);
}
} // namespace Corvane
