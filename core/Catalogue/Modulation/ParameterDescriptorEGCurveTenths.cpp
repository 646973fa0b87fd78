/*
 * Selects scale 10 without labels, so int 25 stands for 2.5 and the template's labelling branch is
 * left out at compile time.
 */
#include "Catalogue/Modulation/ParameterDescriptorEGCurveTenths.h"

namespace Corvane
{

ParameterDescriptorEGCurveTenths::ParameterDescriptorEGCurveTenths (const char* descriptorName, float minimum, float maximum,
                                                                    bool modulatable, bool engineSynchronised)
    : ParameterDescriptorEGCurveBase<10, 0> (descriptorName, minimum, maximum, modulatable, engineSynchronised)
{
}

} // namespace Corvane
