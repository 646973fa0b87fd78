#pragma once

#include "Parameter/Descriptors/IntParameterDescriptor.h"
#include "Catalogue/Performance/SynthLimits.h"

namespace Corvane
{
/** The voice vectors in use (four voices each). */
class VoiceVectorCountMeterParameterDescriptor : public IntParameterDescriptor
{
public:
    /** Makes a read-only meter from 0 with plain integer texts. */
    explicit VoiceVectorCountMeterParameterDescriptor (const char* name) : IntParameterDescriptor (name, nullptr, nullptr) {}

    /** The synthesis limits' voice count divided by 4. */
    std::int32_t getMaxInt() const override { return SynthLimits::getMaxNumVoices() / SynthLimits::NumVoiceLanes; }
    /** False: a measurement, never smoothed towards the engine. */
    bool isEngineSynchronised() const override { return false; }
    /** "voice vectors". */
    std::string getUnitText() const override { return "voice vectors"; }
};
} // namespace Corvane
