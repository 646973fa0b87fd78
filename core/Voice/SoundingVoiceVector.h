#pragma once

#include "Modulation/ModulationSourceData.h"

#include <array>
#include <cstdint>

namespace Corvane
{
class SoundingVoice;

/** Four voice lanes computed together, as the data that modulation sources read: two voice slots,
    the per-lane values the note-on expansion and the pan output use, its lane seeds and the voice
    model's state for it.

    Stand-in in part: voice allocation completes it with its voices' rendering, per-voice modulator
    records and its pool. */
class SoundingVoiceVector : public ModulationSourceData
{
public:
    /** Lanes of a vector. */
    static constexpr std::int32_t numLanes = 4;

    /** What the vector keeps per lane. */
    struct Lane
    {
        float key = 0.0f;          ///< the key the lane plays, with its chord offset
        float noteGain = 0.0f;     ///< the note-on gain of the lane's voice
        float randomPan = 0.0f;    ///< the random pan value, -1..+1
        float spreadAmount = 0.0f; ///< the unison spread offset of the lane's pan
        std::uint32_t flags = 0;   ///< lane flags (bit 0: sounding, bit 1: fresh)
    };

    /** The lane flag of a lane whose voice sounds. */
    static constexpr std::uint32_t laneSounding = 1;
    /** The lane flag of a lane whose voice started in this tick. */
    static constexpr std::uint32_t laneFresh = 2;

    /** The performance set with `setPerformance`, or null. */
    Performance* getPerformance() const override { return performance; }
    /** Sets the performance whose voices the vector holds. */
    void setPerformance (Performance* owner) noexcept { performance = owner; }

    /** The lanes. */
    std::array<Lane, numLanes> lanes {};
    /** The two voice slots (null when empty). */
    std::array<SoundingVoice*, 2> voices {};
    /** 0 free, 1 opened by a note-on expansion, 3 once one of its two voices has left. */
    std::int32_t state = 0;
    /** The four lane seeds. */
    std::array<std::uint32_t, numLanes> laneSeeds {};
    /** The voice model's state for the vector, or null. */
    void* modelData = nullptr;
    /** The vector this one was cloned from, or null. */
    SoundingVoiceVector* origin = nullptr;
    /** The performance engine slot (0 or 1). */
    std::int32_t engineSlot = 0;
    /** Whether a voice of it was found sounding in this tick. */
    bool touched = false;
    /** Whether a voice has started in it since it was opened. */
    bool inUse = false;
    /** Links of the list of vectors it belongs to. */
    SoundingVoiceVector* next = nullptr;
    /** Links of the list of vectors it belongs to. */
    SoundingVoiceVector* previous = nullptr;

    /** The number of lanes whose voice sounds. */
    std::int32_t countUsedLanes() const noexcept
    {
        std::int32_t count = 0;
        for (const auto& lane : lanes)
            count += (lane.flags & laneSounding) != 0 ? 1 : 0;
        return count;
    }

private:
    Performance* performance = nullptr;
};

} // namespace Corvane
