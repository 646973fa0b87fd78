#pragma once

#include "MIDI/MidiMessage.h"

#include <cstdint>

namespace Corvane
{
class TimbreVoiceAllocator;
struct PatchRequest;

/** One stealing run: who asked and for which note, what is still short, and what was taken. */
struct StealRequest
{
    /** The note-on used for engine-driven stealing: note 0, velocity 64. */
    static MidiMessage dummyNote() noexcept;

    /** True when the note was taken by a cluster, the voice limit is reached, or nothing is short
        any more (counting the lanes that the requests' patches already pay for). */
    bool isSatisfied() const noexcept;

    /** The timbre that asked; null for engine-driven stealing. */
    TimbreVoiceAllocator* allocator = nullptr;
    /** The waiting note's patch requests; null for engine-driven stealing. */
    const PatchRequest* requests = nullptr;
    /** The number of requests. */
    std::int32_t requestCount = 0;
    /** The note that asked. */
    MidiMessage message = dummyNote();
    /** Stop after stealing this many voices; 0: no limit. */
    std::int32_t maxVoices = 0;
    /** A cluster of the asking timbre may take the note instead of being stolen. */
    bool reuseAllowed = false;
    /** CPU cycles still to free. */
    std::int32_t cyclesShort = 0;
    /** Voice vectors still to free. */
    std::int32_t vectorsShort = 0;
    /** Streaming buffers still to free. */
    std::int32_t buffersShort = 0;
    /** Voices stolen so far. */
    std::int32_t stolenCount = 0;
    /** The note was given to an existing cluster. */
    bool noteTaken = false;
};
} // namespace Corvane
