/*
 * Selects whole steps with labelled ends from the curve template, so int 10 gets " (exp/log)"
 * while 5 stays a bare number.
 */
#include "Catalogue/Modulation/ParameterDescriptorEGCurve.h"

namespace Corvane
{

ParameterDescriptorEGCurve::ParameterDescriptorEGCurve (const char* descriptorName, float minimum, float maximum, bool modulatable,
                                                        bool engineSynchronised)
    : ParameterDescriptorEGCurveBase<1, 1> (descriptorName, minimum, maximum, modulatable, engineSynchronised)
{
}

} // namespace Corvane
