#pragma once

#include "Mixer/MixerChannelRequest.h"

#include <cstdint>

namespace Corvane
{
/** The engine record of an audio output channel: its pre-fader rack, its gain and its post-fader
    effect slots. The performance's `AudioOutputChannel` writes it once per block while it sounds. */
struct OutputChannelRecord
{
    /** The EQ and pre-fader insert effects. */
    MixerChainRequest chain;
    /** The channel's gain. */
    float gain = 1.0f;
    /** The post-fader insert effects' slots; 255 empty. */
    std::uint8_t postFaderSlots[MixerChainRequest::numInsertSlots] = { 255, 255, 255, 255 };
};
} // namespace Corvane
