#pragma once

#include "Parameter/IntParameter.h"

namespace Corvane
{
/** An int parameter whose routings resolve their sources outside the voice scope, even below a
    voice modulator: its context is the first one up the parents that is not a voice context. */
class IntParameterExcludingVoiceModulation : public IntParameter
{
public:
    /** The first non-voice context of the parents, or null. */
    ModulationContext* getModulationContext() const override;
};
} // namespace Corvane
