#pragma once

#include "Parameter/Descriptors/IntParameterDescriptor.h"
#include "Catalogue/Performance/SynthLimits.h"

namespace Corvane
{
/** The number of voices in use. */
class VoiceCountMeterParameterDescriptor : public IntParameterDescriptor
{
public:
    /** Makes a read-only meter from 0 with plain integer texts. */
    explicit VoiceCountMeterParameterDescriptor (const char* name) : IntParameterDescriptor (name, nullptr, nullptr) {}

    /** The synthesis limits' voice count. */
    std::int32_t getMaxInt() const override { return SynthLimits::getMaxNumVoices(); }
    /** False: a measurement, never smoothed towards the engine. */
    bool isEngineSynchronised() const override { return false; }
    /** "voices". */
    std::string getUnitText() const override { return "voices"; }
};
} // namespace Corvane
