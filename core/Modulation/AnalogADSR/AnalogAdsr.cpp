/*
 * Runs a delay, attack, hold, decay and release envelope for four voice lanes at once, as RC-like
 * curves computed in vectors. Voice events and trigger crossings only set gates, stages and timers
 * in the parameter block; process then reads the parameters it needs, moves each lane's value one
 * step towards its stage's target and chooses the next stage. The block carries all state between
 * steps, so a lane must pass through startLane before it is processed. The remaining code sets up
 * the parameters and converts them to and from protobuf messages.
 */
#include "Modulation/AnalogADSR/AnalogAdsr.h"

#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/Modulation/ParameterDescriptorEGBipolarLevel.h"
#include "Catalogue/Modulation/ParameterDescriptorEGCurveTenths.h"
#include "Catalogue/Modulation/ParameterDescriptorEGLevelBase.h"
#include "Catalogue/Modulation/ParameterDescriptorEGUnipolarExtendedLevel.h"
#include "Catalogue/ModulatorDescriptors.h"
#include "Catalogue/Sequencing/MultiplicativelyModulatedTimeParameterDescriptor.h"
#include "Modulation/LFO/LfoVoiceSpread.h"
#include "Modulation/LaneVectors.h"
#include "Modulation/ModulatorParameterLanes.h"
#include "Modulation/ModulatorStorageTables.h"
#include "Parameter/Descriptors/BoolParameterDescriptor.h"
#include "Parameter/Descriptors/FixedStringListParameterDescriptor.h"
#include "Parameter/Descriptors/ModulationIntensityParameterDescriptor.h"
#include "SubRate/Components/Modulator/Modulator.pb.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>


namespace Corvane
{
// createSubRateParams constructs the block in storage handed to it, so a new field must still fit
// the common limit.
static_assert (sizeof (AnalogAdsrSubRateParams) <= ModulatorBaseSubRateParams::maxBlockSize);

namespace
{
using Lanes = ModulatorBaseSubRateParams::FloatLanes;
using namespace LaneVectors;
constexpr Lanes unity { 1.0f, 1.0f, 1.0f, 1.0f };
// One process step stands for 1/750 s, about 1.33 ms; delays and holds shorter than half of that
// count as none.
constexpr double stepSeconds = 1.0 / 750.0;
constexpr double stepsPerSecond = 750.0;

// The vector comparison gives all bits set in lanes that match and 0 elsewhere, so results combine
// with &, | and ~.
inline I4 in (const I4& stages, AnalogAdsrSubRateParams::Stage stage) noexcept { return stages == static_cast<std::int32_t> (stage); }

// The overshoot coefficient c by curve amount in tenths. For entries 1 to 99, c / (1 + c) equals
// 2^-amount: amount 1.0 gives c = 1, and 3.0 gives 1/7. A large c bends the curve little, a small
// one strongly.
const std::array<double, 102>& coefficients()
{
    static const auto table = []
    {
        std::array<double, 102> c {};
        // The formula divides by zero at amount 0, so a large finite value makes that curve almost
        // straight.
        c[0] = 40.0;
        for (std::size_t i = 1; i < 100; ++i)
            c[i] = 1.0 / (std::exp2 (static_cast<double> (i) / 10.0) - 1.0);
        // Entries 100 and 101 stay 0. The last one exists so that interpolation at amount 10 can
        // read its upper neighbour.
        return c;
    }();
    return table;
}

// A stage's curve: its coefficient (the curve amount's, not below the stage's floor) and
// log2 (c / (1 + c)), remembered per thread by curve amount and floor: the vectors of one patch
// tick on different synthesis threads, and a stage's curve seldom changes.
struct Curve
{
    double coefficient = 0.0;
    double log = 0.0;
};

// A direct-mapped cache: the hash picks one of 64 entries and a different curve with the same
// index overwrites it. Being thread-local, it needs no lock.
inline Curve curveOf (float amount, bool sustains) noexcept
{
    struct Entry
    {
        std::uint64_t key = 0;
        Curve curve;
    };
    thread_local std::array<Entry, 64> cache {};
    std::uint32_t bits;
    std::memcpy (&bits, &amount, sizeof bits);
    // The lowest bit is always set, so a key is never 0 and an empty entry cannot match. The bit
    // above it keeps the two floors apart.
    const auto key = (std::uint64_t { bits } << 2) | (sustains ? 2u : 0u) | 1u;
    auto& entry = cache[((bits ^ (sustains ? 0x55555555u : 0u)) * 0x9E3779B1u) >> 26];
    if (entry.key != key)
    {
        // With c = 0 a value only creeps towards its target. That suits a decay that stays at its
        // sustain, but the other stages must land to go on, so they get at least 0.001.
        const double c = std::max (AnalogAdsr::curveCoefficient (amount), sustains ? 0.0 : 0.001);
        entry.key = key;
        // The logarithm sets how far a stage gets in its time, and its floor of 0.01 keeps it
        // finite at c = 0. From c = 0.01 up, a full-scale move lands on time. At c = 0.001 it is
        // still about 0.9% short then and lands after about 1.5 times the stage's time.
        entry.curve = { c, std::log2 (std::max (0.01, c) / (1.0 + c)) };
    }
    return entry.curve;
}

// The voice spread of the analog envelope's times: evenly spread over 0.03 +/- 0.639 (mean 0.03,
// root mean square 0.37), in the order of the LFO's permutation.
const std::array<float, 256>& spreadValues()
{
    static const auto table = []
    {
        std::array<float, 256> t {};
        const auto& p = LfoVoiceSpread::permutation();
        // A permutation fills each entry once. The values run from about -0.607 to 0.667, so a
        // variation amount of 1, scaled by the 0.4 used below, stretches times by factors of about
        // 0.76 to 1.27.
        for (std::size_t i = 0; i < t.size(); ++i)
            t[p[255 - i]] = 0.03f + static_cast<float> ((static_cast<double> (i) + 0.5) / 256.0 * 2.0 - 1.0) * 0.639f;
        return t;
    }();
    return table;
}

// The parameter's modulated value in its own units (percent, tenths): its value without routings,
// else the modulated image scaled back.
[[gnu::noinline]] Lanes routedOwnUnits (const IntParameter& parameter, const ModulationSourceData& voices)
{
    const auto* intensity = dynamic_cast<const ModulationIntensityParameterDescriptor*> (
        parameter.getParameterDescriptor()->getModulationIntensityDescriptor());
    // Without a modulation intensity descriptor the magnitude is 0, and so is every lane.
    const auto magnitude = intensity != nullptr ? static_cast<float> (intensity->getMagnitude()) : 0.0f;
    auto lanes = parameter.getModulatedFloatValues (voices, unity);
    for (auto& lane : lanes)
        lane *= magnitude;
    return lanes;
}

// Read as vectors: a parameter without routings is one value in every lane, built in registers.
inline F4 ownUnits (const IntParameter& parameter, const ModulationSourceData& voices)
{
    if (parameter.getNumChildren() != 0)
        return loadF4 (routedOwnUnits (parameter, voices));
    // The qualified call is bound at compile time, which spares a virtual call in each step.
    return F4 {} + static_cast<float> (parameter.IntParameter::getStoredInt());
}

// Time parameter in ms, modulated, in seconds.
[[gnu::noinline]] Lanes routedSeconds (const IntParameter& parameter, const ModulationSourceData& voices)
{
    // The cast is unchecked: a parameter passed here must carry a descriptor of this type.
    const auto* descriptor = static_cast<const MultiplicativelyModulatedTimeParameterDescriptor*> (parameter.getParameterDescriptor());
    auto times = descriptor->getModulatedTimes (parameter.IntParameter::getStoredInt(), parameter.sumModulationAmounts (voices));
    for (auto& t : times)
        t *= 0.001f;
    return times;
}

inline F4 seconds (const IntParameter& parameter, const ModulationSourceData& voices)
{
    // Children of a parameter are its routings; only with some of them is the slower path per lane
    // needed.
    if (parameter.getNumChildren() != 0)
        return loadF4 (routedSeconds (parameter, voices));
    return F4 {} + static_cast<float> (parameter.IntParameter::getStoredInt()) * 0.001f;
}

// Removes every routing of the parameter; deleteChildren is not called when there are none.
void clearRoutings (ParameterBase& parameter)
{
    if (parameter.getNumChildren() > 0)
        parameter.deleteChildren (0, parameter.getNumChildren(), ChangeType::direct);
}

// The attack curve of each preset (the decay and release are 10.0 except "Linear").
constexpr float presetAttack[9] { 0.0f, 1.3f, 10.0f, 1.2f, 3.0f, 10.0f, 1.2f, 2.2f, 0.0f };
// Preset 0 takes the curve amounts from the three curve parameters; the others use fixed amounts
// and ignore them.
constexpr std::int32_t customPreset = 0;
// This preset's attack amount depends on the level range: 1.8 for unipolar levels, else the
// table's 1.2.
constexpr std::int32_t plennPreset = 6;
constexpr std::int32_t linearPreset = 8;
} // namespace

// Both lookup tables are built here at the latest, so the first step does not have to compute
// them. The level descriptor follows the unipolar flag, which stays decisive later for the release
// target and the messages.
AnalogAdsr::AnalogAdsr (ModulationContext* context, bool triggerAtNoteOnChild, const char* name, bool unipolar)
    : StorableServerObject (name, 1, context, triggerAtNoteOnChild), unipolarLevels (unipolar)
{
    (void) coefficients();
    (void) spreadValues();
    auto* levels = unipolar ? static_cast<ParameterDescriptor*> (&ModulatorDescriptors::egLevelUnipolarExtended())
                            : static_cast<ParameterDescriptor*> (&ModulatorDescriptors::egLevelBipolar());
    auto* fromZero = &ModulatorDescriptors::analogAdsrTimeFromZero();
    auto* times = &ModulatorDescriptors::analogAdsrTime();
    auto* curves = &ModulatorDescriptors::egCurveTenths();
    addParameter (preset, "Preset", &ModulatorDescriptors::egPreset(), Value::makeInt (0), 1);
    addParameter (loop, "Loop", &GenericDescriptors::boolModulatable(), Value::makeInt (0), 1);
    addParameter (startFrom, "Start From", &ModulatorDescriptors::egStartFrom(), Value::makeInt (1), 1);
    addParameter (delayTime, "Delay Time", fromZero, Value::makeInt (0), 1);
    addParameter (attackTime, "Attack Time", times, Value::makeInt (1), 1);
    addParameter (holdTime, "Hold Time", fromZero, Value::makeInt (0), 1);
    addParameter (decayTime, "Decay Time", times, Value::makeInt (1), 1);
    addParameter (sustainLevel, "Sustain Level", levels, Value::makeInt (100), 1);
    addParameter (releaseTime, "Release Time", times, Value::makeInt (1), 1);
    // A unipolar envelope initialises its release level without adding it as a parameter. It is
    // then neither read while processing nor written to or read from messages, and the release
    // runs to 0.
    if (unipolar)
        releaseLevel.initialise ("Release Level", levels, Value::makeInt (0), 1);
    else
        addParameter (releaseLevel, "Release Level", levels, Value::makeInt (0), 1);
    addParameter (attackCurve, "Attack Curve", curves, Value::makeInt (30), 1);
    addParameter (decayCurve, "Decay Curve", curves, Value::makeInt (100), 1);
    addParameter (releaseCurve, "Release Curve", curves, Value::makeInt (100), 1);
    addParameter (attackOvershoot, "Attack Overshoot", &ModulatorDescriptors::analogAdsrAttackOvershoot(), Value::makeInt (0), 1);
    // The default preset is the custom one, so the curve parameters start enabled.
    updateCurveEnablement();
}

ModulatorBaseSubRateParams* AnalogAdsr::createSubRateParams (void* storage) { return ModulatorBaseSubRateParams::createIn<AnalogAdsrSubRateParams> (storage); }
const char* AnalogAdsr::getModulatorTypeName() const { return "Analog ADSR"; }
std::int32_t AnalogAdsr::getKind() const { return 1; }
std::int32_t AnalogAdsr::getFixedCost() const { return 1000; }
// Lets a crossing of the trigger source start a lane in process even when its voice's gate is
// already 0.
bool AnalogAdsr::startsWithoutGate() const { return true; }

// Interpolates linearly between table entries. Amount 3.05 becomes index 30.5, halfway between
// 0.1429 and 0.1320, so about 0.137. Amounts outside 0 to 10 are clamped, which also keeps the
// index within the table.
double AnalogAdsr::curveCoefficient (double amount) noexcept
{
    const auto& c = coefficients();
    const double x = std::clamp (amount, 0.0, 10.0) * 10.0;
    const auto i = static_cast<std::size_t> (x);
    return c[i] + (c[i + 1] - c[i]) * (x - static_cast<double> (i));
}

// A trigger without the note-on choice counts as triggering at note-on.
bool AnalogAdsr::triggersAtNoteOn() const
{
    auto& trigger = getTrigger();
    return ! trigger.hasTriggerAtNoteOn() || trigger.getTriggerAtNoteOnParameter().getStoredValue();
}

// Either factor at 0 switches the spread of all times off for the whole vector.
float AnalogAdsr::variationAmount (const ModulationSourceData& data)
{
    const auto variation = data.getVoiceVariation();
    return variation.master * variation.envelope;
}

// `curve` is 0 for the attack, 1 for the decay and 2 for the release. The custom amounts are
// stored in tenths, so a stored 30 gives 3.0.
F4 AnalogAdsr::curveAmount (std::size_t curve, const ModulationSourceData& voices) const
{
    // Clamped because the value indexes the nine-entry preset table.
    const auto p = std::clamp (preset.IntParameter::getStoredInt(), 0, 8);
    if (p == customPreset)
    {
        const IntParameter* parameters[3] { &attackCurve, &decayCurve, &releaseCurve };
        return ownUnits (*parameters[curve], voices) * 0.1f;
    }
    const float attack = p == plennPreset && unipolarLevels ? 1.8f : presetAttack[p];
    // Outside the linear preset only the attack amount varies; decay and release stay at 10.
    const float amount = curve == 0 ? attack : p == linearPreset ? 0.0f : 10.0f;
    return F4 {} + amount;
}

//==============================================================================
void AnalogAdsr::startEnvelope (const ModulationSourceData& data, AnalogAdsrSubRateParams& block, std::int32_t lane, bool retrigger)
{
    // Starts the envelope at once or arms its delay. An armed delay leaves the stage alone, so a
    // retriggered lane goes on with its old stage until process sees the timer run out. The value
    // is never reset here, which lets an attack continue from the current level.
    const auto i = static_cast<std::size_t> (lane & 3);
    const ModulationSourceData& voices = data;
    block.triggeredLanes[i] = allOnes;
    const double delay = seconds (delayTime, voices)[i] * (1.0 + 0.4 * variationAmount (data) * block.delaySpread[i]);
    if (delay < stepSeconds / 2.0)
    {
        block.delayTimer[i] = 0.0f;
        // Start From 0 first takes the value down to 0, but only on a retrigger and only if it is
        // not there already; otherwise the attack begins directly.
        const bool fromZero = startFrom.getModulatedIntValues (voices)[i] == 0;
        block.stage[i] = retrigger && fromZero && block.value[i] != 0.0 ? Stage::toZero : Stage::attack;
    }
    else
        block.delayTimer[i] = 1.0f;
}

bool AnalogAdsr::triggerLane (const ModulationSourceData& data, AnalogAdsrSubRateParams& block, std::int32_t lane, bool retrigger)
{
    const auto i = static_cast<std::size_t> (lane & 3);
    startEnvelope (data, block, lane, retrigger);
    // Shows the current level before the next step runs. The value may lie above 1 during an
    // attack overshoot, but the output is capped.
    block.outputs[0].value[i] = static_cast<float> (std::min (block.value[i], 1.0));
    block.outputs[0].companion[i] = 0.0f;
    return true;
}

bool AnalogAdsr::startLane (const ModulationSourceData& data, ModulatorBaseSubRateParams& base, std::int32_t lane)
{
    // Clears everything a former voice left in the lane, lets the trigger set up its own state and
    // only then tests the condition. The gate and the remembered modes come last. The result tells
    // whether the envelope started.
    auto& block = static_cast<AnalogAdsrSubRateParams&> (base);
    const auto i = static_cast<std::size_t> (lane & 3);
    block.activeLanes[i] = allOnes;
    for (auto& output : block.outputs)
        output.value[i] = output.companion[i] = 0.0f;
    block.triggeredLanes[i] = 0;
    block.lastTriggerValue[i] = 0.0f;
    block.lastGateFlags[i] = 0;
    block.releasedAtStart[i] = block.lastAtNoteOn[i] = block.lastLoop[i] = block.gate[i] = block.stage[i] = 0;
    block.delayTimer[i] = block.holdTimer[i] = 0.0f;
    block.value[i] = 0.0;
    // Real exponents are below 0, so 0 makes the first step with a positive stage time compute a
    // rate.
    block.rateExponent[i] = 0.0f;

    auto& trigger = getTrigger();
    trigger.initLane (data, block, lane);
    bool started = false;
    // A shared block starts without asking the trigger's condition.
    if (block.shared || trigger.isConditionMet (data, lane))
        started = triggerLane (data, block, lane, false);
    // Without a voice vector there are no note gates; process then derives the gate from the
    // trigger's crossings.
    if (data.getVoiceVector() != nullptr)
    {
        // A voice that is already released when it starts must not wait at its sustain. This flag
        // makes process run it through the decay into the release, whatever its gate says.
        block.releasedAtStart[i] = data.getReleasedLanes()[i] != 0 ? allOnes : 0;
        block.gate[i] = allOnes;
    }
    // Recording the present modes keeps the first step from taking them for a switch and starting
    // the envelope again.
    block.lastAtNoteOn[i] = triggersAtNoteOn() ? allOnes : 0;
    block.lastLoop[i] = loop.getModulatedIntValues (data)[i] != 0 ? allOnes : 0;
    return started;
}

void AnalogAdsr::retriggerVoice (const Voice& voice, ModulatorBaseSubRateParams& base, bool legato)
{
    // A legato note only raises the gate, so the envelope goes on where it is. Any other note
    // triggers again if the condition holds.
    auto& block = static_cast<AnalogAdsrSubRateParams&> (base);
    const auto lane = voice.getLane();
    const auto& data = voice.getVoiceVector();
    if (! legato)
    {
        // Cleared first, so that the flag tells whether this note started the envelope; the loop
        // restart in process depends on it.
        block.triggeredLanes[static_cast<std::size_t> (lane)] = 0;
        if (getTrigger().isConditionMet (data, lane))
            triggerLane (data, block, lane, true);
    }
    block.gate[static_cast<std::size_t> (lane)] = allOnes;
}

void AnalogAdsr::releaseVoice (const Voice& voice, ModulatorBaseSubRateParams& base)
{
    // Only the gate drops here. The next process step sees it and moves a sustaining lane to its
    // release.
    static_cast<AnalogAdsrSubRateParams&> (base).gate[static_cast<std::size_t> (voice.getLane())] = 0;
}

void AnalogAdsr::prepareVoice (const Voice& voice, ModulatorBaseSubRateParams& base, std::int32_t modulatorIndex)
{
    // Draws five spreads for the voice, one per time. The first hash mixes the voice's tag with
    // the modulator's index, the second adds the stage number, so the order of the rows decides
    // which draw each stage gets.
    auto& block = static_cast<AnalogAdsrSubRateParams&> (base);
    const auto& t = spreadValues();
    const auto h0 = LfoVoiceSpread::hash (voice.getPatchVoiceTag(), static_cast<std::uint8_t> (modulatorIndex));
    const auto i = static_cast<std::size_t> (voice.getLane());
    Lanes* rows[5] { &block.delaySpread, &block.attackSpread, &block.holdSpread, &block.decaySpread, &block.releaseSpread };
    for (std::uint8_t k = 0; k < 5; ++k)
        (*rows[k])[i] = t[LfoVoiceSpread::hash (h0, k)];
}

bool AnalogAdsr::restsAtSustain (AnalogAdsrSubRateParams& b, const I4& lanes, const I4& inDecay, const I4& noSustain,
                                 const ModulationSourceData& voices) const
{
    // A lane that decays towards a sustain it has reached stays exactly there whatever the
    // curve and time, so a step of such lanes reads neither. While the decay's time or curve has
    // routings the step still reads them, so that the kept rate follows them step by step.
    if (any (lanes & (~inDecay | noSustain | (loadF4 (b.delayTimer) != 0.0f) | (loadF4 (b.holdTimer) != 0.0f))))
        return false;
    // The decay curve's routings matter only in the custom preset; the others never read that
    // parameter.
    if (decayTime.getNumChildren() != 0 ||
        (preset.IntParameter::getStoredInt() == customPreset && decayCurve.getNumChildren() != 0))
        return false;
    const F4 sustain = ModulatorParameterLanes::imageVector (sustainLevel, voices);
    const D2 low = load<D2> (b.value), high = load<D2> (b.value, 2);
    // The exact comparison works because process clamps a landing value to the target itself.
    const I4 reached =
        narrow (reinterpret_cast<L2> (low == widen (sustain, 0)), reinterpret_cast<L2> (high == widen (sustain, 1)));
    if (any (lanes & ~reached))
        return false;
    // True is returned only after the outputs are written, so the caller can end its step. Every
    // false return comes before any write.
    auto& output = b.outputs[0];
    const D2 one = D2 {} + 1.0;
    store (output.value, pick (lanes, narrow (lesser (one, low), lesser (one, high)), loadF4 (output.value)));
    store (output.companion, pick (lanes, F4 {}, loadF4 (output.companion)));
    return true;
}

//==============================================================================
void AnalogAdsr::process (const ModulationSourceData& data, ModulatorBaseSubRateParams& base, const Mask& mask)
{
    // The order within a step matters: modes and gates give starts and releases, these change
    // stages, then parameters are read, values move, and only then timers and next stages follow
    // from the landed values.
    auto& b = static_cast<AnalogAdsrSubRateParams&> (base);
    const ModulationSourceData& voices = data;
    const bool channelData = data.getVoiceVector() == nullptr;
    auto& trigger = getTrigger();

    // The four lanes share their parameters, so they move as one vector; what only some lanes
    // need (starts, releases, timers, stage changes) runs per lane, and only when a lane needs it.
    const auto loopValue = loop.BoolParameter::getStoredInt();
    const I4 loops = loop.getNumChildren() == 0 ? I4 {} + loopValue : loadI4 (loop.getModulatedIntValues (voices));
    // With note-on triggering switched off, only the source starts the envelope.
    const bool sourceOnly = trigger.hasTriggerAtNoteOn() && ! trigger.getTriggerAtNoteOnParameter().getStoredValue();
    const bool atNoteOn = triggersAtNoteOn();

    const I4 lanes = loadI4 (mask) != 0;
    const I4 looping = loops != 0;
    const I4 releasedAtStart = loadI4 (b.releasedAtStart) != 0;
    // These lanes do not stop at the sustain level but pass on to the release once the decay lands
    // there.
    const I4 noSustain = looping | releasedAtStart | (sourceOnly ? allOnes : 0);
    I4 stage = loadI4 (b.stage);
    const I4 delayAtRest = loadF4 (b.delayTimer) == 0.0f;
    // A lane counts as resting only if no delay is running, so a release can still cancel a
    // pending start.
    const I4 idleReady = in (stage, Stage::idle) & delayAtRest;
    const I4 releaseReady = in (stage, Stage::release) & delayAtRest;

    const auto crossings =
        trigger.hasSource() ? trigger.detectCrossings (data, b, mask) : ModulatorTrigger::Crossings {};
    I4 gate = loadI4 (b.gate);
    I4 starts = loadI4 (crossings.triggers);
    I4 releases {};
    // The gate follows the crossings: a trigger opens it, a release closes it, and the release
    // wins if both fall in one step.
    if (channelData)
    {
        releases = loadI4 (crossings.releases);
        gate = (gate | (starts != 0)) & (releases == 0);
        store (b.gate, gate);
    }
    else if (! startsWithoutGate())
        starts &= gate != 0;

    // True when Loop has just been turned off or note-on triggering just been turned on. Held
    // lanes then start again, except those that were released from the beginning.
    const I4 modeSwitchedOn = ((loadI4 (b.lastLoop) != 0) & ~looping) | (loadI4 (b.lastAtNoteOn) == 0);
    const I4 held = lanes & (gate != 0);
    if (atNoteOn)
        starts |= held & ~releasedAtStart & modeSwitchedOn;
    // Lanes without sustain are left out because they reach their release by themselves, and lanes
    // already resting or releasing need no second one.
    releases |= lanes & ~noSustain & (gate == 0) & ~releaseReady & ~idleReady;
    store (b.lastAtNoteOn, I4 {} + (atNoteOn ? allOnes : 0));
    store (b.lastLoop, looping);

    // Each parameter is read only when a lane's stage or running timer uses it: most steps of a
    // held note need the decay's three and nothing else. Every read still comes before any lane
    // moves, so a routing from this envelope's own output sees the previous step in every lane.
    const bool releaseIsChild = ! unipolarLevels;
    // Stays 0 for unipolar levels, where no release level is read.
    F4 releaseTargets {};
    bool releaseTargetsRead = false;
    // The restart test and the release stage may both need the targets, so they are read at most
    // once per step.
    const auto readReleaseTargets = [&]
    {
        if (! releaseTargetsRead && releaseIsChild)
            releaseTargets = ModulatorParameterLanes::imageVector (releaseLevel, voices);
        releaseTargetsRead = true;
    };
    // A looping lane starts over when its release has landed, as long as it is held and was
    // triggered before.
    const I4 mayRestart = releaseReady & (loadI4 (b.triggeredLanes) != 0) & held & looping;
    if (any (mayRestart))
    {
        readReleaseTargets();
        // Compared in single precision, the type of the targets; a landed value converts back to
        // exactly its target.
        for (std::size_t i = 0; i < 4; ++i)
            if (mayRestart[i] != 0 && static_cast<float> (b.value[i]) == releaseTargets[i])
                starts[i] = allOnes;
    }

    if (any (starts))
        for (std::int32_t lane = 0; lane < 4; ++lane)
            if (starts[lane] != 0)
                startEnvelope (data, b, lane, true);
    // Runs after the starts, so a lane with both in one step ends up releasing, with its delay
    // cancelled.
    if (any (releases))
        for (std::size_t i = 0; i < 4; ++i)
            if (releases[i] != 0)
            {
                b.delayTimer[i] = 0.0f;
                b.stage[i] = Stage::release;
            }

    // Targets, coefficients and times of the stages and timers some lane runs.
    stage = loadI4 (b.stage);
    const I4 inToZero = lanes & in (stage, Stage::toZero);
    // Hold belongs to the attack here: its value stays at the attack's target, so it needs the
    // same parameters.
    const I4 inAttack = lanes & (in (stage, Stage::attack) | in (stage, Stage::hold));
    const I4 inDecay = lanes & in (stage, Stage::decay);
    const I4 inRelease = lanes & in (stage, Stage::release);
    const I4 delaying = lanes & (loadF4 (b.delayTimer) != 0.0f);
    // An attack may land in this very step and then needs the hold time at once, so its lanes are
    // included before any timer runs.
    const I4 holding = lanes & (in (stage, Stage::attack) | (loadF4 (b.holdTimer) != 0.0f));
    const bool anyAttack = any (inAttack), anyDecay = any (inDecay), anyRelease = any (inRelease);
    // Only a pure sustain step ends here; no timer or stage could move in it.
    if (anyDecay && restsAtSustain (b, lanes, inDecay, noSustain, voices))
        return;
    const bool timed = anyAttack || anyDecay || anyRelease || any (delaying | holding);
    const float variation = timed ? variationAmount (data) : 0.0f;
    F4 curves[3] {};
    F4 overshoot {}, sustain {}, attackSeconds {}, decaySeconds {}, releaseSeconds {}, delaySeconds {}, holdSeconds {};
    std::array<std::int32_t, 4> fromZero {};
    if (anyAttack)
    {
        curves[0] = curveAmount (0, voices);
        overshoot = ownUnits (attackOvershoot, voices);
        attackSeconds = seconds (attackTime, voices);
    }
    if (anyDecay)
    {
        curves[1] = curveAmount (1, voices);
        sustain = ModulatorParameterLanes::imageVector (sustainLevel, voices);
        decaySeconds = seconds (decayTime, voices);
    }
    // The way down to zero before a new attack uses the release's curve.
    if (anyRelease || any (inToZero))
        curves[2] = curveAmount (2, voices);
    if (anyRelease)
    {
        readReleaseTargets();
        releaseSeconds = seconds (releaseTime, voices);
    }
    if (any (delaying))
    {
        delaySeconds = seconds (delayTime, voices);
        fromZero = startFrom.getModulatedIntValues (voices);
    }
    if (any (holding))
        holdSeconds = seconds (holdTime, voices);

    // Per lane: the stage's target, curve amount and time (the time scaled by the voice's spread).
    F4 amount {};
    if (anyAttack)
        amount = pick (inAttack, curves[0], amount);
    if (anyDecay)
        amount = pick (inDecay, curves[1], amount);
    if (anyRelease || any (inToZero))
        amount = pick (inRelease | inToZero, curves[2], amount);
    // Only these lanes may use a coefficient of 0, since they need not land to go on.
    const I4 sustains = inDecay & ~noSustain;

    // The coefficient and its logarithm, once for each curve the lanes use (mostly one).
    D2 c[2], logC[2];
    {
        // Finds the first live lane as the reference for the others; with no live lane it stops at
        // lane 3.
        std::size_t first = 0;
        while (first < 3 && lanes[first] == 0)
            ++first;
        const auto curve0 = curveOf (amount[first], sustains[first] != 0);
        if (! any (lanes & ((amount != amount[first]) | (sustains != sustains[first]))))
        {
            c[0] = c[1] = D2 {} + curve0.coefficient;
            logC[0] = logC[1] = D2 {} + curve0.log;
        }
        else
        {
            // Lanes outside the mask keep 0 here, which does no harm because their new value is
            // thrown away below.
            std::array<double, 4> laneC {}, laneLog {};
            for (std::size_t i = 0; i < 4; ++i)
                if (lanes[i] != 0)
                {
                    const auto curve = curveOf (amount[i], sustains[i] != 0);
                    laneC[i] = curve.coefficient;
                    laneLog[i] = curve.log;
                }
            for (std::size_t h = 0; h < 2; ++h)
            {
                c[h] = load<D2> (laneC, 2 * h);
                logC[h] = load<D2> (laneLog, 2 * h);
            }
        }
    }

    // One RC step towards a point c beyond the target, never passing the target, two lanes at a
    // time. In double precision: a stage must land on its target after exactly its time in steps,
    // which single-precision approximations of k miss by a step. The factor is kept while the
    // stage's curve and time stay, so a tick seldom computes it.
    const double spread = 0.4 * variation;
    const D2 zero {}, one = zero + 1.0;
    // Idle here means that the live lanes do not share one stage, so targets and times are picked
    // per lane.
    const auto uniformStage = ! any (lanes & ~inDecay) ? Stage::decay : ! any (lanes & ~inAttack) ? Stage::attack : Stage::idle;
    D2 targets[2], exponents[2];
    L2 positives[2];
    for (int h = 0; h < 2; ++h)
    {
        // The voice's spread scales the time itself: with a variation of 1 and a spread of 0.5 the
        // time grows by 20%.
        const auto scaled = [&] (const F4& times, const Lanes& spreads) { return widen (times, h) * (1.0 + spread * widen (loadF4 (spreads), h)); };
        // Lanes outside the mask keep their value whatever their target and time, so where the
        // others share a stage its target and time serve all four.
        D2 target = zero, time = zero;
        if (uniformStage == Stage::decay)
        {
            target = widen (sustain, h);
            time = scaled (decaySeconds, b.decaySpread);
        }
        else if (uniformStage == Stage::attack)
        {
            // An overshoot of 20 percent makes the attack run to 1.2. The output stays at 1 from
            // the moment the value passes it.
            target = 1.0 + widen (overshoot, h) / 100.0;
            time = scaled (attackSeconds, b.attackSpread);
        }
        else
        {
            if (anyAttack)
            {
                const L2 attack = widen (inAttack, h);
                target = pick (attack, 1.0 + widen (overshoot, h) / 100.0, target);
                time = pick (attack, scaled (attackSeconds, b.attackSpread), time);
            }
            if (anyDecay)
            {
                const L2 decay = widen (inDecay, h);
                target = pick (decay, widen (sustain, h), target);
                time = pick (decay, scaled (decaySeconds, b.decaySpread), time);
            }
            if (anyRelease)
            {
                const L2 release = widen (inRelease, h);
                if (releaseIsChild)
                    target = pick (release, widen (releaseTargets, h), target);
                time = pick (release, scaled (releaseSeconds, b.releaseSpread), time);
            }
            // The target remains 0 for these lanes. The fixed 1 ms is shorter than a step, yet
            // with curve 10 a fall from 1 takes two steps, since the first leaves about 0.001.
            time = pick (widen (inToZero, h), zero + 0.001, time);
        }
        // A time of 0 or less makes the factor 0 further down, so the lane jumps to its target in
        // one step. Dividing by one instead only avoids a division by zero.
        const L2 positive = time > 0.0;
        // An attack with curve 3.0 and 0.1 s has the logarithm -3 over 75 steps, so -0.04 per step
        // and a factor of about 0.9727.
        exponents[h] = logC[h] / (stepsPerSecond * pick (positive, time, one));
        targets[h] = target;
        positives[h] = positive;
    }
    // The exponent serves as the key of the kept rate, compared in single precision; the rate
    // itself is computed from the double value.
    const F4 keys = narrow (exponents[0], exponents[1]);
    const I4 renewed = lanes & narrow (positives[0], positives[1]) & (keys != loadF4 (b.rateExponent));
    if (any (renewed))
        for (std::size_t i = 0; i < 4; ++i)
            if (renewed[i] != 0)
            {
                b.rateExponent[i] = keys[i];
                b.rate[i] = std::exp2 (exponents[i / 2][i % 2]);
            }

    const bool allLive = ! any (~lanes);
    D2 outputs[2];
    L2 landedHalves[2], atZeroHalves[2];
    for (int h = 0; h < 2; ++h)
    {
        const auto o = static_cast<std::size_t> (2 * h);
        const D2 target = targets[h];
        const D2 coefficient = c[h];
        const D2 old = load<D2> (b.value, o);
        const L2 rising = widen (reinterpret_cast<I4> (narrow (old, zero) < narrow (target, zero)), 0);
        // The aim lies beyond the target by c on the side the lane moves to. Without it the value
        // would approach the target ever more slowly and not reach it.
        const D2 aim = pick (rising, target + coefficient, target - coefficient);
        const D2 k = pick (positives[h], load<D2> (b.rate, o), zero);
        // In the example above, the first step from 0 to 1 gives 1.1429 - 1.1429 * 0.9727, about
        // 0.031.
        D2 next = aim + (old - aim) * k;
        // Clamping to the target stops the overshoot past it and makes the landed value exactly
        // equal to the target, which the comparisons below rely on.
        next = pick (rising, lesser (target, next), greater (target, next));
        // Keeps the value from moving away from its target.
        next = pick (rising, greater (old, next), lesser (old, next));
        if (! allLive)
            next = pick (widen (lanes, h), next, old);
        store (b.value, next, o);
        // Only the output is capped; the stored value keeps its overshoot so that the attack can
        // land.
        outputs[h] = lesser (one, next);
        landedHalves[h] = next == target;
        atZeroHalves[h] = next == 0.0;
    }
    auto& output = b.outputs[0];
    store (output.value, pick (lanes, narrow (outputs[0], outputs[1]), loadF4 (output.value)));
    store (output.companion, pick (lanes, F4 {}, loadF4 (output.companion)));

    // Delay and hold timers, then the next stage, in the lanes where either may move. A timer at
    // rest stays at 0 whatever its time.
    const I4 landed = narrow (landedHalves[0], landedHalves[1]);
    // Collects every lane with a running timer or a stage that may end now. A decay that sustains
    // is absent, as nothing but a start or release moves it on.
    const I4 moving = lanes
                    & (delaying | (loadF4 (b.holdTimer) != 0.0f) | (in (stage, Stage::attack) & landed)
                       | (in (stage, Stage::toZero) & narrow (atZeroHalves[0], atZeroHalves[1])) | (inDecay & noSustain & landed));
    if (! any (moving))
        return;
    for (std::size_t i = 0; i < 4; ++i)
    {
        if (moving[i] == 0)
            continue;
        const auto laneStage = stage[i];
        const float oldDelay = b.delayTimer[i];
        if (oldDelay != 0.0f)
        {
            const double delaySec = delaySeconds[i] * (1.0 + 0.4 * variation * b.delaySpread[i]);
            // Each step takes off its share of the present delay time: at 0.1 s about 0.0133, so
            // about 75 steps. A modulated time therefore changes only the remaining part, and a
            // time of 0 or less ends the delay at once.
            b.delayTimer[i] = delaySec > 0.0 ? static_cast<float> (std::max (oldDelay - stepSeconds / delaySec, 0.0)) : 0.0f;
        }
        const bool delayEnded = oldDelay > 0.0f && b.delayTimer[i] == 0.0f;
        const bool startsFromZero = fromZero[i] == 0;
        const bool toZero = delayEnded && startsFromZero;
        // The attack begins when the delay ends if it may start from the current value, or as soon
        // as the value is at 0 on the way down. A delay that ends with the value already at 0
        // skips that way.
        const bool toAttack = (delayEnded && ! startsFromZero) || ((laneStage == Stage::toZero || toZero) && b.value[i] == 0.0);
        const bool attackDone = laneStage == Stage::attack && landed[i] != 0;

        const float oldHold = b.holdTimer[i];
        if (attackDone || oldHold != 0.0f)
        {
            const double holdSec = holdSeconds[i] * (1.0 + 0.4 * variation * b.holdSpread[i]);
            // The step that lands the attack only arms the timer; counting down begins with the
            // next one. A hold shorter than half a step is skipped, so the decay follows directly.
            if (attackDone)
                b.holdTimer[i] = holdSec < stepSeconds / 2.0 ? 0.0f : 1.0f;
            else
                b.holdTimer[i] = holdSec > 0.0 ? static_cast<float> (std::max (oldHold - stepSeconds / holdSec, 0.0)) : 0.0f;
        }
        const bool holdDone = b.holdTimer[i] == 0.0f && (oldHold > 0.0f || attackDone);
        const bool toDecay = (laneStage == Stage::hold || attackDone) && holdDone;
        const bool toRelease = laneStage == Stage::decay && noSustain[i] != 0 && landed[i] != 0;

        // Several conditions can be true together, so the order decides. A finished attack without
        // hold meets both the decay and the hold case and must take the decay; a delay that ends
        // at 0 meets both the attack and the zero case and must take the attack.
        if (toRelease)
            b.stage[i] = Stage::release;
        else if (toDecay)
            b.stage[i] = Stage::decay;
        else if (attackDone)
            b.stage[i] = Stage::hold;
        else if (toAttack)
            b.stage[i] = Stage::attack;
        else if (toZero)
            b.stage[i] = Stage::toZero;
    }
}

//==============================================================================
void AnalogAdsr::updateCurveEnablement()
{
    // Editing the curves makes sense only where curveAmount reads them.
    const bool custom = preset.getStoredInt() == customPreset;
    attackCurve.setEnabled (custom);
    decayCurve.setEnabled (custom);
    releaseCurve.setEnabled (custom);
}

void AnalogAdsr::childValueChanged (Object* child, std::int32_t changeType)
{
    // The enabled states are updated before the base class handles the change.
    if (child == &preset)
        updateCurveEnablement();
    StorableServerObject::childValueChanged (child, changeType);
}

void AnalogAdsr::writeToMessage (ZubiProtocolMessage::ADSR& message)
{
    getTrigger().writeToMessage (*message.mutable_trigger());
    preset.writeToIntParameterMessage (*message.mutable_preset());
    loop.writeToBoolParameterMessage (*message.mutable_loop());
    startFrom.writeToIntParameterMessage (*message.mutable_start_from());
    delayTime.writeToFloatParameterMessage (*message.mutable_delay_time_secs());
    attackTime.writeToFloatParameterMessage (*message.mutable_attack_time_secs());
    holdTime.writeToFloatParameterMessage (*message.mutable_hold_time_secs());
    decayTime.writeToFloatParameterMessage (*message.mutable_decay_time_secs());
    sustainLevel.writeToFloatParameterMessage (*message.mutable_sustain_level_percent());
    releaseTime.writeToFloatParameterMessage (*message.mutable_release_time_secs());
    // The field is left out for unipolar levels, matching the constructor, where the release level
    // is not added.
    if (! unipolarLevels)
        releaseLevel.writeToFloatParameterMessage (*message.mutable_release_level_percent());
    attackCurve.writeToFloatParameterMessage (*message.mutable_attack_curve());
    decayCurve.writeToFloatParameterMessage (*message.mutable_decay_curve());
    releaseCurve.writeToFloatParameterMessage (*message.mutable_release_curve());
    attackOvershoot.writeToFloatParameterMessage (*message.mutable_attack_overshoot_percent());
}

void AnalogAdsr::readFromMessage (const ZubiProtocolMessage::ADSR& message)
{
    // Takes over every field in turn and ends by matching the curves' enabled state to the preset
    // read.
    getTrigger().readFromMessage (message.trigger());
    preset.readFromIntParameterMessage (message.preset());
    loop.readFromBoolParameterMessage (message.loop());
    delayTime.readFromFloatParameterMessage (message.delay_time_secs());
    attackTime.readFromFloatParameterMessage (message.attack_time_secs());
    holdTime.readFromFloatParameterMessage (message.hold_time_secs());
    decayTime.readFromFloatParameterMessage (message.decay_time_secs());
    sustainLevel.readFromFloatParameterMessage (message.sustain_level_percent());
    releaseTime.readFromFloatParameterMessage (message.release_time_secs());
    if (! unipolarLevels)
        releaseLevel.readFromFloatParameterMessage (message.release_level_percent());
    attackCurve.readFromFloatParameterMessage (message.attack_curve());
    decayCurve.readFromFloatParameterMessage (message.decay_curve());
    releaseCurve.readFromFloatParameterMessage (message.release_curve());
    attackOvershoot.readFromFloatParameterMessage (message.attack_overshoot_percent());
    // Protobuf returns the default instance for a submessage that is not set, so its address tells
    // a missing envelope from a stored one.
    if (&message != &ZubiProtocolMessage::ADSR::default_instance() && message.has_start_from())
        startFrom.readFromIntParameterMessage (message.start_from());
    else
    {
        // Envelopes stored before the choice existed continued from their current value.
        startFrom.setValue (Value::makeInt (1), ChangeType::direct);
        // Routings from before the read would otherwise go on modulating the reset choice.
        clearRoutings (startFrom);
    }
    updateCurveEnablement();
}

// The mutable accessor creates the submessage if it is not there yet.
void AnalogAdsr::writeToModulator (ZubiProtocolMessage::Modulator& message) { writeToMessage (*message.mutable_analog_adsr()); }

// If the modulator holds no such envelope, the accessor passes on the default instance, and Start
// From falls back to 1.
void AnalogAdsr::readFromModulator (const ZubiProtocolMessage::Modulator& message) { readFromMessage (message.analog_adsr()); }
} // namespace Corvane
