#pragma once

#include "Parameter/Descriptors/IntegerParameterDescriptor.h"

namespace Corvane::PitchModParamDescriptors
{

/** A transposition in semitones (-12..12 unless given), shown with its sign. */
class TransposeSemitonesParameterDescriptor : public IntegerParameterDescriptor
{
public:
    /** Makes a transpose descriptor. */
    explicit TransposeSemitonesParameterDescriptor (const char* name, bool modulatable = false);
    /** Makes a transpose descriptor over `minimum`..`maximum` semitones. */
    TransposeSemitonesParameterDescriptor (const char* name, std::int32_t minimum, std::int32_t maximum,
                                           bool modulatable, bool engineSynchronised);

    /** "semitones". */
    std::string getUnitText() const override;
    /** 2. */
    std::int32_t getStepSize() const override;
};

} // namespace Corvane::PitchModParamDescriptors
