#pragma once

#include "Modulation/ModulationSourceData.h"
#include "Modulation/ModulatorBaseSubRateParams.h"
#include "Voice/SoundingVoice.h"

#include <array>
#include <memory>

namespace Corvane
{
/** Four voices computed together, as the data that modulation sources read, with the per-lane
    state of up to 32 voice modulators.

    Stand-in: voice allocation completes it with its lane block, its voice-model memory, its
    owner patch and the pool's lists. */
class SoundingVoiceVector : public ModulationSourceData
{
public:
    /** The modulator positions a vector keeps state for. */
    static constexpr std::int32_t numModulatorSlots = 32;

    /** The state of the voice modulator at one list position. */
    struct ModulatorRecord
    {
        /** The modulator type the block was built for; -1 before any. */
        std::int32_t type = -1;
        /** The block, or null. */
        ModulatorBaseSubRateParams* block = nullptr;
        /** Where the block is built. */
        void* storage = nullptr;
    };

    /** A vector at `index` of the pool: its voices have the indexes 4 x index + lane. */
    explicit SoundingVoiceVector (std::int32_t index = 0)
        : modulatorStorage (std::make_unique<ModulatorBaseSubRateParams::Storage[]> (numModulatorSlots)),
          voices { SoundingVoice (*this, 4 * index), SoundingVoice (*this, 4 * index + 1), SoundingVoice (*this, 4 * index + 2),
                   SoundingVoice (*this, 4 * index + 3) }
    {
        for (std::int32_t i = 0; i < numModulatorSlots; ++i)
            modulatorRecords[static_cast<std::size_t> (i)].storage = &modulatorStorage[static_cast<std::size_t> (i)];
    }

    SoundingVoiceVector (const SoundingVoiceVector&) = delete;
    SoundingVoiceVector& operator= (const SoundingVoiceVector&) = delete;

    /** This vector. */
    const SoundingVoiceVector* getVoiceVector() const override { return this; }

    /** The voice of a lane (0..3). */
    SoundingVoice& getVoice (std::int32_t lane) noexcept { return voices[static_cast<std::size_t> (lane & 3)]; }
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
    void setNextInChain (SoundingVoiceVector* next) noexcept { nextInChain = next; }

private:
    std::unique_ptr<ModulatorBaseSubRateParams::Storage[]> modulatorStorage;
    std::array<ModulatorRecord, numModulatorSlots> modulatorRecords {};
    std::array<SoundingVoice, 4> voices;
    IntLanes activeLanes {};
    SoundingVoiceVector* nextInChain = nullptr;
};

} // namespace Corvane
