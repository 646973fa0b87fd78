/*
 * Starts samples on the four lanes of a voice vector and keeps them running. startNote takes the
 * lane's velocity zone and either starts its sample or joins its wave sequence, whose later steps
 * come in through startStep and updateStepLevel. All of them fill PcmVoiceState by lane index
 * through startSample, which needs the beginning of the sample in memory and requests a stream for
 * the rest. After that, advanceVector updates pitch and stream consumption and answers which lanes
 * still play. A lane with null data is silent.
 */
#include "Voice/PcmOsc/PcmOsc.h"

#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/Modulation/LinearFrequencyParameterDescriptor.h"
#include "Catalogue/OscillatorDescriptors.h"
#include "Parameter/Descriptors/BoolParameterDescriptor.h"
#include "Engine/StreamingManager.h"
#include "Engine/WaveSequencerStatePool.h"
#include "Object/EditTransactionFifo.h"
#include "SampleBank/DynamicMultiSampleSetVelocityZone.h"
#include "SampleBank/MultiSampleBase.h"
#include "SampleBank/MultiSampleKeyZoneBase.h"
#include "SampleBank/PcmScrambleWord.h"
#include "SampleBank/SampleBase.h"
#include "SampleBank/SampleDataSourceBase.h"
#include "SampleBank/SampleStartCache.h"
#include "SampleBank/WaveSequenceVelocityZone.h"
#include "Performance/ProgramPatchBase.h"
#include "Sequencing/SamplePlayRecord.h"
#include "Sequencing/VeskWaveSequencer.h"
#include "Voice/Voice.h"
#include "Voice/WaveSequenceVoiceServices.h"
#include "Utility/NumericUtilities.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Corvane
{
namespace
{
constexpr std::int64_t unity = 65536;             // one semitone in 16.16
constexpr std::uint32_t ratioLimit = 268435455;   // just below 16.0 in 8.24
constexpr std::int64_t lnTwoTwelfth = 62021759;   // ln 2 / 12 in 2^-30
constexpr std::int32_t loadAtOnce = 3;

/** Float to int32, a value out of range held at the nearest end instead of wrapping. */
std::int32_t saturate (double value) noexcept
{
    // Written as a negated comparison so that NaN, which fails every comparison, lands here too
    // and becomes 0.
    if (! (value > double (std::numeric_limits<std::int32_t>::min())))
        return std::isnan (value) ? 0 : std::numeric_limits<std::int32_t>::min();
    if (value >= double (std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t> (value);
}

// Lets pitch sums be formed in 64 bits and limited once, when they are stored.
std::int32_t saturate (std::int64_t value) noexcept
{
    return static_cast<std::int32_t> (std::clamp<std::int64_t> (value, std::numeric_limits<std::int32_t>::min(),
                                                                 std::numeric_limits<std::int32_t>::max()));
}

/** The step a wave sequence hands a voice, with the note's own velocity (steps have none). */
PcmOscInitOverrides overridesOf (const SamplePlayRecord& record, std::int32_t velocity) noexcept
{
    PcmOscInitOverrides step;
    step.multiSample = record.multiSample;
    step.octaves = record.octave;
    step.semitones = record.transpose;
    step.cents = record.tune;
    step.velocity = velocity;
    step.startOffset = record.startOffset;
    // Held within 0..3 before the cast, whatever number the record carries.
    step.fixedPitch = static_cast<PcmOscInitOverrides::FixedPitchSelect> (std::clamp (record.fixedPitch, 0, 3));
    step.channel = record.channelSelect;
    step.reverse = record.reverse != 0;
    // startSample does not read this level: startStep passes it on as an argument, while
    // startWaveSequence passes the note level times the trim.
    step.level = record.trim;
    return step;
}

/** A step's pitch offset: octaves x 12 + semitones + cents / 100, in 16.16. */
std::int32_t stepPitchOf (const PcmOscInitOverrides& step) noexcept
{
    // One octave, 2 semitones and 50 cents make 14.5 semitones, stored as 950272.
    return saturate ((double (step.octaves) * 12.0 + double (step.semitones) + double (step.cents) * 0.01) * double (unity));
}
} // namespace

PcmOsc::PcmOsc (const char* name) : StorableServerObject (name)
{
    addChild (&multiSampleSet);
    addParameter (frequencyOffset, "Frequency Offset", &OscillatorDescriptors::frequencyOffset(), Value::makeInt (0), 1);
    addParameter (useAlternateOffset, "Use Alternate Offset", &GenericDescriptors::boolModulatable(), Value::makeInt (0), 1);
}

// The child is a member of this object, so it is taken out of the child list before the members
// are destroyed.
PcmOsc::~PcmOsc() { removeChildren (0, getNumChildren(), false); }

void PcmOsc::writeToMessage (ZubiProtocolMessage::PcmOsc& message)
{
    multiSampleSet.writeToMessage (*message.mutable_multi_sample_set());
    frequencyOffset.writeToFloatParameterMessage (*message.mutable_frequency_offset_hz());
    useAlternateOffset.writeToBoolParameterMessage (*message.mutable_use_alternate_offset());
}

void PcmOsc::readFromMessage (const ZubiProtocolMessage::PcmOsc& message)
{
    multiSampleSet.readFromMessage (message.multi_sample_set());
    frequencyOffset.readFromFloatParameterMessage (message.frequency_offset_hz());
    useAlternateOffset.readFromBoolParameterMessage (message.use_alternate_offset());
}

void PcmOsc::activate (PoolObject::LoadStatusListener* tracker, bool force)
{
    // A repeated call ends here even with `force`, so the set is activated once for each
    // deactivate.
    if (active)
        return;
    multiSampleSet.activate (tracker, force);
    active = true;
}

void PcmOsc::deactivate()
{
    if (! active)
        return;
    multiSampleSet.deactivate();
    active = false;
}

// The zone index must already be in the state, since nothing here chooses a zone by key or
// velocity. Callers treat a null slot as a silent lane.
DynamicMultiSampleSetVelocityZone* PcmOsc::zoneForLane (const PcmVoiceState& state, std::int32_t lane)
{
    return multiSampleSet.getZones().getSlot (state.zoneIndex[static_cast<std::size_t> (lane)]);
}

// Answers a key zone whose range holds the key, or null when none does. It guesses a position and
// searches outwards from there, so in a set with many zones few are normally looked at.
MultiSampleKeyZoneBase* PcmOsc::findKeyZone (MultiSampleBase& multiSample, std::int32_t key)
{
    const auto count = multiSample.getNumKeyZones();
    if (count <= 0 || key < 0)
        return nullptr;
    // Both ends of the range count as inside, and an empty zone slot simply does not match.
    auto matches = [&multiSample, key] (std::int32_t i) {
        auto* zone = multiSample.getKeyZone (i);
        return zone != nullptr && zone->getBottomKey() <= key && key <= zone->getTopKey() ? zone : nullptr;
    };
    auto searchDown = [&matches] (std::int32_t from) -> MultiSampleKeyZoneBase* {
        for (auto i = from; i >= 0; --i)
            if (auto* zone = matches (i))
                return zone;
        return nullptr;
    };
    auto searchUp = [&matches, count] (std::int32_t from) -> MultiSampleKeyZoneBase* {
        for (auto i = from; i < count; ++i)
            if (auto* zone = matches (i))
                return zone;
        return nullptr;
    };

    // The zones are in key order, so the key's share of the range is a good first guess.
    const auto first = std::min (count - 1, std::int32_t (std::int64_t (key) * (count - 1) / 128));
    // With 12 zones, key 64 starts at 64 * 11 / 128 = 5 and key 127 at 10.
    auto* guess = multiSample.getKeyZone (first);
    // A key below the guessed zone is most likely further down, so that side goes first. The other
    // side is still searched before giving up.
    if (guess != nullptr && key < guess->getBottomKey())
    {
        if (auto* zone = searchDown (first - 1))
            return zone;
        return searchUp (first + 1);
    }
    if (auto* zone = matches (first))
        return zone;
    if (auto* zone = searchUp (first + 1))
        return zone;
    return searchDown (first - 1);
}

// True only when a plain sample has started. A wave-sequence zone answers false even if its first
// step plays.
bool PcmOsc::startNote (const Lane& lane, PcmVoiceState& state, float key, float level)
{
    auto* slot = zoneForLane (state, lane.index);
    if (slot == nullptr)
    {
        // stopLane rather than clearLane, because the lane's voice may have joined a wave
        // sequencer block that has to be given back.
        stopLane (lane, state);
        return false;
    }
    const auto l = static_cast<std::size_t> (lane.index);
    auto& zone = slot->getZone();
    if (auto* waveZone = dynamic_cast<WaveSequenceVelocityZone*> (&zone))
    {
        startWaveSequence (lane, state, key, level, *waveZone);
        return false;
    }

    // Clears what a wave sequence may have left in this lane: an old step pitch would transpose
    // the sample, and a set waveSequence flag would keep a one-shot from ever ending. A step
    // channel of -1 means no step has chosen one.
    state.stepPitch[l] = 0;
    state.stepChannel[l] = -1;
    state.waveSequence[l] = 0;
    if (startSample (lane, state, key, level, zone.getMultiSample(), zone, nullptr))
        return true;
    stopLane (lane, state);
    return false;
}

void PcmOsc::startWaveSequence (const Lane& lane, PcmVoiceState& state, float key, float level, WaveSequenceVelocityZone& zone)
{
    auto& sequencer = zone.getWaveSequencer();
    // A refused voice stays silent; the block is its note's voices' to give back, not its own.
    if (lane.voice == nullptr || lane.waveSequencerBlock == nullptr || ! sequencer.joinVoice (*lane.voice, lane.waveSequencerPool))
    {
        clearLane (state, lane.index);
        return;
    }

    // The voice must have joined before the sequencer prepares it. The record then describes the
    // step the voice comes in on.
    SamplePlayRecord record;
    sequencer.prepareVoice (*lane.voice, record);
    const auto l = static_cast<std::size_t> (lane.index);
    const auto step = overridesOf (record, state.velocity[l]);
    state.stepPitch[l] = stepPitchOf (step);
    state.stepChannel[l] = static_cast<std::int8_t> (step.channel);
    // Set before the sample starts and kept if it fails: a one-shot step that runs out must not
    // end the voice, as the sequence may still start another step on it.
    state.waveSequence[l] = 1;

    // A note that carries on a running note of the same sequence comes in silent; the sequence
    // fades it in at its next step.
    const auto& block = *lane.waveSequencerBlock;
    // Carrying on requires a predecessor other than the block itself, owned by the same sequencer
    // and still running. Only this lane's output level is set to 0.
    const auto* partner = static_cast<const WaveSequencerSubRateParams*> (block.predecessor);
    if (partner != nullptr && partner != &block && partner->owner == &sequencer && partner->state == WaveSequencerSubRateParams::running)
        if (auto* services = lane.voice->getPatch() != nullptr ? lane.voice->getPatch()->getWaveSequenceServices() : nullptr)
            if (auto* output = services->getOutputBlock (*lane.voice))
                output->level[l] = 0.0f;

    // The Pitch lane moves the key that chooses the key zone.
    const auto played = std::floor (key) + record.pitchLaneValue;
    // The trim is multiplied in here because startSample takes its gain from the argument. On
    // failure only the lane is cleared; the voice stays joined to the sequence.
    if (! startSample (lane, state, played, level * record.trim, record.multiSample, zone, &step))
        clearLane (state, lane.index);
}

bool PcmOsc::startStep (const Lane& lane, PcmVoiceState& state, float key, const PcmOscInitOverrides& step)
{
    // The old sample's start cache and stream go back first, because startSample overwrites the
    // pointers needed to find them.
    releaseLane (lane, state);
    // Must be set before startSample, whose call to updateIncrement adds the step pitch.
    state.stepPitch[static_cast<std::size_t> (lane.index)] = stepPitchOf (step);
    state.stepChannel[static_cast<std::size_t> (lane.index)] = static_cast<std::int8_t> (step.channel);
    auto* slot = zoneForLane (state, lane.index);
    if (slot != nullptr && startSample (lane, state, key, step.level, step.multiSample, slot->getZone(), &step))
        return true;
    resetLane (state, lane.index);
    return false;
}

void PcmOsc::updateStepLevel (const Lane& lane, PcmVoiceState& state, float key, MultiSampleBase* multiSample, float level)
{
    // Changes gains only; position, pitch and stream run on. Without a zone, key zone or sample
    // the old gains stay.
    auto* slot = zoneForLane (state, lane.index);
    if (slot == nullptr || multiSample == nullptr)
        return;
    auto* keyZone = findKeyZone (*multiSample, std::int32_t (std::floor (key)));
    if (keyZone == nullptr || keyZone->getSample() == nullptr)
        return;
    const auto l = static_cast<std::size_t> (lane.index);
    auto& sample = *keyZone->getSample();
    // computeGains writes the gains afresh and correctGains multiplies them, so the two run as a
    // pair in this order. Correcting twice would apply the factors twice.
    computeGains (state, lane.index, level, slot->getZone(), *keyZone, sample, state.velocity[l], state.stepChannel[l]);
    correctGains (state, lane.index, sample);
}

// Fills the lane's state from the key zone that the key falls in. Any failure goes through giveUp,
// which leaves the lane silent. The caller must have released an earlier sample and set the step
// pitch.
bool PcmOsc::startSample (const Lane& lane, PcmVoiceState& state, float key, float level, MultiSampleBase* multiSample,
                          MultiSampleSetVelocityZoneBase& zone, const PcmOscInitOverrides* step)
{
    const auto l = static_cast<std::size_t> (lane.index);
    auto giveUp = [&state, &lane] {
        clearLane (state, lane.index);
        return false;
    };

    // 1, 2. The key and what plays it.
    auto played = std::int32_t (std::floor (key));
    // Chooses the key zone by whole semitones, cut towards zero: -1 octave, 3 semitones and 50
    // cents give -8.5, so key 60 becomes 52. The full offset reaches the pitch through stepPitch.
    if (step != nullptr)
        played += std::int32_t (double (step->cents) / 100.0 + step->semitones + step->octaves * 12);
    // Cleared before the first possible failure, so that releaseLane never releases a cache this
    // start did not acquire.
    state.needsStartCaches[l] = 0;
    if (played < 0 || multiSample == nullptr)
        return giveUp();
    auto* keyZone = findKeyZone (*multiSample, played);
    if (keyZone == nullptr || keyZone->getSample() == nullptr || ! multiSample->isBankPlayable())
        return giveUp();
    auto& sample = *keyZone->getSample();
    auto* source = sample.getDataSource();
    if (source == nullptr)
        return giveUp();

    // 3. The data.
    state.dataSource[l] = source;
    // Sample format and scramble word are taken together from this source. Encoded data gets 0 as
    // its word, even in a bank with scrambled PCM.
    state.bytesPerSample[l] = source->getBytesPerSample();
    state.encoded[l] = source->isEncoded() ? 1 : 0;
    state.scrambleWord[l] = multiSample->hasScrambledPcm() && ! source->isEncoded() ? pcmScrambleWord : 0;
    state.playedKey[l] = played;

    // 4, 5. Pitch.
    const auto tune = std::int64_t (keyZone->getTune()) * unity / 1000;
    // Root key 60 without tune or offset gives +9 semitones, 589824. In updateIncrement a pitch of
    // 60 contributes -9, so the root key plays at the recorded speed.
    state.samplePitch[l] = saturate (std::int64_t (source->getPitchOffset()) + tune - keyZone->getRootKey() * unity + 69 * unity);
    state.rootKey[l] = std::uint8_t (keyZone->getRootKey());
    // The key zone decides unless the step says on or off itself.
    auto fixed = keyZone->isFixedPitch();
    if (step != nullptr && step->fixedPitch != PcmOscInitOverrides::asKeyZone)
        fixed = step->fixedPitch != PcmOscInitOverrides::off;
    state.fixedPitch[l] = fixed ? 1 : 0;
    // Stored in hundredths of a semitone: 25 becomes 16384.
    state.detune[l] = saturate (std::int64_t (zone.getDetune().getStoredInt()) * unity / 100);

    // 6.
    updateIncrement (lane, state, true);
    // Both increments start equal, so nothing of the lane's previous sample remains in the older
    // one.
    state.previousIncrement[l] = state.increment[l];

    // 7. Reverse playback never starts here.
    if (sample.isReverse() || (step != nullptr && step->reverse) || zone.isReverseOneShot())
        return giveUp();

    // 8. The start offset.
    std::int32_t kind = step != nullptr ? step->startOffset : lane.useAlternateOffset ? zone.getAlternateStartOffset() : zone.getStartOffset();
    // An unknown selector falls back to 0. The same `kind` later fetches the decoder's start
    // state, so it has to be settled before either use.
    if (kind < 0 || kind >= SampleBase::numStartSelectors)
        kind = 0;
    const auto start = std::int32_t (sample.getStartFrame (kind));

    // 9. The start must be in memory already.
    auto* cache = source->findStartCache (start, false);
    // Nothing is loaded here: a cache that is absent or not yet loaded makes the start fail.
    if (cache == nullptr || cache->getLoadStatus() != PoolObject::loaded)
        return giveUp();
    std::int32_t cached = 0;
    const auto* bytes = source->getStartDataFrom (cache, start, cached);
    if (bytes == nullptr)
        return giveUp();
    const auto endFrame = sample.getEndFrame();
    const auto loopStart = std::int32_t (sample.getLoopStart());

    // 10.
    const bool oneShot = sample.isLoopOff();
    // From here on distances count from the start frame, as the positions given to advance do. The
    // end frame itself is played: start 100, loop start 600 and end 1099 give toEnd 999,
    // toLoopStart 500 and loopLength 500.
    state.startFrame[l] = start;
    state.reverseLookup[l] = 0;
    state.toEnd[l] = endFrame - start;
    state.toLoopStart[l] = loopStart - start;
    state.loopLength[l] = oneShot ? 0 : endFrame - loopStart + 1;
    state.oneShot[l] = oneShot ? 1 : 0;
    state.framesCached[l] = cached;

    // 11. The rest comes from disk.
    state.stream[l] = nullptr;
    // toEnd + 1 is the number of frames from start to end. With 1000 of them and 400 cached, the
    // stream begins at start + 400.
    if (cached < state.toEnd[l] + 1)
    {
        auto* stream = lane.streaming != nullptr
                           ? lane.streaming->requestBuffer (*source, start + cached, endFrame, ! oneShot, loopStart, false)
                           : nullptr;
        // This is the last place that can give up. A buffer obtained here is therefore never
        // dropped by giveUp, which would only null the pointer.
        if (stream == nullptr)
            return giveUp();
        state.stream[l] = stream;
        // 0 tells advance that nothing has been reported yet, so it leaves out the frames that
        // came from the start cache.
        state.framesReported[l] = 0;
    }
    state.data[l] = bytes;

    // 12.
    state.startTick[l] = lane.periodCount;
    // The loop tune is in thousandths of a semitone. The factor turns the 8.24 ratio into a float,
    // where 1.0 means no change.
    state.loopPitchFactor[l] = oneShot ? 1.0f
                                       : float (pitchToRatio (saturate (std::int64_t (sample.getLoopTune()) * unity / 1000)))
                                             * (1.0f / 16777216.0f);

    // 13, 14. Gains and channels.
    const auto velocity = step != nullptr ? step->velocity : std::int32_t (state.velocity[l]);
    // A plain note passes -1, leaving the channel to the key zone or velocity zone. The gains are
    // corrected further down, once the source and the encoded flag are in the state.
    computeGains (state, lane.index, level, zone, *keyZone, sample, velocity, step != nullptr ? step->channel : -1);

    // 15. The decoder's state at the start point.
    if (state.encoded[l] != 0)
    {
        // The state has room for two channels. The start values must belong to the same start
        // point as the start frame, since decoding begins there and not at the sample's beginning.
        const auto channels = std::min (source->getNumChannels(), 2);
        for (std::int32_t c = 0; c < channels; ++c)
        {
            std::int32_t a = 0, b = 0, x = 0, y = 0;
            source->getCodecCoefficients (c, a, b);
            sample.getStartState (kind, c, x, y);
            state.codecStartState[l][static_cast<std::size_t> (c)] = { std::int16_t (a), std::int16_t (b), std::int16_t (x), std::int16_t (y) };
        }
    }

    // 16.
    correctGains (state, lane.index, sample);

    // 17. A streamed bank's start cache is held while the lane plays it.
    if (zone.needsStartCaches())
    {
        // Acquiring goes through the edit queue, as the release in releaseLane does. The flag
        // records that a release is owed.
        state.needsStartCaches[l] = 1;
        if (lane.editQueue != nullptr)
            lane.editQueue->push (nullptr, [cache, user = lane.cacheUser] { cache->acquire (user, loadAtOnce, nullptr); });
    }
    return true;
}

// Overwrites the lane's gains and channel choice without looking at the old ones, so it can be
// repeated while the lane plays. correctGains must follow.
void PcmOsc::computeGains (PcmVoiceState& state, std::int32_t lane, float level, const MultiSampleSetVelocityZoneBase& zone,
                           MultiSampleKeyZoneBase& keyZone, SampleBase& sample, std::int32_t velocity, std::int32_t stepChannel)
{
    const auto l = static_cast<std::size_t> (lane);
    float first = 0.0f, second = 0.0f;
    // The offsets are relative to the common gain: 0.25 makes that gain 1.25 times as large.
    keyZone.getLevelOffsets (first, second);
    const auto gain = zone.getGain (velocity) * level;
    const auto gain1 = gain * (1.0f + first);
    const auto gain2 = gain * (1.0f + second);
    auto* source = sample.getDataSource();
    // A mono or missing source uses only the first gain. The stereo fields are reset too, as the
    // lane may have played a stereo sample before.
    if (source == nullptr || source->getNumChannels() < 2)
    {
        state.channel[l] = 0;
        state.stereo[l] = 0;
        state.playBothChannels[l] = 0;
        state.gain1[l] = gain1;
        state.gain2[l] = 0.0f;
        return;
    }
    // The key zone's own mapping wins; else a step's choice, else the zone's.
    auto channel = keyZone.getChannelSelect();
    // A step's 0 counts as a choice and plays both channels; only a negative value passes the
    // decision to the velocity zone.
    if (channel == 0)
        channel = stepChannel >= 0 ? stepChannel : zone.getChannelSelect();
    state.channel[l] = channel;
    state.gain1[l] = gain1;
    if (channel == 0)
    {
        state.stereo[l] = 1;
        state.playBothChannels[l] = 1;
        state.gain2[l] = gain2;
    }
    else
    {
        state.stereo[l] = 0;
        state.playBothChannels[l] = 0;
        // With a single channel chosen both gains are equal, and the second level offset has no
        // effect.
        state.gain2[l] = gain1;
    }
}

// Multiplies the existing gains, so it must run exactly once after each computeGains. It also
// reads the lane's source and encoded flag, which startSample has to set first.
void PcmOsc::correctGains (PcmVoiceState& state, std::int32_t lane, const SampleBase& sample)
{
    const auto l = static_cast<std::size_t> (lane);
    // A boosted sample gets the factor 4 and nothing else; the source's channel gains are then
    // left out.
    if (sample.hasGainBoost())
    {
        state.gain1[l] *= 4.0f;
        state.gain2[l] *= 4.0f;
        return;
    }
    const auto* source = state.dataSource[l];
    if (state.encoded[l] == 0 || source == nullptr)
        return;
    if (state.playBothChannels[l] != 0)
    {
        state.gain1[l] *= source->getChannelGain (0);
        state.gain2[l] *= source->getChannelGain (1);
    }
    else
    {
        // The choice counts from 1, so channel 2 reads gain 1. A mono lane has 0, which is held at
        // gain 0.
        const auto gain = source->getChannelGain (std::max (0, state.channel[l] - 1));
        state.gain1[l] *= gain;
        state.gain2[l] *= gain;
    }
}

// Turns the lane's pitch into a playback increment, doing the costly part only when the pitch has
// changed. The result before the frequency offset is cached with its modulation slope.
void PcmOsc::updateIncrement (const Lane& lane, PcmVoiceState& state, bool force) const
{
    const auto l = static_cast<std::size_t> (lane.index);
    // Without a pitch input the lane plays at its key.
    const auto pitch = state.pitch != nullptr ? (*state.pitch)[l] : float (state.playedKey[l]);
    // A start forces the calculation: the new note may have the same pitch as the last one while
    // its sample, detune or step differ.
    if (force || pitch != state.pitchAtLastUpdate[l])
    {
        state.pitchAtLastUpdate[l] = pitch;
        std::int64_t offset = std::int64_t (state.stepPitch[l]) + state.detune[l] + state.samplePitch[l]
                              + saturate ((double (pitch) - 69.0) * double (unity));
        // Takes the distance from the root key out again: root 60 played at key 72 adds -12
        // semitones. Pitch movement away from the played key still counts.
        if (state.fixedPitch[l] != 0)
            offset += (std::int64_t (state.rootKey[l]) - state.playedKey[l]) * unity;
        // Limited so that the product with 4 stays below 2^31. A ratio of 1.0 gives an increment
        // of 67108864.
        const auto ratio = std::min (pitchToRatio (saturate (offset)), ratioLimit);
        const auto increment = std::int32_t (ratio * 4u);
        const auto depth = state.pitchModulationDepth != nullptr ? saturate (double ((*state.pitchModulationDepth)[l]) * double (unity)) : 0;
        // The slope is the derivative of the pitch curve, increment * depth * ln 2 / 12. At ratio
        // 1.0 a depth of one semitone gives 3876356.
        const auto scaled = (std::int64_t (ratio) * depth) >> 16;
        const auto slope = saturate (((scaled * lnTwoTwelfth) >> 30) * 4);
        // Slope in the upper half, increment in the lower. The casts to unsigned keep a negative
        // slope from disturbing the other half.
        state.incrementCache[l] = std::int64_t (std::uint64_t (std::uint32_t (slope)) << 32 | std::uint32_t (increment));
        state.increment[l] = increment;
        state.pitchModulated[l] = slope != 0 && ! force ? -1 : 0;
    }
    else
    {
        // The cached value does not contain the frequency offset, which is added anew below on
        // each call and so never builds up.
        state.increment[l] = std::int32_t (std::uint32_t (std::uint64_t (state.incrementCache[l]) & 0xFFFFFFFFu));
        state.pitchModulated[l] = 0;
    }

    // Linear in hertz: 440 Hz is the recorded speed of a sample whose sample pitch is 0.
    if (lane.frequencyOffset != 0)
    {
        // The offset counts tenths of a hertz: 4400 adds one full recorded speed, taking a sample
        // that plays at 440 Hz to 880 Hz. The ratio comes from the sample's pitch alone, so the
        // shift in hertz is the same for every key.
        const auto ratio = std::int64_t (pitchToRatio (state.samplePitch[l]));
        state.increment[l] = saturate (std::int64_t (state.increment[l]) + ratio * lane.frequencyOffset * 4 / 4400);
    }
}

// Answers whether the lane still plays at `position`, counted in frames from its start. The
// increment is updated first, so pitch follows even in the period the lane began.
bool PcmOsc::advance (const Lane& lane, PcmVoiceState& state, std::int64_t position)
{
    const auto l = static_cast<std::size_t> (lane.index);
    if (state.data[l] == nullptr)
        return false;
    updateIncrement (lane, state, false);
    // In its starting period the lane counts as playing, and neither stream use nor the end is
    // looked at.
    if (lane.periodCount - state.startTick[l] <= 0)
        return true;

    // Frames up to framesCached came from memory and are not the stream's to free. With 400
    // cached, positions 450 and then 520 report 50 and 70 frames; at two channels of 2 bytes that
    // is 200 and 280 bytes. Once reporting has begun, a one-shot beyond its end reports nothing
    // more.
    if (auto* stream = state.stream[l]; stream != nullptr && position > state.framesCached[l])
    {
        std::int64_t consumed = 0;
        if (state.framesReported[l] == 0)
            consumed = position - state.framesCached[l];
        else if (! ((state.oneShot[l] != 0 && state.toEnd[l] + 1 < position) || position <= state.framesReported[l]))
            consumed = position - state.framesReported[l];
        if (consumed > 0 && lane.streaming != nullptr && state.dataSource[l] != nullptr)
        {
            const auto frameBytes = std::int64_t (state.dataSource[l]->getNumChannels()) * state.bytesPerSample[l];
            lane.streaming->consume (*stream, saturate (consumed * frameBytes));
        }
        // Recorded even when nothing was consumed, as the next report counts from here.
        state.framesReported[l] = position;
        // A stream whose read failed ends its voice once what came before has played.
        if (stream->hasFailed() && stream->getFill() == 0)
            return false;
    }
    return ! hasEnded (state, position, lane.index);
}

std::uint32_t PcmOsc::advanceVector (const Lane& lane, PcmVoiceState& state, const std::array<std::int64_t, 4>& positions)
{
    std::uint32_t playing = 0;
    // A copy, so that only the index changes from lane to lane; the index passed in is not used.
    auto each = lane;
    for (std::int32_t i = 0; i < PcmVoiceState::numLanes; ++i)
    {
        each.index = i;
        // Lane i sets bit i: lanes 0 and 2 playing give 5. Every lane is advanced, including those
        // after a silent one.
        if (advance (each, state, positions[static_cast<std::size_t> (i)]))
            playing |= 1u << i;
    }
    return playing;
}

bool PcmOsc::hasEnded (const PcmVoiceState& state, std::int64_t position, std::int32_t lane) noexcept
{
    const auto l = static_cast<std::size_t> (lane);
    // A looped sample never ends by itself, and neither does a wave-sequence lane, which the
    // sequence may give another step.
    return state.oneShot[l] != 0 && position >= state.toEnd[l] && state.waveSequence[l] == 0;
}

// Gives back what the lane's sample holds. It has to run while the source and start frame are
// still those of that sample, because the cache is looked up by them.
void PcmOsc::releaseLane (const Lane& lane, PcmVoiceState& state)
{
    const auto l = static_cast<std::size_t> (lane.index);
    if (auto* source = state.dataSource[l]; source != nullptr && state.needsStartCaches[l] != 0 && lane.editQueue != nullptr)
    {
        if (auto* cache = source->findStartCache (state.startFrame[l], state.reverseLookup[l] != 0))
            lane.editQueue->push (nullptr, [cache, user = lane.cacheUser] { cache->release (user, false); });
    }
    // Clearing the flag and the source makes a second call harmless. The data pointer stays set,
    // so startStep always goes on to startSample or resetLane, which replace or clear it.
    state.needsStartCaches[l] = 0;
    state.dataSource[l] = nullptr;
    cancelStream (lane, state);
}

void PcmOsc::cancelStream (const Lane& lane, PcmVoiceState& state) noexcept
{
    const auto l = static_cast<std::size_t> (lane.index);
    if (state.stream[l] != nullptr && lane.streaming != nullptr)
        lane.streaming->releaseBuffer (*state.stream[l]);
    // Cleared after the release so that the same buffer is not given back twice.
    state.stream[l] = nullptr;
}

std::int32_t PcmOsc::resetLane (PcmVoiceState& state, std::int32_t lane) noexcept
{
    clearLane (state, lane);
    return lane;
}

// Only forgets the pointers and returns neither stream buffer nor start cache. A lane that holds
// either goes through releaseLane first.
void PcmOsc::clearLane (PcmVoiceState& state, std::int32_t lane) noexcept
{
    const auto l = static_cast<std::size_t> (lane);
    state.dataSource[l] = nullptr;
    state.data[l] = nullptr;
    state.stream[l] = nullptr;
}

// Silences the lane in every case, then gives the wave sequencer block back if there is a pool and
// the lane's voice is among the block's voices.
void PcmOsc::stopLane (const Lane& lane, PcmVoiceState& state)
{
    clearLane (state, lane.index);
    // Only a voice that joined the block gives it back: a voice that never joined could
    // otherwise free a block that another note runs, or free it twice.
    auto* block = lane.waveSequencerBlock;
    if (block == nullptr || lane.waveSequencerPool == nullptr || lane.voice == nullptr)
        return;
    const auto& voices = block->voicePair.voices;
    if (std::find (voices.begin(), voices.end(), lane.voice) != voices.end())
        lane.waveSequencerPool->releaseFromVoice (lane.performanceSlot, *block);
}
} // namespace Corvane
