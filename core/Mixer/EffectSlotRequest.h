#pragma once

#include "Mixer/EffectBaseAudioRateParams.h"

#include <cstdint>

namespace Corvane
{
class EffectAlgorithmBase;

/** What the model side asks of one effect slot, rewritten once per engine tick and read by the
    slot when it processes its next block. It holds the audio-rate parameter block of one
    algorithm in its own storage. */
class EffectSlotRequest
{
public:
    /** Serial 0, not assigned (chain byte 255), disabled, change count 0, with the bypass
        algorithm's parameter block (index 0). */
    EffectSlotRequest();
    /** Destroys the parameter block. */
    ~EffectSlotRequest();

    EffectSlotRequest (const EffectSlotRequest&) = delete;
    EffectSlotRequest& operator= (const EffectSlotRequest&) = delete;

    /** Makes the record hold a parameter block of `algorithm`, built anew unless it holds one already. */
    void holdParametersOf (const EffectAlgorithmBase& algorithm);

    /** Copies serial, chain byte, enabled, change count and output gain, and copy-constructs the
        parameter block (none when `source` holds none). */
    void copyFrom (const EffectSlotRequest& source) noexcept;

    /** The engine tick count of the last update. */
    std::int32_t serial = 0;
    /** The sounding slot (0 or 1) whose chain runs the effect; 255 while the slot is not assigned. */
    std::uint8_t chainByte = 255;
    /** The effect is enabled and holds its cost. */
    bool enabled = false;
    /** Incremented whenever `enabled` changes. */
    std::int32_t changeCount = 0;
    /** The gain the effect's output stage in its rack moves towards. */
    double outputGain = 1.0;
    /** The registry index of the algorithm whose block the record holds; -1 for none. */
    std::int32_t algorithmIndex = -1;
    /** The parameter block in the storage below, or null. */
    EffectBaseAudioRateParams* parameters = nullptr;

private:
    void destroyParameters() noexcept;

    alignas (16) unsigned char storage[EffectBaseAudioRateParams::storageSize];
};
} // namespace Corvane
