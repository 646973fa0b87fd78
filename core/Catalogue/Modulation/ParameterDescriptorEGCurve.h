#pragma once

#include "Catalogue/Modulation/ParameterDescriptorEGCurveBase.h"

namespace Corvane
{

/** An envelope curve 0..10 in whole steps, its ends labelled "(linear)" and "(exp/log)". */
class ParameterDescriptorEGCurve : public ParameterDescriptorEGCurveBase<1, 1>
{
public:
    /** Makes a curve over `minimum`..`maximum`. */
    ParameterDescriptorEGCurve (const char* name, float minimum, float maximum, bool modulatable, bool engineSynchronised);
};

} // namespace Corvane
