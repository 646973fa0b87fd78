#pragma once

#include <cstdint>

namespace Corvane
{
class MultiSampleBase;

/** What the Sample lane hands a voice to play one sample step. */
struct SamplePlayRecord
{
    MultiSampleBase* multiSample = nullptr; ///< the step's resolved multisample
    std::int32_t startOffset = 0;           ///< "Start Offset"
    std::uint8_t reverse = 0;               ///< "Reverse One-Shot"
    std::int32_t octave = 0;                ///< "Octave" for the voice
    std::int32_t transpose = 0;             ///< "Transpose"
    std::int32_t tune = 0;                  ///< "Tune", cents
    float trim = 0.0f;                      ///< "Trim" as a linear gain for the voice; 0 on a rest step
    float pitchLaneValue = 0.0f;            ///< the Pitch lane's transpose when it selects the sample
    std::int32_t channelSelect = 0;         ///< "Channel Select" when enabled, else 0
    std::int32_t fixedPitch = 0;            ///< "Fixed Pitch": 0 original, 1 off, 2 on, 3 on + pitch lane
};
} // namespace Corvane
