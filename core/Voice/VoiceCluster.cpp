/*
 * Links voices into a cluster through nodes stored in the voices themselves, and rates how loud
 * the cluster is. An owner calls begin and then addVoice for each voice; the rating methods walk
 * that list through computeRawLevel. Both computeLevel and computeStealScore overwrite the same
 * level field with different weightings, so its meaning depends on which ran last.
 */
#include "Voice/VoiceCluster.h"

#include "Performance/ProgramPatchBase.h"
#include "Voice/SoundingVoiceVector.h"
#include "Voice/TimbreVoiceAllocator.h"
#include "Voice/VoicePoolServices.h"

#include <algorithm>
#include <atomic>

namespace Corvane
{
namespace
{
// The process-wide generator of the clusters' random values.
std::atomic<std::uint32_t> clusterGenerator { 0x2545F491u };

float nextClusterRandom() noexcept
{
    auto x = clusterGenerator.load (std::memory_order_relaxed);
    // A linear congruential step; the unsigned arithmetic wraps modulo 2^32 by design of the type.
    const auto next = x * 196314165u + 907633515u;
    clusterGenerator.store (next, std::memory_order_relaxed);
    // Reading the bits as signed and scaling by 2^-31 gives a value in -1..1: 0x40000000 becomes
    // 0.5 and 0x80000000 becomes -1.
    return static_cast<float> (static_cast<double> (static_cast<std::int32_t> (next)) * 0x1p-31);
}
} // namespace

MidiMessage VoiceCluster::emptyNoteMessage() noexcept
{
    const std::uint8_t bytes[] = { 0xF0, 0xF7 };
    return MidiMessage (bytes, 2);
}

VoiceCluster::VoiceCluster (const VoicePoolServices* systemServices, std::int32_t clusterIndex)
    : system (systemServices), index (clusterIndex), noteMessage (emptyNoteMessage()), secondNoteMessage (noteMessage)
{
}

void VoiceCluster::clearNotes()
{
    noteMessage = emptyNoteMessage();
    secondNoteMessage = noteMessage;
}

void VoiceCluster::begin (TimbreVoiceAllocator* owner, const MidiMessage& message, bool isSecondary, const VoiceSignature& startSignature)
{
    allocator = owner;
    noteMessage = message;
    secondNoteMessage = message;
    secondary = isSecondary;
    startStamp = system != nullptr ? system->getStamp() : 0;
    random = nextClusterRandom();
    reusable = false;
    signature = startSignature;
}

void VoiceCluster::addVoice (Voice& voice) noexcept
{
    // The voice must not be in a cluster already, because its node is overwritten without being
    // unlinked.
    auto& node = voice.clusterNode;
    node.owner = &voice;
    node.list = &voices;
    node.previous = nullptr;
    node.next = voices.first;
    if (voices.first != nullptr)
        voices.first->clusterNode.previous = &voice;
    else
        voices.last = &voice;
    voices.first = &voice;
    ++voices.count;
    voice.cluster = this;
}

void VoiceCluster::removeVoice (Voice& voice) noexcept
{
    auto& node = voice.clusterNode;
    // A voice that is in another cluster, or was already removed, is left alone, so the count
    // stays right.
    if (node.list != &voices)
        return;
    if (node.previous != nullptr)
        node.previous->clusterNode.next = node.next;
    else
        voices.first = node.next;
    if (node.next != nullptr)
        node.next->clusterNode.previous = node.previous;
    else
        voices.last = node.previous;
    --voices.count;
    // Clearing the links means that a loop which removes voices must fetch the next one
    // beforehand.
    node.next = node.previous = nullptr;
    node.list = nullptr;
    voice.cluster = nullptr;
}

float VoiceCluster::computeRawLevel() const
{
    if (secondary)
        return 0.0f;

    float sum = 0.0f;
    for (auto* voice = voices.first; voice != nullptr; voice = voice->clusterNode.next)
    {
        if (voice->getState() < Voice::sounding)
            return 1.0f;
        // The walk goes on after the sum is full, since a later voice that has not sounded yet
        // must still return 1.
        if (sum >= 1.0f)
            continue;

        // The voice model's state object carries 16 blocks of four per-lane peaks after its
        // first 16 bytes.
        const auto& vector = voice->getVoiceVector();
        const auto* state = static_cast<const std::uint8_t*> (vector.vectorState.binding.state);
        float peak = 0.0f;
        if (state != nullptr)
        {
            const auto* peaks = reinterpret_cast<const float*> (state + 16);
            // The lanes are interleaved, so lane 2 of block 3 is float 14.
            for (std::int32_t block = 0; block < 16; ++block)
                peak = std::max (peak, peaks[block * 4 + voice->getLane()]);
        }
        const auto* patch = voice->getPatch();
        const auto gained = peak * (patch != nullptr ? patch->getVoiceOutputGain (*voice) : 1.0f);
        // Squaring adds power rather than amplitude: two voices at 0.5 give 0.25 + 0.25 = 0.5.
        sum = std::min (1.0f, sum + gained * gained);
    }
    return sum;
}

float VoiceCluster::computeLevel (std::int32_t holdingList, float trackGain)
{
    auto value = computeRawLevel();
    // A raw level of 1 can also come from loud voices, so the list is searched again. Only a voice
    // still waiting to sound skips the holding factor and track gain.
    if (value == 1.0f)
    {
        bool waiting = false;
        for (auto* voice = voices.first; voice != nullptr && ! waiting; voice = voice->clusterNode.next)
            waiting = voice->getState() < Voice::sounding;
        if (waiting && ! secondary)
            return level = 1.0f;
    }
    if (holdingList == 4)
        value *= 0.7f;
    else if (holdingList >= 1 && holdingList <= 3)
        value *= 0.8f;
    // A raw level of 0.5 in list 2 with a track gain of 0.5 gives 0.5 x 0.8 x 0.5 = 0.2.
    return level = value * trackGain;
}

float VoiceCluster::computeStealScore (std::int32_t kind, const TimbreVoiceAllocator* requester, std::int32_t requestedNote)
{
    if (secondary)
        return level = 0.0f;
    auto score = computeRawLevel();
    if (allocator != nullptr)
    {
        // Bands are eight notes wide and numbered from 1, so the neighbours of bands 1 and 16 are
        // 0 and 17; note 60 falls in band 8.
        const auto band = ((getNote() & 127) >> 3) + 1;
        // The cluster's own band weighs four times as much as each neighbour. Counts of 1, 2 and 1
        // give 10 / 4 = 2 in integers, which takes a quarter off the score; the cap of 6 limits
        // the cut to three quarters.
        const auto density = (allocator->getBandCount (band - 1) + 4 * allocator->getBandCount (band) + allocator->getBandCount (band + 1)) / 4;
        score -= static_cast<float> (std::min (density, 6)) * score * 0.125f;
    }
    if (kind > 0)
        score *= static_cast<float> (kind) * 0.5f + 1.0f;
    if (allocator != nullptr && allocator == requester && (getNote() & 127) == (requestedNote & 127))
        score *= 0.75f;
    // Unlike the raw level, the score may exceed 1: a raw level of 1 with no density cut and kind
    // 4 gives 3.
    return level = score;
}
} // namespace Corvane
