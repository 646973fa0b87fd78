#pragma once

#include "Parameter/Descriptors/IntParameterDescriptor.h"
#include "Catalogue/Performance/SynthLimits.h"

namespace Corvane
{
/** The voices in use counted as the older product would count them. */
class VarnothEquivalentVoiceCountMeterParameterDescriptor : public IntParameterDescriptor
{
public:
    /** Makes a read-only meter from 0 with plain integer texts. */
    explicit VarnothEquivalentVoiceCountMeterParameterDescriptor (const char* name) : IntParameterDescriptor (name, nullptr, nullptr) {}

    /** Twice the synthesis limits' voice count. */
    std::int32_t getMaxInt() const override { return 2 * SynthLimits::getMaxNumVoices(); }
    /** False: a measurement, never smoothed towards the engine. */
    bool isEngineSynchronised() const override { return false; }
    /** "voices". */
    std::string getUnitText() const override { return "voices"; }
};
} // namespace Corvane
