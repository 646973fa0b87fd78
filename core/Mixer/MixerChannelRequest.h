#pragma once

#include "Mixer/ThreeBandEQAudioRateParams.h"

#include <cstdint>

namespace Corvane
{
/** A mixer signal: kind (0 none, 1 input bus, 2 an aux track's mixer channel, 3 a performance
    bus, 4 an output bus), index, and a third byte (for an input source: read the previous cycle). */
struct RoutingAddress
{
    /** The kind of signal. */
    std::uint8_t kind = 0;
    /** Which signal of the kind. */
    std::uint8_t index = 0;
    /** The third byte. */
    std::uint8_t third = 0;
};

/** A route of a mixer channel: where it writes and its gains left→left, left→right,
    right→left, right→right. */
struct MixerRoute
{
    /** The destination. */
    RoutingAddress address;
    /** The four gains. */
    float gains[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
};

/** The EQ and insert effects of one rack as the kernels run them. */
struct MixerChainRequest
{
    /** Places of insert effects in a chain request. */
    static constexpr int numInsertSlots = 4;
    /** The effect slot of each insert effect in rack order; 255 empty. */
    std::uint8_t insertSlots[numInsertSlots] = { 255, 255, 255, 255 };
    /** 0 the EQ runs before the insert effects, 1 after them, any other value not at all. */
    std::int32_t eqPosition = 0;
    /** The EQ's values. */
    ThreeBandEQAudioRateParams eq;
};

/** The engine's mixing record of one sounding signal, written by the track side once per block
    and read by the mixer core. */
struct MixerChannelRequest
{
    /** The next channel of the same mixer chain, -1 at the end. */
    std::int16_t next = -1;
    /** The previous channel of the chain, -1 at its head. */
    std::int16_t previous = -1;
    /** Raised at every allocation. */
    std::int32_t generation = 0;
    /** Set when the sound stopped at once: the channel runs once more, then not until allocated again. */
    std::uint8_t mark = 0;
    /** The rack's EQ and insert effects. */
    MixerChainRequest chain;
    /** The sounding slot whose region the input kinds 3 and 4 read. */
    std::int8_t inputRegion = 0;
    /** Where the input comes from; kind 0: the channel's own channel bus. */
    RoutingAddress inputSource;
    /** 0 stereo, 1 left to both sides, 2 right to both sides. */
    std::int32_t inputMode = 0;
    /** The gain of the input source. */
    float inputGain = 0.0f;
    /** The main route. */
    MixerRoute mainRoute;
    /** Sends per channel. */
    static constexpr int numSends = 4;
    /** The sends. */
    MixerRoute sends[numSends];
    /** The sound's fade gain, applied to the main route and every send. */
    float finalGain = 0.0f;
};

/** The mixer slot table: the heads and tails of the two mixer chains (one per sounding slot) and
    one request per mixer channel. */
struct MixerSlotTable
{
    /** Mixer channels at most: two performances of at most 18 tracks. */
    static constexpr int maxChannels = 36;
    /** The first channel of each chain, -1 when empty. */
    std::int16_t heads[2] = { -1, -1 };
    /** The last channel of each chain, -1 when empty. */
    std::int16_t tails[2] = { -1, -1 };
    /** The requests. */
    MixerChannelRequest requests[maxChannels];
};
} // namespace Corvane
