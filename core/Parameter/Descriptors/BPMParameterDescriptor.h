#pragma once

#include "Parameter/DecimalNumberParameterTextConverter.h"
#include "Parameter/Descriptors/BasicParameterDescriptor.h"

namespace Corvane::BPMParameterDescriptors
{

/** A tempo in hundredths of a bpm, 40.00 to 300.00, shown with two decimals and "bpm". */
class BPMParameterDescriptor : private DecimalNumberParameterTextConverter, public BasicParameterDescriptor
{
public:
    /** Makes a tempo descriptor with its modulation intensity descriptor. */
    explicit BPMParameterDescriptor (const char* name);
    /** Makes a tempo descriptor over another range in hundredths of a bpm (the system tempo
        meter reads 0..1000.00), with an intensity descriptor only when `modulatable`. */
    BPMParameterDescriptor (const char* name, std::int32_t minimum, std::int32_t maximum, bool modulatable);

    /** "bpm". */
    std::string getUnitText() const override;
    /** 100: one bpm per step. */
    std::int32_t getStepSize() const override;
};

} // namespace Corvane::BPMParameterDescriptors
