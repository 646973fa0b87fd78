#pragma once

#include "Utility/Uuid.h"

#include <cstdint>
#include <memory>

namespace Corvane
{
class DynamicInsertEffect;
class EffectBase;
class EffectBaseAudioRateParams;
class EffectDspBase;
class EffectSlotConfiguration;

/** The factory of one effect type: its name, its 16-byte identifier (what an effect stores), what
    the type costs and needs, and the DSP and parameter block it builds in an effect slot. The
    registry index is the value of an insert effect's type parameter. */
class EffectAlgorithmBase
{
public:
    /** An algorithm with this identifier; its registry index stays 0 until it is registered. */
    explicit EffectAlgorithmBase (const Uuid& identifier) noexcept : identifier (identifier) {}
    /** Destroys the algorithm. */
    virtual ~EffectAlgorithmBase() = default;

    EffectAlgorithmBase (const EffectAlgorithmBase&) = delete;
    EffectAlgorithmBase& operator= (const EffectAlgorithmBase&) = delete;

    /** Builds the effect's parameter object for a configuration; `owner` is the insert effect
        when the rack belongs to no track, else null. */
    virtual std::unique_ptr<EffectBase> createEffect (const EffectSlotConfiguration& configuration, DynamicInsertEffect* owner) const = 0;
    /** Builds the DSP in place in a slot's DSP storage (`EffectDspBase::storageSize` bytes). */
    virtual EffectDspBase* constructDsp (void* storage) const = 0;
    /** Builds the parameter block in place (`EffectBaseAudioRateParams::storageSize` bytes). */
    virtual EffectBaseAudioRateParams* constructAudioRateParams (void* storage) const = 0;
    /** The effect type index (bytes 12-15 of the identifier). */
    virtual std::int32_t getAlgorithmType() const = 0;
    /** A second type text, or null for none. */
    virtual const char* getAdditionalTypeName() const { return nullptr; }
    /** The display name of the type. */
    virtual const char* getName() const = 0;
    /** The 16-byte identifier. */
    virtual const Uuid& getAlgorithmId() const { return identifier; }
    /** The size in bytes of the block of audio-rate parameters. */
    virtual std::int32_t getAudioRateParamsSize() const = 0;
    /** The mixer cost reserved while the effect is enabled. */
    virtual std::int32_t getFixedMixerCost() const = 0;
    /** True when the slot's DSP storage is zeroed before the DSP is built. */
    virtual bool clearsDspStorage() const { return true; }
    /** True when the slot's delay memory is cleared before the effect starts. */
    virtual bool needsDelayClearing() const { return true; }
    /** The 32-bit words of delay memory the DSP needs. */
    virtual std::int32_t getDelayMemoryWords() const = 0;

    /** The index in the registry (0 until registered). */
    std::int32_t getRegistryIndex() const noexcept { return registryIndex; }
    /** Set by the registry when it takes the algorithm. */
    void setRegistryIndex (std::int32_t index) noexcept { registryIndex = index; }

private:
    Uuid identifier;
    std::int32_t registryIndex = 0;
};
} // namespace Corvane
