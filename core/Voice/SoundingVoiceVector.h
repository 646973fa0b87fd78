#pragma once

#include "Modulation/ModulationSourceData.h"

namespace Corvane
{
/** Four voices computed together, as the data that modulation sources read.

    Stand-in: voice allocation completes it with its voices, lanes and per-voice modulator
    records. */
class SoundingVoiceVector : public ModulationSourceData
{
};

} // namespace Corvane
