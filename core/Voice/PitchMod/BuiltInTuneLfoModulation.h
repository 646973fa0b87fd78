#pragma once

#include "Voice/PitchMod/BuiltInMacroControlledModulation.h"

namespace Corvane
{
/** The tune LFO of a voice pitch, whose depth a controller raises: gently up to 0.3 of its travel
    (to 2 % of the way), then steeply up to 1200 cents above the stored intensity. */
class BuiltInTuneLfoModulation : public BuiltInMacroControlledModulation
{
public:
    /** The tune LFO modulation of `tune`, from the context's LFO sources. */
    BuiltInTuneLfoModulation (const char* name, ParameterBase& tune);

    /** Negative x unchanged; x / 15 below 0.3; (x - 0.3) x 1.4 + 0.02 from 0.3 on. */
    float controllerCurve (float controllerValue) const override;
    /** |intensity| + 1200 x the descriptor's scale. */
    float maxIntensity (const ModulationIntensityParameterDescriptor& descriptor) const override;
};
} // namespace Corvane
