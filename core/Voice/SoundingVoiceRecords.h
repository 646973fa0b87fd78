#pragma once

#include "Voice/SoundingVoice.h"
#include "Voice/SoundingVoiceVector.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace Corvane
{
/** The voice records and voice vectors that the program's note-on expansion takes and finished
    voices give back. Taking never allocates while free records are left; an empty store grows by 16.

    Stand-in: goes once the program fills start records and the voice pool places them. */
class SoundingVoiceRecords
{
public:
    /** Records (and vectors) an empty pool grows by. */
    static constexpr std::int32_t growStep = 16;

    /** An empty pool. */
    SoundingVoiceRecords() = default;

    SoundingVoiceRecords (const SoundingVoiceRecords&) = delete;
    SoundingVoiceRecords& operator= (const SoundingVoiceRecords&) = delete;

    /** Sizes the pool up front so that taking up to these numbers allocates nothing. */
    void reserve (std::int32_t numVoices, std::int32_t numVectors);

    /** A free voice record with every field cleared. */
    SoundingVoice& takeVoice();
    /** Gives a voice record back (it leaves its vector first when it has one). */
    void giveBackVoice (SoundingVoice& voice);

    /** A free vector for a performance engine slot with the voice model's data, its state cleared. */
    SoundingVoiceVector& takeVector (std::int32_t engineSlot, void* modelData);
    /** Gives a vector back. */
    void giveBackVector (SoundingVoiceVector& vector);

    /** The vector's voice slot (0 or 1) holds the voice, and the voice's vector becomes the vector. */
    static void putVoiceInVector (SoundingVoiceVector& vector, SoundingVoice& voice, std::int32_t slot) noexcept;
    /** The voice leaves its slot; with the other slot still held the vector's state becomes 3,
        with both empty the vector goes back to the pool. */
    void removeVoiceFromVector (SoundingVoice& voice);

    /** Free voice records. */
    std::int32_t getNumFreeVoices() const noexcept { return static_cast<std::int32_t> (freeVoices.size()); }
    /** Free vectors. */
    std::int32_t getNumFreeVectors() const noexcept { return static_cast<std::int32_t> (freeVectors.size()); }
    /** Voice records made so far. */
    std::int32_t getNumVoices() const noexcept { return static_cast<std::int32_t> (voices.size()); }

private:
    void growVoices (std::int32_t count);
    void growVectors (std::int32_t count);

    std::deque<SoundingVoice> voices;
    std::deque<SoundingVoiceVector> vectors;
    std::vector<SoundingVoice*> freeVoices;
    std::vector<SoundingVoiceVector*> freeVectors;
};
} // namespace Corvane
