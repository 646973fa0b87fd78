#pragma once

#include <cstdint>

namespace Corvane
{
class SoundingVoiceVector;

/** One sounding voice: its voice vector and its index, whose low two bits are its lane.
    Stand-in: voice allocation completes it with the voice's note, state and neighbours. */
class SoundingVoice
{
public:
    /** A voice at `index` of `vector`. */
    SoundingVoice (SoundingVoiceVector& vector, std::int32_t index) noexcept : voiceVector (vector), voiceIndex (index) {}

    /** The voice vector the voice is computed in. */
    SoundingVoiceVector& getVoiceVector() const noexcept { return voiceVector; }
    /** The voice's index. */
    std::int32_t getIndex() const noexcept { return voiceIndex; }
    /** The voice's lane in its vector. */
    std::int32_t getLane() const noexcept { return voiceIndex & 3; }

private:
    SoundingVoiceVector& voiceVector;
    std::int32_t voiceIndex;
};
} // namespace Corvane
