#pragma once

#include "Catalogue/Modulation/ParameterDescriptorEGCurveBase.h"

namespace Corvane
{

/** An envelope curve 0.0..10.0 in tenths, shown as a plain decimal. */
class ParameterDescriptorEGCurveTenths : public ParameterDescriptorEGCurveBase<10, 0>
{
public:
    /** Makes a curve over `minimum`..`maximum`. */
    ParameterDescriptorEGCurveTenths (const char* name, float minimum, float maximum, bool modulatable, bool engineSynchronised);
};

} // namespace Corvane
