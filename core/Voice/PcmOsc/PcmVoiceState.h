#pragma once

#include <array>
#include <cstdint>

namespace Corvane
{
class SampleDataSourceBase;
class StreamingBuffer;

/** The playback state of the sample oscillator for the four voices of one sounding voice vector,
    each field four lanes wide so that the four voices are processed together. The oscillator
    prepares it; the voice engine renders from it. */
struct PcmVoiceState
{
    /** Lanes of a voice vector. */
    static constexpr int numLanes = 4;

    template <typename T>
    using Lanes = std::array<T, numLanes>;

    /** Index of the velocity zone each lane plays, written before the lane starts. */
    Lanes<std::uint8_t> zoneIndex {};
    /** 1 when the lane plays a piano oscillator's una-corda set instead of its main set. */
    Lanes<std::uint8_t> unaCorda {};
    /** Note velocity 0..127, for the zone gain. */
    Lanes<std::uint8_t> velocity {};
    /** The lanes' current pitch, semitones on the MIDI note scale (null: the key alone). */
    const Lanes<float>* pitch = nullptr;
    /** The lanes' pitch-modulation depth in semitones (null: none). */
    const Lanes<float>* pitchModulationDepth = nullptr;
    /** The pitch the cached increment was computed for. */
    Lanes<float> pitchAtLastUpdate {};
    /** Pitch offset of a wave-sequence step, 16.16 semitones; 0 for plain notes. */
    Lanes<std::int32_t> stepPitch {};
    /** The channel choice of a wave-sequence step (0 both, 1 left, 2 right); -1 for plain notes. */
    Lanes<std::int8_t> stepChannel { -1, -1, -1, -1 };
    /** The zone's "Detune" as 16.16 semitones. */
    Lanes<std::int32_t> detune {};
    /** Rate pitch of the sample + key-zone tune - root key + 69, 16.16 semitones. */
    Lanes<std::int32_t> samplePitch {};
    /** The key zone's root key. */
    Lanes<std::uint8_t> rootKey {};
    /** 1 when the played key must not change the pitch. */
    Lanes<std::uint8_t> fixedPitch {};
    /** The key that started the lane (with a step's offsets). */
    Lanes<std::int32_t> playedKey {};
    /** Low word: playback increment; high word: pitch-modulation slope. */
    Lanes<std::int64_t> incrementCache {};
    /** The data source of the playing sample. */
    Lanes<SampleDataSourceBase*> dataSource {};
    /** The sample frame where playback started. */
    Lanes<std::int32_t> startFrame {};
    /** Finds the lane's start cache again; 0 from a start. */
    Lanes<std::uint8_t> reverseLookup {};
    /** The zone's samples live in a streamed bank, so the start cache is held while playing. */
    Lanes<std::uint8_t> needsStartCaches {};
    /** Playback position already reported to the streaming service. */
    Lanes<std::int64_t> framesReported {};
    /** The engine's period count when the lane started. */
    Lanes<std::int32_t> startTick {};
    /** 1 when both channels of a stereo sample play. */
    Lanes<std::int32_t> stereo {};
    /** Sample data at the start frame, inside the start cache; null while idle. */
    Lanes<const std::uint8_t*> data {};
    /** Frames in the start cache from the start frame. */
    Lanes<std::int32_t> framesCached {};
    /** Loop start - start frame. */
    Lanes<std::int32_t> toLoopStart {};
    /** Last frame - start frame. */
    Lanes<std::int32_t> toEnd {};
    /** Last frame - loop start + 1; 0 for a one-shot sample. */
    Lanes<std::int32_t> loopLength {};
    /** Current increment (2^26 = recorded speed). */
    Lanes<std::int32_t> increment {};
    /** The increment before the last update. */
    Lanes<std::int32_t> previousIncrement {};
    /** -1 when the increment carries a modulation slope. */
    Lanes<std::int32_t> pitchModulated {};
    /** 2^(loop tune / 1200); 1 for one-shot samples. */
    Lanes<float> loopPitchFactor {};
    /** Gain of the first output channel. */
    Lanes<float> gain1 {};
    /** Gain of the second output channel. */
    Lanes<float> gain2 {};
    /** Of the data source. */
    Lanes<std::int32_t> bytesPerSample {};
    /** 0 both channels, 1 left, 2 right. */
    Lanes<std::int32_t> channel {};
    /** The sample does not loop. */
    Lanes<std::uint8_t> oneShot {};
    /** A wave sequence drives the lane. */
    Lanes<std::uint8_t> waveSequence {};
    /** The data is in the bank's 8-bit predictive encoding. */
    Lanes<std::uint8_t> encoded {};
    /** Stereo playback of a two-channel source. */
    Lanes<std::uint8_t> playBothChannels {};
    /** Decoder state at the start point, per lane and channel: two values of the source's
        predictor, two of the sample's start state. */
    Lanes<std::array<std::array<std::int16_t, 4>, 2>> codecStartState {};
    /** XORed into every 16-bit sample word; 0 when the data is plain. */
    Lanes<std::uint16_t> scrambleWord {};
    /** The lane's stream; null when the whole sample is in the start cache. */
    Lanes<StreamingBuffer*> stream {};

    /** Copies every per-lane field of a lane of another state into a lane of this one, as its
        voice moves to another vector; the voice's sample, start cache and stream go with it.
        The pitch sources belong to the vector and stay. */
    void copyLane (std::int32_t targetLane, const PcmVoiceState& source, std::int32_t sourceLane) noexcept
    {
        const auto t = static_cast<std::size_t> (targetLane & 3);
        const auto s = static_cast<std::size_t> (sourceLane & 3);
        const auto copy = [t, s] (auto& to, const auto& from) { to[t] = from[s]; };
        copy (zoneIndex, source.zoneIndex);
        copy (unaCorda, source.unaCorda);
        copy (velocity, source.velocity);
        copy (pitchAtLastUpdate, source.pitchAtLastUpdate);
        copy (stepPitch, source.stepPitch);
        copy (stepChannel, source.stepChannel);
        copy (detune, source.detune);
        copy (samplePitch, source.samplePitch);
        copy (rootKey, source.rootKey);
        copy (fixedPitch, source.fixedPitch);
        copy (playedKey, source.playedKey);
        copy (incrementCache, source.incrementCache);
        copy (dataSource, source.dataSource);
        copy (startFrame, source.startFrame);
        copy (reverseLookup, source.reverseLookup);
        copy (needsStartCaches, source.needsStartCaches);
        copy (framesReported, source.framesReported);
        copy (startTick, source.startTick);
        copy (stereo, source.stereo);
        copy (data, source.data);
        copy (framesCached, source.framesCached);
        copy (toLoopStart, source.toLoopStart);
        copy (toEnd, source.toEnd);
        copy (loopLength, source.loopLength);
        copy (increment, source.increment);
        copy (previousIncrement, source.previousIncrement);
        copy (pitchModulated, source.pitchModulated);
        copy (loopPitchFactor, source.loopPitchFactor);
        copy (gain1, source.gain1);
        copy (gain2, source.gain2);
        copy (bytesPerSample, source.bytesPerSample);
        copy (channel, source.channel);
        copy (oneShot, source.oneShot);
        copy (waveSequence, source.waveSequence);
        copy (encoded, source.encoded);
        copy (playBothChannels, source.playBothChannels);
        copy (codecStartState, source.codecStartState);
        copy (scrambleWord, source.scrambleWord);
        copy (stream, source.stream);
    }
};
} // namespace Corvane
