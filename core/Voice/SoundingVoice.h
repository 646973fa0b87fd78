#pragma once

#include <cstdint>

namespace Corvane
{
class ProgramPatchBase;
class SoundingVoiceVector;
struct UnisonEntry;

/** One sounding voice: its voice vector and its index, whose low two bits are its lane, what the
    note-on expansion marks on it, and its state and related voice that voice modulators read.
    Stand-in in part: voice allocation completes it with its allocation record and the neighbour
    lists that the related voice is searched in. */
class SoundingVoice
{
public:
    /** The state of a voice that plays; below it the voice never started. */
    static constexpr std::int32_t playing = 3;

    /** A voice without vector, index 0. */
    SoundingVoice() noexcept = default;
    /** A voice at `index` of `vector`. */
    SoundingVoice (SoundingVoiceVector& vector, std::int32_t index) noexcept : vectorPointer (&vector), voiceIndex (index) {}

    /** The voice vector the voice is computed in; only while it has one. */
    SoundingVoiceVector& getVoiceVector() const noexcept { return *vectorPointer; }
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

    /** The vector, or null. */
    SoundingVoiceVector* vectorPointer = nullptr;
    /** The index in the vector; its low two bits are the lane. */
    std::int32_t voiceIndex = 0;

    /** The patch that started the voice. */
    ProgramPatchBase* patch = nullptr;
    /** The note-on gain. */
    float noteGain = 0.0f;
    /** The voice model's weight of the voice. */
    std::int32_t weight = 1;
    /** The played key. */
    std::int32_t key = 0;
    /** 0 at once, 1 delayed, 2 on key off. */
    std::int32_t startMode = 0;
    /** The patch's delay. */
    std::int32_t delay = 0;
    /** The chord note's index, 255 without chord processing. */
    std::uint8_t chordIndex = 255;
    /** The chord note minus the chord's lowest note. */
    std::int8_t noteOffset = 0;
    /** The chord note's velocity, 127 without chord processing. */
    std::uint8_t chordVelocity = 127;
    /** The unison table's entry of the voice's unison position, or null. */
    const UnisonEntry* unisonEntry = nullptr;
    /** -1, 0 or +1. */
    std::int8_t unisonSide = 0;
    /** n - 1 on the voices of unison position 0, else 0. */
    std::int32_t unisonFollowers = 0;
    /** The first voice of the same chord note, or null on that voice itself. */
    SoundingVoice* leader = nullptr;
    /** The chord note's random value, -1..1. */
    float randomValue = 0.0f;
    /** The random seed (first voice of a patch's entry). */
    std::uint32_t randomSeed = 0;
    /** The voice it was cloned from, or null. */
    SoundingVoice* templateVoice = nullptr;
    /** The synthesis group, -1 for none. */
    std::int32_t synthesisGroup = -1;
    /** The index in the patch's voice index set, -1 for none. */
    std::int32_t patchVoiceIndex = -1;
    /** The 8-bit voice hash. */
    std::uint8_t hash = 0;
    /** The next voice of the list it belongs to. */
    SoundingVoice* next = nullptr;

private:
    std::int32_t state = 0;
    SoundingVoice* relatedVoice = nullptr;
};
} // namespace Corvane
