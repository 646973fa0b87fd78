#pragma once

#include "Parameter/Descriptors/IntParameterDescriptor.h"
#include "Catalogue/Performance/SynthLimits.h"

namespace Corvane
{
/** The sample streaming buffers in use. */
class StreamingBufferCountMeterParameterDescriptor : public IntParameterDescriptor
{
public:
    /** Makes a read-only meter from 0 with plain integer texts. */
    explicit StreamingBufferCountMeterParameterDescriptor (const char* name) : IntParameterDescriptor (name, nullptr, nullptr) {}

    /** The synthesis limits' streaming buffer count. */
    std::int32_t getMaxInt() const override { return SynthLimits::getMaxNumStreamingBuffers(); }
    /** False: a measurement, never smoothed towards the engine. */
    bool isEngineSynchronised() const override { return false; }
    /** "buffers". */
    std::string getUnitText() const override { return "buffers"; }
};
} // namespace Corvane
