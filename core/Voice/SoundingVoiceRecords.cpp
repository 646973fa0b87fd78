/*
 * Recycles voices and vectors through two free lists that point into deques, where appending never
 * moves existing elements, so a reference handed out earlier stays valid while the store grows.
 * Taking a voice away from a vector also returns the vector once both its slots are empty. Nothing
 * here locks, so calls on one store must not overlap.
 */
#include "Voice/SoundingVoiceRecords.h"

namespace Corvane
{
void SoundingVoiceRecords::growVoices (std::int32_t count)
{
    // Room for every record made so far plus the new ones, so giving records back, each once,
    // never reallocates the list.
    freeVoices.reserve (voices.size() + static_cast<std::size_t> (count));
    for (std::int32_t i = 0; i < count; ++i)
        freeVoices.push_back (&voices.emplace_back());
}

void SoundingVoiceRecords::growVectors (std::int32_t count)
{
    freeVectors.reserve (vectors.size() + static_cast<std::size_t> (count));
    for (std::int32_t i = 0; i < count; ++i)
        freeVectors.push_back (&vectors.emplace_back (static_cast<std::int32_t> (vectors.size())));
}

void SoundingVoiceRecords::reserve (std::int32_t numVoices, std::int32_t numVectors)
{
    // Counts free records, not all records: with 10 free and 24 asked for, 14 are made.
    if (const auto missing = numVoices - getNumFreeVoices(); missing > 0)
        growVoices (missing);
    if (const auto missing = numVectors - getNumFreeVectors(); missing > 0)
        growVectors (missing);
}

SoundingVoice& SoundingVoiceRecords::takeVoice()
{
    if (freeVoices.empty())
        growVoices (growStep);
    auto& voice = *freeVoices.back();
    freeVoices.pop_back();
    // Until this assignment the record still holds its last user's values.
    voice = SoundingVoice();
    return voice;
}

void SoundingVoiceRecords::giveBackVoice (SoundingVoice& voice)
{
    if (voice.vectorPointer != nullptr)
        removeVoiceFromVector (voice);
    freeVoices.push_back (&voice);
}

SoundingVoiceVector& SoundingVoiceRecords::takeVector (std::int32_t engineSlot, void* modelData)
{
    if (freeVectors.empty())
        growVectors (growStep);
    auto& vector = *freeVectors.back();
    freeVectors.pop_back();
    vector.lanes = {};
    vector.voiceSlots = {};
    vector.state = 0;
    vector.laneSeeds = {};
    vector.modelData = modelData;
    vector.origin = nullptr;
    vector.engineSlot = engineSlot;
    vector.touched = false;
    vector.inUse = false;
    vector.next = vector.previous = nullptr;
    return vector;
}

// The voices' own vector pointers are left alone, so remove the voices first; removing the last
// one already calls this, and a second call would list the vector twice.
void SoundingVoiceRecords::giveBackVector (SoundingVoiceVector& vector)
{
    vector.voiceSlots = {};
    vector.state = 0;
    freeVectors.push_back (&vector);
}

void SoundingVoiceRecords::putVoiceInVector (SoundingVoiceVector& vector, SoundingVoice& voice, std::int32_t slot) noexcept
{
    vector.voiceSlots[static_cast<std::size_t> (slot & 1)] = &voice;
    voice.vectorPointer = &vector;
}

void SoundingVoiceRecords::removeVoiceFromVector (SoundingVoice& voice)
{
    auto* vector = voice.vectorPointer;
    voice.vectorPointer = nullptr;
    if (vector == nullptr)
        return;

    if (vector->voiceSlots[0] == &voice)
        vector->voiceSlots[0] = nullptr;
    else if (vector->voiceSlots[1] == &voice)
        vector->voiceSlots[1] = nullptr;

    // Also reached when the voice was in neither slot, so a vector that is already empty goes back
    // too.
    if (vector->voiceSlots[0] != nullptr || vector->voiceSlots[1] != nullptr)
        vector->state = 3;
    else
        giveBackVector (*vector);
}
} // namespace Corvane
