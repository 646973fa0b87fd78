#pragma once

#include "Parameter/Descriptors/IntegerParameterDescriptor.h"

namespace Corvane::PitchModParamDescriptors
{

/** A transposition of -12..12 semitones, shown with its sign. */
class TransposeSemitonesParameterDescriptor : public IntegerParameterDescriptor
{
public:
    /** Makes a transpose descriptor. */
    explicit TransposeSemitonesParameterDescriptor (const char* name, bool modulatable = false);

    /** "semitones". */
    std::string getUnitText() const override;
    /** 2. */
    std::int32_t getStepSize() const override;
};

} // namespace Corvane::PitchModParamDescriptors
