#include "Modulation/AnalogADSR/AnalogAdsr.h"

#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/Modulation/ParameterDescriptorEGBipolarLevel.h"
#include "Catalogue/Modulation/ParameterDescriptorEGCurveTenths.h"
#include "Catalogue/Modulation/ParameterDescriptorEGLevelBase.h"
#include "Catalogue/Modulation/ParameterDescriptorEGUnipolarExtendedLevel.h"
#include "Catalogue/ModulatorDescriptors.h"
#include "Catalogue/Sequencing/MultiplicativelyModulatedTimeParameterDescriptor.h"
#include "Modulation/LFO/LfoVoiceSpread.h"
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
static_assert (sizeof (AnalogAdsrSubRateParams) <= ModulatorBaseSubRateParams::maxBlockSize);

namespace
{
using Lanes = ModulatorBaseSubRateParams::FloatLanes;
constexpr Lanes unity { 1.0f, 1.0f, 1.0f, 1.0f };
constexpr double stepSeconds = 1.0 / 750.0;
constexpr double stepsPerSecond = 750.0;

const std::array<double, 102>& coefficients()
{
    static const auto table = []
    {
        std::array<double, 102> c {};
        c[0] = 40.0;
        for (std::size_t i = 1; i < 100; ++i)
            c[i] = 1.0 / (std::exp2 (static_cast<double> (i) / 10.0) - 1.0);
        return c;
    }();
    return table;
}

// log2 (c / (1 + c)) of a curve coefficient, remembered per thread: the vectors of one patch
// tick on different synthesis threads, and a stage's coefficient seldom changes.
double logOfCoefficient (double c) noexcept
{
    struct Entry
    {
        double coefficient = -1.0;
        double log = 0.0;
    };
    thread_local std::array<Entry, 64> cache {};
    std::uint64_t bits;
    std::memcpy (&bits, &c, sizeof bits);
    const auto folded = static_cast<std::uint32_t> (bits ^ (bits >> 32));
    auto& entry = cache[(folded * 0x9E3779B1u) >> 26];
    if (entry.coefficient != c)
    {
        entry.coefficient = c;
        entry.log = std::log2 (std::max (0.01, c) / (1.0 + c));
    }
    return entry.log;
}

// The voice spread of the analog envelope's times: evenly spread over 0.03 +/- 0.639 (mean 0.03,
// root mean square 0.37), in the order of the LFO's permutation.
const std::array<float, 256>& spreadValues()
{
    static const auto table = []
    {
        std::array<float, 256> t {};
        const auto& p = LfoVoiceSpread::permutation();
        for (std::size_t i = 0; i < t.size(); ++i)
            t[p[255 - i]] = 0.03f + static_cast<float> ((static_cast<double> (i) + 0.5) / 256.0 * 2.0 - 1.0) * 0.639f;
        return t;
    }();
    return table;
}

// The parameter's modulated value in its own units (percent, tenths): its value without routings,
// else the modulated image scaled back.
Lanes ownUnits (const IntParameter& parameter, const ModulationSourceData& voices)
{
    const auto stored = static_cast<float> (parameter.getStoredInt());
    if (parameter.getNumChildren() == 0)
        return { stored, stored, stored, stored };
    const auto* intensity = dynamic_cast<const ModulationIntensityParameterDescriptor*> (
        parameter.getParameterDescriptor()->getModulationIntensityDescriptor());
    const auto magnitude = intensity != nullptr ? static_cast<float> (intensity->getMagnitude()) : 0.0f;
    auto lanes = parameter.getModulatedFloatValues (voices, unity);
    for (auto& lane : lanes)
        lane *= magnitude;
    return lanes;
}

// Time parameter in ms, modulated, in seconds.
Lanes seconds (const IntParameter& parameter, const ModulationSourceData& voices)
{
    if (parameter.getNumChildren() == 0)
    {
        const float time = static_cast<float> (parameter.getStoredInt()) * 0.001f;
        return { time, time, time, time };
    }
    const auto* descriptor = static_cast<const MultiplicativelyModulatedTimeParameterDescriptor*> (parameter.getParameterDescriptor());
    auto times = descriptor->getModulatedTimes (parameter.getStoredInt(), parameter.sumModulationAmounts (voices));
    for (auto& t : times)
        t *= 0.001f;
    return times;
}

void clearRoutings (ParameterBase& parameter)
{
    if (parameter.getNumChildren() > 0)
        parameter.deleteChildren (0, parameter.getNumChildren(), ChangeType::direct);
}

// The attack curve of each preset (the decay and release are 10.0 except "Linear").
constexpr float presetAttack[9] { 0.0f, 1.3f, 10.0f, 1.2f, 3.0f, 10.0f, 1.2f, 2.2f, 0.0f };
constexpr std::int32_t customPreset = 0;
constexpr std::int32_t plennPreset = 6;
constexpr std::int32_t linearPreset = 8;
} // namespace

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
    if (unipolar)
        releaseLevel.initialise ("Release Level", levels, Value::makeInt (0), 1);
    else
        addParameter (releaseLevel, "Release Level", levels, Value::makeInt (0), 1);
    addParameter (attackCurve, "Attack Curve", curves, Value::makeInt (30), 1);
    addParameter (decayCurve, "Decay Curve", curves, Value::makeInt (100), 1);
    addParameter (releaseCurve, "Release Curve", curves, Value::makeInt (100), 1);
    addParameter (attackOvershoot, "Attack Overshoot", &ModulatorDescriptors::analogAdsrAttackOvershoot(), Value::makeInt (0), 1);
    updateCurveEnablement();
}

ModulatorBaseSubRateParams* AnalogAdsr::createSubRateParams (void* storage) { return ModulatorBaseSubRateParams::createIn<AnalogAdsrSubRateParams> (storage); }
const char* AnalogAdsr::getModulatorTypeName() const { return "Analog ADSR"; }
std::int32_t AnalogAdsr::getKind() const { return 1; }
std::int32_t AnalogAdsr::getFixedCost() const { return 1000; }
bool AnalogAdsr::startsWithoutGate() const { return true; }

double AnalogAdsr::curveCoefficient (double amount) noexcept
{
    const auto& c = coefficients();
    const double x = std::clamp (amount, 0.0, 10.0) * 10.0;
    const auto i = static_cast<std::size_t> (x);
    return c[i] + (c[i + 1] - c[i]) * (x - static_cast<double> (i));
}

bool AnalogAdsr::triggersAtNoteOn() const
{
    auto& trigger = getTrigger();
    return ! trigger.hasTriggerAtNoteOn() || trigger.getTriggerAtNoteOnParameter().getStoredValue();
}

float AnalogAdsr::variationAmount (const ModulationSourceData& data)
{
    const auto variation = data.getVoiceVariation();
    return variation.master * variation.envelope;
}

Lanes AnalogAdsr::curveAmount (std::size_t curve, const ModulationSourceData& voices) const
{
    const auto p = std::clamp (preset.getStoredInt(), 0, 8);
    if (p == customPreset)
    {
        const IntParameter* parameters[3] { &attackCurve, &decayCurve, &releaseCurve };
        auto amounts = ownUnits (*parameters[curve], voices);
        for (auto& lane : amounts)
            lane *= 0.1f;
        return amounts;
    }
    const float attack = p == plennPreset && unipolarLevels ? 1.8f : presetAttack[p];
    const float amount = curve == 0 ? attack : p == linearPreset ? 0.0f : 10.0f;
    return { amount, amount, amount, amount };
}

//==============================================================================
void AnalogAdsr::startEnvelope (const ModulationSourceData& data, AnalogAdsrSubRateParams& block, std::int32_t lane, bool retrigger)
{
    const auto i = static_cast<std::size_t> (lane & 3);
    const ModulationSourceData& voices = data;
    block.triggeredLanes[i] = allOnes;
    const double delay = seconds (delayTime, voices)[i] * (1.0 + 0.4 * variationAmount (data) * block.delaySpread[i]);
    if (delay < stepSeconds / 2.0)
    {
        block.delayTimer[i] = 0.0f;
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
    block.outputs[0].value[i] = static_cast<float> (std::min (block.value[i], 1.0));
    block.outputs[0].companion[i] = 0.0f;
    return true;
}

bool AnalogAdsr::startLane (const ModulationSourceData& data, ModulatorBaseSubRateParams& base, std::int32_t lane)
{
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
    block.rateExponent[i] = 0.0f;

    auto& trigger = getTrigger();
    trigger.initLane (data, block, lane);
    bool started = false;
    if (block.shared || trigger.isConditionMet (data, lane))
        started = triggerLane (data, block, lane, false);
    if (data.getVoiceVector() != nullptr)
    {
        block.releasedAtStart[i] = data.getReleasedLanes()[i] != 0 ? allOnes : 0;
        block.gate[i] = allOnes;
    }
    block.lastAtNoteOn[i] = triggersAtNoteOn() ? allOnes : 0;
    block.lastLoop[i] = loop.getModulatedIntValues (data)[i] != 0 ? allOnes : 0;
    return started;
}

void AnalogAdsr::retriggerVoice (const Voice& voice, ModulatorBaseSubRateParams& base, bool legato)
{
    auto& block = static_cast<AnalogAdsrSubRateParams&> (base);
    const auto lane = voice.getLane();
    const auto& data = voice.getVoiceVector();
    if (! legato)
    {
        block.triggeredLanes[static_cast<std::size_t> (lane)] = 0;
        if (getTrigger().isConditionMet (data, lane))
            triggerLane (data, block, lane, true);
    }
    block.gate[static_cast<std::size_t> (lane)] = allOnes;
}

void AnalogAdsr::releaseVoice (const Voice& voice, ModulatorBaseSubRateParams& base)
{
    static_cast<AnalogAdsrSubRateParams&> (base).gate[static_cast<std::size_t> (voice.getLane())] = 0;
}

void AnalogAdsr::prepareVoice (const Voice& voice, ModulatorBaseSubRateParams& base, std::int32_t modulatorIndex)
{
    auto& block = static_cast<AnalogAdsrSubRateParams&> (base);
    const auto& t = spreadValues();
    const auto h0 = LfoVoiceSpread::hash (voice.getPatchVoiceTag(), static_cast<std::uint8_t> (modulatorIndex));
    const auto i = static_cast<std::size_t> (voice.getLane());
    Lanes* rows[5] { &block.delaySpread, &block.attackSpread, &block.holdSpread, &block.decaySpread, &block.releaseSpread };
    for (std::uint8_t k = 0; k < 5; ++k)
        (*rows[k])[i] = t[LfoVoiceSpread::hash (h0, k)];
}

//==============================================================================
void AnalogAdsr::process (const ModulationSourceData& data, ModulatorBaseSubRateParams& base, const Mask& mask)
{
    auto& b = static_cast<AnalogAdsrSubRateParams&> (base);
    const ModulationSourceData& voices = data;
    const bool channelData = data.getVoiceVector() == nullptr;
    auto& trigger = getTrigger();

    const auto loops = loop.getModulatedIntValues (voices);
    const bool sourceOnly = trigger.hasTriggerAtNoteOn() && ! trigger.getTriggerAtNoteOnParameter().getStoredValue();
    const bool atNoteOn = triggersAtNoteOn();

    Mask looping {}, noSustain {}, idleReady {}, releaseReady {};
    for (std::size_t i = 0; i < 4; ++i)
    {
        looping[i] = loops[i] != 0 ? allOnes : 0;
        noSustain[i] = looping[i] != 0 || sourceOnly || b.releasedAtStart[i] != 0 ? allOnes : 0;
        idleReady[i] = b.stage[i] == Stage::idle && b.delayTimer[i] == 0.0f ? allOnes : 0;
        releaseReady[i] = b.stage[i] == Stage::release && b.delayTimer[i] == 0.0f ? allOnes : 0;
    }

    const auto crossings = trigger.detectCrossings (data, b, mask);
    Mask starts {}, releases {};
    for (std::size_t i = 0; i < 4; ++i)
    {
        if (channelData)
        {
            starts[i] = crossings.triggers[i];
            if (starts[i] != 0)
                b.gate[i] = allOnes;
            if (crossings.releases[i] != 0)
                b.gate[i] = 0;
            releases[i] = crossings.releases[i];
        }
        else
            starts[i] = (b.gate[i] != 0 || startsWithoutGate()) ? crossings.triggers[i] : 0;
    }

    for (std::size_t i = 0; i < 4; ++i)
    {
        if (mask[i] == 0)
            continue;
        const bool modeSwitchedOn = (b.lastLoop[i] != 0 && looping[i] == 0) || b.lastAtNoteOn[i] == 0;
        if (b.gate[i] != 0 && b.releasedAtStart[i] == 0 && atNoteOn && modeSwitchedOn)
            starts[i] = allOnes;
        if (noSustain[i] == 0 && b.gate[i] == 0 && releaseReady[i] == 0 && idleReady[i] == 0)
            releases[i] = allOnes;
    }
    for (std::size_t i = 0; i < 4; ++i)
    {
        b.lastAtNoteOn[i] = atNoteOn ? allOnes : 0;
        b.lastLoop[i] = looping[i];
    }

    // Each parameter is read only when a lane's stage or running timer uses it: most steps of a
    // held note need the decay's three and nothing else. Every read still comes before any lane
    // moves, so a routing from this envelope's own output sees the previous step in every lane.
    const bool releaseIsChild = ! unipolarLevels;
    Lanes releaseTargets {};
    bool releaseTargetsRead = false;
    const auto readReleaseTargets = [&]
    {
        if (! releaseTargetsRead && releaseIsChild)
            releaseTargets = ModulatorParameterLanes::images (releaseLevel, voices);
        releaseTargetsRead = true;
    };
    for (std::size_t i = 0; i < 4; ++i)
    {
        if (releaseReady[i] != 0 && b.triggeredLanes[i] != 0 && mask[i] != 0 && b.gate[i] != 0 && looping[i] != 0)
        {
            readReleaseTargets();
            if (static_cast<float> (b.value[i]) == releaseTargets[i])
                starts[i] = allOnes;
        }
    }

    for (std::int32_t lane = 0; lane < 4; ++lane)
        if (starts[static_cast<std::size_t> (lane)] != 0)
            startEnvelope (data, b, lane, true);
    for (std::size_t i = 0; i < 4; ++i)
        if (releases[i] != 0)
        {
            b.delayTimer[i] = 0.0f;
            b.stage[i] = Stage::release;
        }

    // Targets, coefficients and times of the stages and timers some lane runs.
    bool inAttack = false, inDecay = false, inRelease = false, usesReleaseCurve = false, delaying = false, holding = false;
    for (std::size_t i = 0; i < 4; ++i)
    {
        if (mask[i] == 0)
            continue;
        const auto stage = b.stage[i];
        inAttack = inAttack || stage == Stage::attack || stage == Stage::hold;
        inDecay = inDecay || stage == Stage::decay;
        inRelease = inRelease || stage == Stage::release;
        usesReleaseCurve = usesReleaseCurve || stage == Stage::release || stage == Stage::toZero;
        delaying = delaying || b.delayTimer[i] != 0.0f;
        holding = holding || stage == Stage::attack || b.holdTimer[i] != 0.0f;
    }
    const float variation = variationAmount (data);
    std::array<Lanes, 3> curves {};
    Lanes overshoot {}, sustain {}, attackSeconds {}, decaySeconds {}, releaseSeconds {}, delaySeconds {}, holdSeconds {};
    std::array<std::int32_t, 4> fromZero {};
    if (inAttack)
    {
        curves[0] = curveAmount (0, voices);
        overshoot = ownUnits (attackOvershoot, voices);
        attackSeconds = seconds (attackTime, voices);
    }
    if (inDecay)
    {
        curves[1] = curveAmount (1, voices);
        sustain = ModulatorParameterLanes::images (sustainLevel, voices);
        decaySeconds = seconds (decayTime, voices);
    }
    if (usesReleaseCurve)
        curves[2] = curveAmount (2, voices);
    if (inRelease)
    {
        readReleaseTargets();
        releaseSeconds = seconds (releaseTime, voices);
    }
    if (delaying)
    {
        delaySeconds = seconds (delayTime, voices);
        fromZero = startFrom.getModulatedIntValues (voices);
    }
    if (holding)
        holdSeconds = seconds (holdTime, voices);

    double lastAmount = -1.0, lastCoefficient = 0.0;
    for (std::size_t i = 0; i < 4; ++i)
    {
        if (mask[i] == 0)
            continue;
        const auto stage = b.stage[i];
        double target = 0.0, amount = 0.0, time = 0.0, floor = 0.001;
        switch (stage)
        {
            case Stage::toZero:
                amount = curves[2][i];
                time = 0.001;
                break;
            case Stage::attack:
            case Stage::hold:
                target = 1.0 + overshoot[i] / 100.0;
                amount = curves[0][i];
                time = attackSeconds[i] * (1.0 + 0.4 * variation * b.attackSpread[i]);
                break;
            case Stage::decay:
                target = sustain[i];
                amount = curves[1][i];
                time = decaySeconds[i] * (1.0 + 0.4 * variation * b.decaySpread[i]);
                if (noSustain[i] == 0)
                    floor = 0.0;
                break;
            case Stage::release:
                target = releaseIsChild ? releaseTargets[i] : 0.0f;
                amount = curves[2][i];
                time = releaseSeconds[i] * (1.0 + 0.4 * variation * b.releaseSpread[i]);
                break;
            default: break;
        }
        if (amount != lastAmount)
        {
            lastAmount = amount;
            lastCoefficient = curveCoefficient (amount);
        }
        const double c = std::max (lastCoefficient, floor);

        // One RC step towards a point c beyond the target, never passing the target.
        const double old = b.value[i];
        const bool rising = static_cast<float> (old) < static_cast<float> (target);
        const double aim = rising ? target + c : target - c;
        // In double precision: a stage must land on its target after exactly its time in steps,
        // which single-precision approximations of k miss by a step. The factor is kept while the
        // stage's curve and time stay, so a tick seldom computes it.
        double k = 0.0;
        if (time > 0.0)
        {
            const double exponent = logOfCoefficient (c) / (stepsPerSecond * time);
            const auto key = static_cast<float> (exponent);
            if (key != b.rateExponent[i])
            {
                b.rateExponent[i] = key;
                b.rate[i] = std::exp2 (exponent);
            }
            k = b.rate[i];
        }
        double next = aim + (old - aim) * k;
        next = rising ? std::min (next, target) : std::max (next, target);
        if (rising ? next < old : next > old)
            next = old;
        b.value[i] = next;
        b.outputs[0].value[i] = static_cast<float> (std::min (next, 1.0));
        b.outputs[0].companion[i] = 0.0f;

        // Delay and hold timers, then the next stage. A timer at rest stays at 0 whatever its time.
        const float oldDelay = b.delayTimer[i];
        if (oldDelay != 0.0f)
        {
            const double delaySec = delaySeconds[i] * (1.0 + 0.4 * variation * b.delaySpread[i]);
            b.delayTimer[i] = delaySec > 0.0 ? static_cast<float> (std::max (oldDelay - stepSeconds / delaySec, 0.0)) : 0.0f;
        }
        const bool delayEnded = oldDelay > 0.0f && b.delayTimer[i] == 0.0f;
        const bool startsFromZero = fromZero[i] == 0;
        const bool toZero = delayEnded && startsFromZero;
        const bool toAttack = (delayEnded && ! startsFromZero) || ((stage == Stage::toZero || toZero) && next == 0.0);
        const bool attackDone = stage == Stage::attack && next == target;

        const float oldHold = b.holdTimer[i];
        if (attackDone || oldHold != 0.0f)
        {
            const double holdSec = holdSeconds[i] * (1.0 + 0.4 * variation * b.holdSpread[i]);
            if (attackDone)
                b.holdTimer[i] = holdSec < stepSeconds / 2.0 ? 0.0f : 1.0f;
            else
                b.holdTimer[i] = holdSec > 0.0 ? static_cast<float> (std::max (oldHold - stepSeconds / holdSec, 0.0)) : 0.0f;
        }
        const bool holdDone = b.holdTimer[i] == 0.0f && (oldHold > 0.0f || attackDone);
        const bool toDecay = (stage == Stage::hold || attackDone) && holdDone;
        const bool toRelease = stage == Stage::decay && noSustain[i] != 0 && next == target;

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
    const bool custom = preset.getStoredInt() == customPreset;
    attackCurve.setEnabled (custom);
    decayCurve.setEnabled (custom);
    releaseCurve.setEnabled (custom);
}

void AnalogAdsr::childValueChanged (Object* child, std::int32_t changeType)
{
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
    if (! unipolarLevels)
        releaseLevel.writeToFloatParameterMessage (*message.mutable_release_level_percent());
    attackCurve.writeToFloatParameterMessage (*message.mutable_attack_curve());
    decayCurve.writeToFloatParameterMessage (*message.mutable_decay_curve());
    releaseCurve.writeToFloatParameterMessage (*message.mutable_release_curve());
    attackOvershoot.writeToFloatParameterMessage (*message.mutable_attack_overshoot_percent());
}

void AnalogAdsr::readFromMessage (const ZubiProtocolMessage::ADSR& message)
{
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
    if (&message != &ZubiProtocolMessage::ADSR::default_instance() && message.has_start_from())
        startFrom.readFromIntParameterMessage (message.start_from());
    else
    {
        // Envelopes stored before the choice existed continued from their current value.
        startFrom.setValue (Value::makeInt (1), ChangeType::direct);
        clearRoutings (startFrom);
    }
    updateCurveEnablement();
}

void AnalogAdsr::writeToModulator (ZubiProtocolMessage::Modulator& message) { writeToMessage (*message.mutable_analog_adsr()); }

void AnalogAdsr::readFromModulator (const ZubiProtocolMessage::Modulator& message) { readFromMessage (message.analog_adsr()); }
} // namespace Corvane
