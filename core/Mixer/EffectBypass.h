#pragma once

#include "Mixer/EffectBase.h"

namespace Corvane
{
/** The parameter object of the type "Off": no parameters, never enabled, fully dry, stores nothing. */
class EffectBypass : public EffectBase
{
public:
    /** Built by the bypass algorithm for `configuration`. */
    explicit EffectBypass (const EffectSlotConfiguration& configuration);

    /** False. */
    bool isEnabled() const override { return false; }
    /** False. */
    bool isEnabledForVoices (const ModulationSourceData*) const override { return false; }
    /** Wet 0, dry 1.0. */
    void fillWetDryParams (const ModulationSourceData* voices, EffectBaseAudioRateParams& parameters) const override;
    /** False: an "Off" effect stores no data. */
    bool isStorable() const override { return false; }
    /** False. */
    bool writeToBuffer (std::string&) override { return false; }
    /** False: stored data of an unknown type is ignored. */
    bool readFromBuffer (const std::string&) override { return false; }
};
} // namespace Corvane
