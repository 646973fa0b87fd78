#pragma once

#include <cstdint>

namespace Corvane
{
class SoundingVoiceVector;

/** One sounding voice: its voice vector and its index, whose low two bits are its lane.
    Stand-in: voice allocation completes it with the voice's note, its allocation record and the
    neighbour lists that the related voice is searched in. */
class SoundingVoice
{
public:
    /** The state of a voice that plays; below it the voice never started. */
    static constexpr std::int32_t playing = 3;

    /** A voice at `index` of `vector`. */
    SoundingVoice (SoundingVoiceVector& vector, std::int32_t index) noexcept : voiceVector (vector), voiceIndex (index) {}

    /** The voice vector the voice is computed in. */
    SoundingVoiceVector& getVoiceVector() const noexcept { return voiceVector; }
    /** The voice's index. */
    std::int32_t getIndex() const noexcept { return voiceIndex; }
    /** The voice's lane in its vector. */
    std::int32_t getLane() const noexcept { return voiceIndex & 3; }

    /** The voice's state (3 playing). */
    std::int32_t getState() const noexcept { return state; }
    /** Sets the voice's state. */
    void setState (std::int32_t newState) noexcept { state = newState; }
    /** The voice whose note this voice continues, or null. */
    SoundingVoice* getRelatedVoice() const noexcept { return relatedVoice; }
    /** Sets the voice whose note this voice continues (null: none). */
    void setRelatedVoice (SoundingVoice* voice) noexcept { relatedVoice = voice; }

private:
    SoundingVoiceVector& voiceVector;
    std::int32_t voiceIndex;
    std::int32_t state = 0;
    SoundingVoice* relatedVoice = nullptr;
};
} // namespace Corvane
