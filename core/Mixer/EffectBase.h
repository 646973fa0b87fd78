#pragma once

#include "Mixer/EffectSlotConfiguration.h"
#include "Object/ServerObject.h"
#include "Parameter/BoolParameter.h"
#include "Parameter/IntParameter.h"

#include <cstdint>

namespace ZubiProtocolMessage
{
class EffectCommon;
class ObjectInfo;
} // namespace ZubiProtocolMessage

namespace Corvane
{
class EffectBaseAudioRateParams;
class EffectDspBase;
class EffectSlotContext;
class EffectSlotRequest;
class ModulationSourceData;

/** The object-tree side of one running effect: the parameter object that its algorithm creates.
    It owns the parameters common to all effects, "Enable" and "Wet/Dry", and once per engine tick
    fills the effect slot's request with the audio-rate parameters that the DSP reads. */
class EffectBase : public virtual ServerObject
{
public:
    /** Flag: "Enable" is a child. */
    static constexpr std::int32_t withEnable = 1;
    /** Flag: "Wet/Dry" is a child. */
    static constexpr std::int32_t withWetDry = 2;

    /** An effect for `configuration`; `flags` choose which common parameters are children;
        "Wet/Dry" is bipolar (−100..100) or unipolar (0..100) and starts at `initialWetDry`. */
    EffectBase (const EffectSlotConfiguration& configuration, bool bipolar, std::int32_t initialWetDry, std::int32_t flags);
    /** Destroys the effect. */
    ~EffectBase() override;

    /** True when the stored Enable value is not 0. */
    virtual bool isEnabled() const;
    /** Appends the algorithm's additional type name (when it has one) and its name. */
    virtual void appendAdditionalTypes (ZubiProtocolMessage::ObjectInfo& info) const;
    /** Whether the effect runs for these voices; `isEnabled` in the base. */
    virtual bool isEnabledForVoices (const ModulationSourceData* voices) const;
    /** The gain at which the rack passes the effect's output on, which its output stage moves
        towards; 1 in the base. */
    virtual double getOutputGain (const ModulationSourceData* voices) const;
    /** Writes the wet and dry gains into the block. */
    virtual void fillWetDryParams (const ModulationSourceData* voices, EffectBaseAudioRateParams& parameters) const = 0;
    /** The effect got its cost and runs. */
    virtual void onActivated() {}
    /** The effect gave its cost back. */
    virtual void onDeactivated() {}
    /** Fills the algorithm's values into the block; `dsp` is null unless the slot runs this algorithm. */
    virtual void updateAudioRateParams (const ModulationSourceData* voices, EffectBaseAudioRateParams& parameters, EffectDspBase* dsp);
    /** The algorithm's own values; nothing in the base. */
    virtual void updateAlgorithmParams (const ModulationSourceData* voices, EffectBaseAudioRateParams& parameters, EffectDspBase* dsp);

    /** The rack's product. */
    ProductContext* getProduct() const override;

    /** Once per engine tick: makes the request hold this algorithm's block, stamps it with the
        engine tick, sets whether the effect is enabled (`active` and enabled for the voices;
        each change counts) and fills the output gain, the wet and dry gains and, when enabled,
        the algorithm's values. */
    void updateSlotRequest (const ModulationSourceData* voices, EffectSlotRequest& request, const EffectSlotContext& slot, bool active,
                            std::int32_t engineTick);

    /** Switches a child "Enable" off later, on the edit-transaction thread (no undo). */
    void switchOffAsync();
    /** Writes the child common parameters into the message. */
    void writeToEffectCommon (ZubiProtocolMessage::EffectCommon& message) const;
    /** Reads the child common parameters; an absent field reads as the default message. */
    void readFromEffectCommon (const ZubiProtocolMessage::EffectCommon& message);

    /** The wet/dry position of the first voice lane as a fraction (−1..1 or 0..1). */
    float getWetDryPosition (const ModulationSourceData* voices) const;
    /** The configuration the effect was built for. */
    const EffectSlotConfiguration& getConfiguration() const noexcept { return configuration; }
    /** The rack's performance changed. */
    void setPerformance (Performance* performance) noexcept { configuration.performance = performance; }
    /** The "Enable" parameter (a child or not). */
    BoolParameter& getEnableParameter() noexcept { return enable; }
    /** The "Wet/Dry" parameter (a child or not). */
    IntParameter& getWetDryParameter() noexcept { return wetDry; }

private:
    bool isChild (const ParameterBase& parameter) const;

    EffectSlotConfiguration configuration;
    BoolParameter enable;
    IntParameter wetDry;
};
} // namespace Corvane
