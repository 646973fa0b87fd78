#pragma once

#include "Modulation/ModulationSourceData.h"
#include "Modulation/ModulatorBaseSubRateParams.h"
#include "Voice/SoundingVoice.h"

#include <array>
#include <cstdint>
#include <memory>

namespace Corvane
{
/** Four voice lanes computed together, as the data that modulation sources read: its four lane
    voices, two voice slots, the per-lane values the note-on expansion and the pan output use, its
    lane seeds, the voice model's state for it and the per-lane state of up to 32 voice modulators.

    Stand-in in part: voice allocation completes it with its voices' rendering, its lane block and
    its pool. */
class SoundingVoiceVector : public ModulationSourceData
{
public:
    /** Lanes of a vector. */
    static constexpr std::int32_t numLanes = 4;
    /** The modulator positions a vector keeps state for. */
    static constexpr std::int32_t numModulatorSlots = 32;

    /** What the vector keeps per lane. */
    struct Lane
    {
        float key = 0.0f;          ///< the key the lane plays, with its chord offset
        float noteGain = 0.0f;     ///< the note-on gain of the lane's voice
        float randomPan = 0.0f;    ///< the random pan value, -1..+1
        float spreadAmount = 0.0f; ///< the unison spread offset of the lane's pan
        std::uint32_t flags = 0;   ///< lane flags (bit 0: sounding, bit 1: fresh)
        // Stand-in until the channel values reach the vector: the X and Y position controllers
        // of the lane's channel, 0..127 with 64 at centre.
        std::uint8_t positionX = 64; ///< X position controller
        std::uint8_t positionY = 64; ///< Y position controller
    };

    /** The state of the voice modulator at one list position. */
    struct ModulatorRecord
    {
        /** The modulator type the block was built for; -1 before any. */
        std::int32_t type = -1;
        /** The block, or null. */
        ModulatorBaseSubRateParams* block = nullptr;
        /** Where the block is built. */
        void* storage = nullptr;
        /** Where the block of a modulator that needs large storage is built. */
        void* largeStorage = nullptr;
    };

    /** The lane flag of a lane whose voice sounds. */
    static constexpr std::uint32_t laneSounding = 1;
    /** The lane flag of a lane whose voice started in this tick. */
    static constexpr std::uint32_t laneFresh = 2;

    /** A vector at `index` of the pool: its lane voices have the indexes 4 x index + lane. */
    explicit SoundingVoiceVector (std::int32_t index = 0)
        : modulatorStorage (std::make_unique<ModulatorBaseSubRateParams::Storage[]> (numModulatorSlots)),
          largeModulatorStorage (std::make_unique<ModulatorBaseSubRateParams::LargeStorage[]> (numModulatorSlots)),
          laneVoices { SoundingVoice (*this, 4 * index), SoundingVoice (*this, 4 * index + 1), SoundingVoice (*this, 4 * index + 2),
                       SoundingVoice (*this, 4 * index + 3) }
    {
        for (std::int32_t i = 0; i < numModulatorSlots; ++i)
        {
            modulatorRecords[static_cast<std::size_t> (i)].storage = &modulatorStorage[static_cast<std::size_t> (i)];
            modulatorRecords[static_cast<std::size_t> (i)].largeStorage = &largeModulatorStorage[static_cast<std::size_t> (i)];
        }
    }

    SoundingVoiceVector (const SoundingVoiceVector&) = delete;
    SoundingVoiceVector& operator= (const SoundingVoiceVector&) = delete;

    /** This vector. */
    const SoundingVoiceVector* getVoiceVector() const override { return this; }
    /** The performance set with `setPerformance`, or null. */
    Performance* getPerformance() const override { return performance; }
    /** Sets the performance whose voices the vector holds. */
    void setPerformance (Performance* owner) noexcept { performance = owner; }

    /** The voice of a lane (0..3). */
    SoundingVoice& getVoice (std::int32_t lane) noexcept { return laneVoices[static_cast<std::size_t> (lane & 3)]; }
    /** The voice of a lane (0..3). */
    const SoundingVoice& getVoice (std::int32_t lane) const noexcept { return laneVoices[static_cast<std::size_t> (lane & 3)]; }
    /** The modulator state of a list position (0..31). */
    ModulatorRecord& getModulatorRecord (std::int32_t position) noexcept { return modulatorRecords[static_cast<std::size_t> (position & 31)]; }
    /** The modulator state of a list position (0..31). */
    const ModulatorRecord& getModulatorRecord (std::int32_t position) const noexcept
    {
        return modulatorRecords[static_cast<std::size_t> (position & 31)];
    }

    /** All ones in a lane whose voice model marked it active, zero elsewhere. */
    const IntLanes& getActiveLanes() const noexcept { return activeLanes; }
    /** Marks a lane active or not. */
    void setLaneActive (std::int32_t lane, bool active) noexcept { activeLanes[static_cast<std::size_t> (lane & 3)] = active ? -1 : 0; }

    /** The next vector of the owner's chain, or null. */
    SoundingVoiceVector* getNextInChain() const noexcept { return nextInChain; }
    /** Links the next vector of the owner's chain (null: the last). */
    void setNextInChain (SoundingVoiceVector* nextVector) noexcept { nextInChain = nextVector; }

    /** The number of lanes whose voice sounds. */
    std::int32_t countUsedLanes() const noexcept
    {
        std::int32_t count = 0;
        for (const auto& lane : lanes)
            count += (lane.flags & laneSounding) != 0 ? 1 : 0;
        return count;
    }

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

private:
    Performance* performance = nullptr;
    std::unique_ptr<ModulatorBaseSubRateParams::Storage[]> modulatorStorage;
    // Step generators' blocks apart, so that the small blocks stay dense.
    std::unique_ptr<ModulatorBaseSubRateParams::LargeStorage[]> largeModulatorStorage;
    std::array<ModulatorRecord, numModulatorSlots> modulatorRecords {};
    std::array<SoundingVoice, 4> laneVoices;
    IntLanes activeLanes {};
    SoundingVoiceVector* nextInChain = nullptr;
};
} // namespace Corvane
