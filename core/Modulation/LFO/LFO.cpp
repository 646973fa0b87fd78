/*
 * Runs four lanes of a low-frequency oscillator in one block. A trigger or a handover leads to
 * `restartLane`, which either copies a running lane or sets up a new delay, fade and phase. From
 * then on `process` counts the delay down, raises the fade, advances the phase by frequency or by
 * tempo clock, and shapes the waveform's value. The phase is a 31-bit count, so one cycle is 2^31
 * units. `clockIndex` is taken at a restart and read when tempo sync advances the phase.
 */
#include "Modulation/LFO/LFO.h"

#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/Modulation/FrequencyParamDescriptor.h"
#include "Catalogue/Modulation/LfoParamDesc.h"
#include "Catalogue/Modulation/LfoWaveformTables.h"
#include "Catalogue/Modulation/ModulationChoiceLists.h"
#include "Catalogue/Modulation/PhaseDegreesParameterDescriptorTemplate.h"
#include "Catalogue/ModulatorDescriptors.h"
#include "Modulation/LFO/LfoVoiceSpread.h"
#include "Modulation/LFO/LfoWaveforms.h"
#include "Modulation/DynamicVoiceModulator.h"
#include "Modulation/LaneVectors.h"
#include "Modulation/ModulatorParameterLanes.h"
#include "Parameter/Descriptors/BoolParameterDescriptor.h"
#include "Voice/SoundingVoiceVector.h"
#include "Voice/Voice.h"
#include "SubRate/Components/Modulator/Modulator.pb.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace Corvane
{
// Blocks are constructed in storage handed in by the caller, so a block that outgrows this limit
// must fail to compile.
static_assert (sizeof (LfoSubRateParams) <= ModulatorBaseSubRateParams::maxBlockSize);

namespace
{
constexpr double twoTo31 = 2147483648.0;
constexpr std::int32_t maxIncrement = std::numeric_limits<std::int32_t>::max();

// A tick count of 1 gives 750 ticks per second, and 2 gives 375. The lower limit of 1 avoids a
// division by zero.
double ticksPerSecond (std::int32_t tickCount) { return 48000.0 / (64.0 * std::max (tickCount, 1)); }

// Round half away from zero.
std::int32_t nearest (double x) { return static_cast<std::int32_t> (std::lround (x)); }

std::int32_t truncateIncrement (double x)
{
    // Written as a negated comparison so that NaN also ends here; converting NaN or a value of
    // 2^31 or more to an int would be undefined.
    if (! (x < twoTo31))
        return maxIncrement;
    return x > 0.0 ? static_cast<std::int32_t> (x) : 0;
}

void clearRoutings (ParameterBase& parameter)
{
    // A parameter's routings are its children, so removing the children leaves the plain stored
    // value.
    if (parameter.getNumChildren() > 0)
        parameter.deleteChildren (0, parameter.getNumChildren(), ChangeType::direct);
}

using namespace LaneVectors;
} // namespace

// `unitsPerHertz` is the phase advance per tick at 1 Hz: the tick length in seconds times 2^31.
// With tick count 1, the default 2 Hz moves about 5726623 units per tick, which completes a cycle
// in 375 ticks.
LFO::LFO (ModulationContext* context, std::int32_t tickCount, bool withSyncNotesChildren)
    : StorableServerObject ("LFO", tickCount, context, false),
      withSyncNotes (withSyncNotesChildren),
      unitsPerHertz (tickCount / 750.0 * twoTo31),
      delayDescriptor ("LFO Delay Time", 0.0, 22.0, 0.0, 22.0, 0.001, static_cast<float> (ticksPerSecond (tickCount)), true),
      fadeDescriptor ("LFO Fade Time", 0.0, 9.9, 0.0, 9.9, 0.001, static_cast<float> (ticksPerSecond (tickCount)), true),
      midiSync (std::make_unique<MidiSync>())
{
    // The tables are built here, on the edit side, not at the first tick.
    (void) LfoWaveformTables::randomTimeFactors();
    (void) LfoVoiceSpread::values();

    addParameter (waveform, "Waveform", &ModulatorDescriptors::lfoWaveform(), Value::makeInt (0), 1);
    addParameter (frequency, "Frequency", &ModulatorDescriptors::lfoFrequency(), Value::makeInt (2000), 1);
    addParameter (shapeMode, "Shape Mode", &ModulatorDescriptors::lfoShapeMode(), Value::makeInt (0), 1);
    addParameter (shape, "Shape", &ModulatorDescriptors::lfoShape(), Value::makeInt (0), 1);
    addParameter (offset, "Offset", &ModulatorDescriptors::lfoOffset(), Value::makeInt (0), 1);
    addParameter (fade, "Fade", &fadeDescriptor, Value::makeInt (0), 1);
    addParameter (delay, "Delay", &delayDescriptor, Value::makeInt (0), 1);
    addParameter (startPhaseRandom, "Start Phase Random", &GenericDescriptors::boolModulatable(), Value::makeInt (0), 1);
    addParameter (startPhase, "Start Phase", &ModulatorDescriptors::lfoPhase(), Value::makeInt (0), 1);
    if (withSyncNotes)
    {
        addParameter (syncNotes, "Sync Notes", &GenericDescriptors::boolNonModulatable(), Value::makeInt (0), 1);
        addParameter (syncNotesMode, "Sync Notes Mode", &ModulatorDescriptors::lfoSyncNotesMode(), Value::makeInt (0), 1);
    }
    else
    {
        // Initialised even when they are not children, because the trigger and handover paths read
        // `syncNotes` without checking `withSyncNotes`.
        syncNotes.initialise ("Sync Notes", &GenericDescriptors::boolNonModulatable(), Value::makeInt (0), 1);
        syncNotesMode.initialise ("Sync Notes Mode", &ModulatorDescriptors::lfoSyncNotesMode(), Value::makeInt (0), 1);
    }
    addChild (midiSync.get());
    updateStartPhaseEnablement();
}

LFO::~LFO() = default;

ModulatorBaseSubRateParams* LFO::createSubRateParams (void* storage) { return ModulatorBaseSubRateParams::createIn<LfoSubRateParams> (storage); }
const char* LFO::getModulatorTypeName() const { return "LFO"; }
std::int32_t LFO::getKind() const { return 2; }
bool LFO::hasSharedState() const { return true; }
std::int32_t LFO::getFixedCost() const { return 1300; }

bool LFO::isSharedStateActive() const
{
    // The shared state counts only in mode 1 with note sync switched on; an LFO built without the
    // sync children does not use it.
    return withSyncNotes && syncNotes.getStoredValue() && syncNotesMode.getStoredInt() == 1;
}

// Synced notes take over a running lane for every voice; without sync, only a voice whose start
// record marks it as a continuation does.
bool LFO::wantsVoiceHandover (const Voice& voice) const
{
    if (withSyncNotes && syncNotes.getStoredValue())
        return true;
    const auto* record = voice.getStartInfo();
    return record != nullptr && record->continuation;
}

const LfoSubRateParams* LFO::findFollowedBlock (const ModulationSourceData& data, std::int32_t lane) const
{
    // The voice continues the lane of the first voice of the vector its allocation record follows,
    // when that voice holds a block of this LFO's list position.
    const auto* vector = data.getVoiceVector();
    // Each link from the voice to its followed vector may be missing, and a missing one ends in
    // null, which means a fresh start.
    const auto* record = vector != nullptr ? vector->getVoice (lane).getStartInfo() : nullptr;
    const auto* followed = record != nullptr ? record->followedVector : nullptr;
    const auto* holder = dynamic_cast<const DynamicVoiceModulator*> (getParent());
    // A negative list position could not be used to look up a modulator record.
    if (followed == nullptr || holder == nullptr || holder->getListPosition() < 0)
        return nullptr;
    const auto& first = followed->getVoice (0);
    const auto& state = first.getVoiceVector().getModulatorRecord (holder->getListPosition());
    // The type comparison is what justifies the static_cast below: the followed vector may hold a
    // different modulator, or none, at this position.
    if (state.block == nullptr || state.type != holder->getType())
        return nullptr;
    return static_cast<const LfoSubRateParams*> (state.block);
}

// Index 12 gives 24 clocks and index 24 gives 384. Index 0 and indices outside the table give 0,
// so a caller that divides by the result has to limit the index to 1..24 first.
double LFO::noteLengthInClocks (std::int32_t index) noexcept
{
    static constexpr double lengths[25] { 0.0,  2.0,  2.25,  3.0,   4.0,   4.5,   6.0,   8.0,   9.0,   12.0,  16.0,  18.0, 24.0,
                                          32.0, 36.0, 48.0,  64.0,  72.0,  96.0,  128.0, 144.0, 192.0, 256.0, 288.0, 384.0 };
    return index >= 0 && index <= 24 ? lengths[index] : 0.0;
}

[[gnu::always_inline]] inline std::int32_t LFO::currentWaveform (const ModulationSourceData& data) const
{
    // Lane 0 chooses the waveform for the whole block, since the phase and waveform steps handle
    // all four lanes with one number. The clamp keeps a modulated value inside the list.
    return std::clamp (ModulatorParameterLanes::ints (waveform, data)[0], 0, LfoWaveforms::count - 1);
}

float LFO::frequencyShift (const ModulationSourceData& data) const
{
    // The modifiers are looked at only while at least one user is registered through
    // `incrementUseCount`.
    if (pitchLfoFrequencyUsers <= 0)
        return 0.0f;
    const auto* modifiers = data.getMacroModifierValues();
    if (modifiers == nullptr)
        return 0.0f;
    // A secondary pass takes the previous shift instead of the current one. The limit to -1..1 is
    // what the note length arithmetic in `advancePhase` relies on.
    return std::clamp (data.isSecondary() ? modifiers->previousPitchLfoFrequency : modifiers->pitchLfoFrequency, -1.0f, 1.0f);
}

float LFO::voiceVariation (const ModulationSourceData& data)
{
    const auto variation = data.getVoiceVariation();
    // A product, so either factor at 0 switches the variation off.
    return variation.lfo * variation.master;
}

//==============================================================================
void LFO::process (const ModulationSourceData& data, ModulatorBaseSubRateParams& base, const Mask& mask)
{
    auto& block = static_cast<LfoSubRateParams&> (base);
    const auto wave = currentWaveform (data);
    // Saved before any lane moves or restarts, so the block holds both ends of this tick's step.
    block.previousPhase = block.phase;

    I4 moving = loadI4 (mask) != 0;
    auto& trigger = getTrigger();
    const auto fired = trigger.hasSource() ? trigger.detectTriggers (data, block, mask) : Mask {};
    // Restarts go lane by lane, as each one draws from the shared seed and may copy from another
    // block.
    if ((fired[0] | fired[1] | fired[2] | fired[3]) != 0)
        for (std::int32_t lane = 0; lane < 4; ++lane)
            if (fired[static_cast<std::size_t> (lane)] != 0)
            {
                restartLane (data, block, lane, nullptr, 0);
                // A lane restarted in this tick does not also advance, so its first phase is not
                // skipped.
                moving[lane] = 0;
            }

    // The lanes move together: a delay counts down, then the fade rises, in every triggered lane.
    moving &= loadI4 (block.triggeredLanes) != 0;
    // Returns before the output rows are written, so they keep their values.
    if (! any (moving))
        return;
    I4 delays = loadI4 (block.delayCounter);
    // A true vector comparison is -1 in each lane, so adding the mask counts down by one: 3
    // becomes 2, while 0 stays 0.
    delays += moving & (delays > 0);
    store (block.delayCounter, delays);
    // Evaluated after the countdown, so a counter going from 1 to 0 lets its lane move in this
    // same tick.
    moving &= delays == 0;
    const F4 fade = loadF4 (block.fadeLevel) + loadF4 (block.fadeIncrement);
    // The fade stops at exactly 1 and is stored back only for moving lanes. An increment of 0.25
    // reaches full level on the fourth tick.
    store (block.fadeLevel, pick (moving, pick (fade < 1.0f, fade, F4 {} + 1.0f), loadF4 (block.fadeLevel)));
    Mask active;
    store (active, moving);

    advancePhase (data, block, active, wave);
    Lanes value {}, step {};
    computeOutput (data, block, active, wave, value, step);
    auto& output = block.outputs[0];
    // Lanes still waiting in their delay put out 0.
    store (output.value, pick (moving, loadF4 (value), F4 {}));
    store (output.companion, pick (moving, loadF4 (step), F4 {}));
}

// Taken inline into `process`, so that the mask and the output rows stay in registers.
[[gnu::always_inline]] inline void LFO::advancePhase (const ModulationSourceData& data, LfoSubRateParams& block,
                                                      const Mask& mask, std::int32_t wave)
{
    const ModulationSourceData& voices = data;
    const float shift = frequencyShift (data);
    const float variation = voiceVariation (data);
    const auto& descriptor = ModulatorDescriptors::lfoFrequency();
    // Without routings or a shift the rate is the stored one in every lane.
    const auto stored = frequency.IntParameter::getStoredInt();
    const bool plain = shift == 0.0f && frequency.getNumChildren() == 0;
    const auto rates = plain ? Float4 { static_cast<float> (stored), static_cast<float> (stored), static_cast<float> (stored), static_cast<float> (stored) }
                             : descriptor.modulatedFrequency (stored, frequency.sumModulationAmounts (voices), shift);

    auto& sync = *midiSync;
    const auto tempoSync = ModulatorParameterLanes::ints (sync.getTempoSyncParameter(), voices);
    // The residue of lanes that do not follow the tempo only matters once they do; while no lane
    // does, it is left alone.
    const bool anySynced = tempoSync[0] != 0 || tempoSync[1] != 0 || tempoSync[2] != 0 || tempoSync[3] != 0;
    // The tempo clock advance has 32 fractional bits, so 4294967296 stands for one whole clock.
    const double advance = anySynced ? static_cast<double> (data.getTempoClockAdvance (clockIndex)) * (1.0 / 4294967296.0) : 0.0;
    const auto lengths = anySynced ? sync.getNoteLengthParameter().getModulatedIntValues (voices) : Mask {};
    // Lengths and multipliers are worked out only when some lane follows the tempo; the zeros are
    // not read otherwise.
    const auto multipliers = anySynced ? sync.getMultiplierParameter().getModulatedIntValues (voices) : Mask {};

    D2 hertz[2];
    for (int h = 0; h < 2; ++h)
    {
        // Rates are in thousandths of a hertz, so 2000 becomes 2 Hz. Doubles take twice the room
        // of floats, hence two halves of two lanes each.
        hertz[h] = widen (loadF4 (rates), h) * 0.001;
        if (variation != 0.0f)
            hertz[h] *= 1.0 + 0.05 * variation * widen (loadF4 (block.speedVariation), h);
    }
    auto increments = truncateToCount (hertz[0] * unitsPerHertz, hertz[1] * unitsPerHertz);

    if (anySynced)
        for (std::size_t i = 0; i < 4; ++i)
        {
            // The shift moves the note length index instead of the rate: upwards towards shorter
            // notes, downwards towards 24. From index 12 (24 clocks), a shift of 0.5 gives index 6
            // (6 clocks), and -0.5 gives index 18 (96 clocks).
            auto n = lengths[i];
            if (shift > 0.0f)
                n -= nearest (n * static_cast<double> (shift));
            else if (shift < 0.0f)
                n += nearest ((24 - n) * static_cast<double> (-shift));
            // A shift of 1 brings the index to 0, whose length is 0; the lower limit of 1 prevents
            // the division by zero below.
            n = std::clamp (n, 1, 24);
            const double clocksPerCycle = std::max (multipliers[i], 1) * noteLengthInClocks (n);
            const double s = block.syncResidue[i] + advance;
            // The fraction of a cycle covered in this tick. With 24 clocks per cycle, 6 clocks
            // give 0.25 and an increment of 2^29.
            const auto q = static_cast<float> (s / clocksPerCycle);
            const auto synced = truncateIncrement (static_cast<double> (q) * twoTo31);
            // Keeps the clocks lost to float rounding and truncation for the next tick; without
            // this the phase would drift away from the tempo over time.
            block.syncResidue[i] = s - clocksPerCycle * synced * (1.0 / twoTo31);
            if (tempoSync[i] != 0)
                increments[i] = synced;
        }
    // Lanes outside the mask get an increment of 0, so their phase stands still in either branch
    // below.
    increments &= loadI4 (mask) != 0;

    if (LfoWaveforms::hasRandomTime (wave))
        for (std::size_t i = 0; i < 4; ++i)
        {
            // A time factor of 8192 leaves the speed unchanged, and 16384 doubles it. The product
            // can exceed 31 bits, which `truncateIncrement` limits.
            const auto increment = truncateIncrement (static_cast<double> (increments[i]) * block.timeFactor[i] * (1.0 / 8192.0));
            const auto sum = block.phase[i] + static_cast<std::uint32_t> (increment);
            const bool wrapped = (sum & 0x80000000u) != 0;
            block.wrapped[i] = wrapped ? -1 : 0;
            // A cycle with random timing starts again at exactly 0 and drops the overshoot, unlike
            // the fixed-time branch, which keeps it.
            block.phase[i] = wrapped ? 0u : sum;
        }
    else
    {
        // Phase and increment are both below 2^31, so the sum fits 32 bits and its top bit marks a
        // completed cycle. 0x7fffffff + 0x10 gives 0x8000000f, which leaves phase 0x0f with
        // `wrapped` set.
        const U4 sum = load<U4> (block.phase) + reinterpret_cast<U4> (increments);
        store (block.wrapped, reinterpret_cast<I4> (sum) < 0);
        store (block.phase, sum & 0x7fffffffu);
    }
}

// Takes the waveform's value and step, bends them by the shape amount, then adds the offset and
// applies the fade. It writes to the caller's rows, not to the block's outputs, so `process` and
// `restartLane` can each decide which lanes to keep.
[[gnu::always_inline]] inline void LFO::computeOutput (const ModulationSourceData& data, LfoSubRateParams& block,
                                                       const Mask& mask, std::int32_t wave, Lanes& value, Lanes& step)
{
    const ModulationSourceData& voices = data;
    F4 v, c;
    LfoWaveforms::compute (wave, block, mask, v, c);
    const F4 d = ModulatorParameterLanes::imageVector (shape, voices);
    const F4 o = ModulatorParameterLanes::imageVector (offset, voices);
    const bool symmetric = shapeMode.getStoredInt() == 0;
    const F4 fade = loadF4 (block.fadeLevel);
    // Clears the sign bit, which gives the absolute value without a branch.
    const F4 magnitude = reinterpret_cast<F4> (reinterpret_cast<I4> (v) & 0x7fffffff);
    // Both curves leave -1 and +1 in place. For d = 1, the symmetric one takes 0.5 to 0.75 and
    // -0.5 to -0.75, while the other takes 0.5 to 0.875 and -0.5 to -0.125.
    const F4 y = symmetric ? v + d * v * (1.0f - magnitude) : v + 0.5f * d * (1.0f - v * v);
    const F4 shapedStep = c - 0.5f * d * (2.0f * v - c) * c;
    // The offset is inside the fade, so it rises from 0 together with the waveform.
    store (value, (o + y) * fade);
    store (step, shapedStep * fade);
}

// Starts one lane in one of three ways: from the given lane of `other`, else from the block its
// voice follows, else from new values. Passing null for `other` asks for that lookup.
void LFO::restartLane (const ModulationSourceData& data, LfoSubRateParams& block, std::int32_t lane, const LfoSubRateParams* other,
                       std::int32_t otherLane)
{
    const auto i = static_cast<std::size_t> (lane & 3);
    block.triggeredLanes[i] = allOnes;
    // Taken on every path, before the early return, because `advancePhase` measures the tempo by
    // this clock for the whole LFO.
    clockIndex = data.getTempoClockIndex();
    const auto wave = currentWaveform (data);

    if (other == nullptr)
        if ((other = findFollowedBlock (data, lane)) != nullptr)
            otherLane = 0;
    if (other != nullptr)
    {
        block.copyLane (lane, otherLane, *other);
        // A copied lane carries on where its source stands; going further would restart its delay,
        // fade and phase.
        return;
    }

    const ModulationSourceData& voices = data;
    const float variation = voiceVariation (data);
    block.syncResidue[i] = 0.0;

    const auto delayTicks = delayDescriptor.evaluateModulatedTime (delay.getStoredInt(), delay.sumModulationAmounts (voices)[i], 0.0f, false);
    // The spread changes the delay by at most 0.4 of its length per unit: with variation 1 and a
    // spread of -0.5, 100 ticks become 80.
    block.delayCounter[i] = nearest ((0.4 * variation * block.delayVariation[i] + 1.0) * delayTicks);
    const auto fadeTicks = fadeDescriptor.evaluateModulatedTime (fade.getStoredInt(), fade.sumModulationAmounts (voices)[i], 0.0f, false);
    const auto h = nearest ((0.4 * variation * block.fadeVariation[i] + 1.0) * fadeTicks);
    // No fade time means full level at once; it also keeps 0 out of the division in the other
    // branch.
    if (h <= 0)
    {
        block.fadeLevel[i] = 1.0f;
        block.fadeIncrement[i] = 0.0f;
    }
    else
    {
        block.fadeLevel[i] = 0.0f;
        block.fadeIncrement[i] = 1.0f / static_cast<float> (h);
    }

    // A reference to the block's single seed, so draws in one lane move the sequence on for the
    // others; adding or reordering draws changes all later random values.
    auto& seed = block.sharedSeed;
    switch (wave)
    {
        case 13:
        case 14:
        case 15: block.phase[i] = 0; break;
        case 16:
            seed = ModulatorBaseSubRateParams::nextRandom (seed);
            block.level[i] = ModulatorBaseSubRateParams::toBipolar (seed);
            block.phase[i] = 0;
            break;
        case 17:
            seed = ModulatorBaseSubRateParams::nextRandom (seed);
            // Reads the seed as a signed number, which gives a level from -0.5 up to just below
            // 0.5.
            block.level[i] = static_cast<float> (static_cast<std::int32_t> (seed)) * (1.0f / 4294967296.0f);
            block.phase[i] = 0;
            break;
        case 18:
            seed = ModulatorBaseSubRateParams::nextRandom (seed);
            // Keeps only the sign of the draw, so the level is exactly -1 or +1.
            block.level[i] = ModulatorBaseSubRateParams::toBipolar (seed) > 0.0f ? -1.0f : 1.0f;
            block.phase[i] = 0;
            break;
        default:
            block.level[i] = 0.0f;
            if (startPhaseRandom.getModulatedIntValues (voices)[i] != 0)
            {
                seed = ModulatorBaseSubRateParams::nextRandom (seed);
                // The top bit has to be clear, as `advancePhase` takes it for the end of a cycle.
                block.phase[i] = seed & 0x7fffffffu;
            }
            else
            {
                const float p = ModulatorParameterLanes::images (startPhase, voices)[i];
                // An image of 1 is half a cycle, 2^30 units. 0.5 gives 2^29, a quarter; -0.5 gives
                // -2^29, and adding 2^31 turns it into three quarters of a cycle.
                const auto units = static_cast<std::int32_t> (p * 1073741824.0f);
                block.phase[i] = units < 0 ? static_cast<std::uint32_t> (units) + 0x80000000u : static_cast<std::uint32_t> (units);
            }
            break;
    }

    block.fromLevel[i] = 0.0f;
    // Drawn for every waveform, so a later change to one with random timing finds a factor in
    // place.
    seed = ModulatorBaseSubRateParams::nextRandom (seed);
    block.timeFactor[i] = LfoWaveformTables::randomTimeFactors()[seed >> 25];
    block.wrapped[i] = allOnes;

    // Evaluates with a mask of this one lane and copies only its results, which leaves the outputs
    // of the other three alone.
    Mask only {};
    only[i] = allOnes;
    Lanes value {}, step {};
    computeOutput (data, block, only, wave, value, step);
    block.outputs[0].value[i] = value[i];
    block.outputs[0].companion[i] = step[i];
}

//==============================================================================
bool LFO::startLane (const ModulationSourceData& data, ModulatorBaseSubRateParams& base, std::int32_t lane)
{
    auto& block = static_cast<LfoSubRateParams&> (base);
    const auto i = static_cast<std::size_t> (lane & 3);
    // Cleared before the base call, so that whatever a restart during that call writes here is
    // kept.
    block.fadeLevel[i] = 0.0f;
    block.fadeIncrement[i] = 0.0f;
    block.syncNotes[i] = 0;
    // The base's own start handling runs last and decides the return value.
    return StorableServerObject::startLane (data, base, lane);
}

void LFO::onLaneTriggered (const ModulationSourceData& data, LfoSubRateParams& block, std::int32_t lane)
{
    restartLane (data, block, lane, nullptr, 0);
    // Written after the restart, so the flag reflects the parameter as it is now and not the state
    // of a copied lane.
    block.syncNotes[static_cast<std::size_t> (lane & 3)] = syncNotes.getStoredValue() ? 1 : 0;
}

bool LFO::handoverLane (const ModulationSourceData& data, LfoSubRateParams& block, std::int32_t lane, LfoSubRateParams& other,
                        std::int32_t otherLane)
{
    // Naming the source explicitly skips the search for a followed block.
    restartLane (data, block, lane, &other, otherLane);
    block.syncNotes[static_cast<std::size_t> (lane & 3)] = syncNotes.getStoredValue() ? 1 : 0;
    return true;
}

void LFO::processShared (const ModulationSourceData& data, ModulatorBaseSubRateParams& shared)
{
    // The shared state uses lane 0 of its block, and a trigger found in any lane restarts that
    // one.
    auto& block = static_cast<LfoSubRateParams&> (shared);
    if (getTrigger().detectAnyTrigger (data, block))
        restartLane (data, block, 0, nullptr, 0);
}

void LFO::prepareVoice (const Voice& voice, ModulatorBaseSubRateParams& base, std::int32_t modulatorIndex)
{
    auto& block = static_cast<LfoSubRateParams&> (base);
    const auto& spread = LfoVoiceSpread::values();
    // The hash depends only on the voice's tag and the modulator's index, so the same pair gets
    // the same spread each time. The last step with 0, 1 or 2 gives speed, delay and fade separate
    // table positions.
    const auto h = LfoVoiceSpread::hash (LfoVoiceSpread::hash (0, voice.getPatchVoiceTag()), static_cast<std::uint8_t> (modulatorIndex));
    const auto i = static_cast<std::size_t> (voice.getLane());
    block.speedVariation[i] = spread[LfoVoiceSpread::hash (h, 0)];
    block.delayVariation[i] = spread[LfoVoiceSpread::hash (h, 1)];
    block.fadeVariation[i] = spread[LfoVoiceSpread::hash (h, 2)];
}

void LFO::incrementUseCount()
{
    // The count is changed on the engine thread, where `frequencyShift` reads it, so the two need
    // no lock.
    runOnEngineThread ([this] { ++pitchLfoFrequencyUsers; });
}

void LFO::decrementUseCount()
{
    // Stops at 0, so a surplus decrement cannot cancel a later increment.
    runOnEngineThread ([this] { pitchLfoFrequencyUsers = std::max (pitchLfoFrequencyUsers - 1, 0); });
}

//==============================================================================
void LFO::updateStartPhaseEnablement()
{
    // Random waveforms set their own starting phase in `restartLane`, so both start phase
    // parameters have no effect and are disabled.
    if (LfoWaveforms::isRandom (waveform.getStoredInt()))
    {
        startPhase.setEnabled (false);
        startPhaseRandom.setEnabled (false);
        return;
    }
    startPhaseRandom.setEnabled (true);
    // A random start phase replaces the fixed one, so only one of them is in use at a time.
    startPhase.setEnabled (! startPhaseRandom.getStoredValue());
}

void LFO::childValueChanged (Object* child, std::int32_t changeType)
{
    // These two parameters are the ones that enablement depends on; the base is told of every
    // change.
    if (child == &waveform || child == &startPhaseRandom)
        updateStartPhaseEnablement();
    StorableServerObject::childValueChanged (child, changeType);
}

void LFO::writeToMessage (ZubiProtocolMessage::LFO& message)
{
    waveform.writeToIntParameterMessage (*message.mutable_waveform());
    frequency.writeToFloatParameterMessage (*message.mutable_frequency_hz());
    shapeMode.writeToIntParameterMessage (*message.mutable_shape_mode());
    shape.writeToFloatParameterMessage (*message.mutable_shape());
    offset.writeToFloatParameterMessage (*message.mutable_offset());
    delay.writeToFloatParameterMessage (*message.mutable_delay_secs());
    fade.writeToFloatParameterMessage (*message.mutable_fade_secs());
    startPhaseRandom.writeToBoolParameterMessage (*message.mutable_start_phase_random());
    startPhase.writeToFloatParameterMessage (*message.mutable_start_phase_degrees());
    // An LFO without the sync children leaves both fields unset, and reading skips them under the
    // same condition.
    if (withSyncNotes)
    {
        syncNotes.writeToBoolParameterMessage (*message.mutable_sync_notes());
        syncNotesMode.writeToIntParameterMessage (*message.mutable_sync_notes_mode());
    }
    getTrigger().writeToMessage (*message.mutable_trigger());
    midiSync->writeToMessage (*message.mutable_midi_sync());
}

void LFO::readFromMessage (const ZubiProtocolMessage::LFO& message)
{
    waveform.readFromIntParameterMessage (message.waveform());
    frequency.readFromFloatParameterMessage (message.frequency_hz());
    if (message.has_shape_mode())
        shapeMode.readFromIntParameterMessage (message.shape_mode());
    else
    {
        // Sounds stored before the shape mode existed were shaped asymmetrically.
        shapeMode.setValue (Value::makeInt (1), ChangeType::direct);
        // No stored routings are read on this path, so those from before the load would otherwise
        // stay attached.
        clearRoutings (shapeMode);
    }
    shape.readFromFloatParameterMessage (message.shape());
    offset.readFromFloatParameterMessage (message.offset());
    delay.readFromFloatParameterMessage (message.delay_secs());
    fade.readFromFloatParameterMessage (message.fade_secs());
    startPhaseRandom.readFromBoolParameterMessage (message.start_phase_random());
    startPhase.readFromFloatParameterMessage (message.start_phase_degrees());
    if (withSyncNotes)
    {
        syncNotes.readFromBoolParameterMessage (message.sync_notes());
        if (message.has_sync_notes_mode())
            syncNotesMode.readFromIntParameterMessage (message.sync_notes_mode());
        else
        {
            // An absent mode is set to 0 explicitly; skipping it would keep the mode from before
            // the load.
            syncNotesMode.setValue (Value::makeInt (0), ChangeType::direct);
            clearRoutings (syncNotesMode);
        }
    }
    getTrigger().readFromMessage (message.trigger());
    midiSync->readFromMessage (message.midi_sync());
    // Run after everything is read, so enablement follows the final waveform and random setting
    // whatever the order above.
    updateStartPhaseEnablement();
}

void LFO::writeToModulator (ZubiProtocolMessage::Modulator& message) { writeToMessage (*message.mutable_lfo()); }

void LFO::readFromModulator (const ZubiProtocolMessage::Modulator& message) { readFromMessage (message.lfo()); }

} // namespace Corvane
