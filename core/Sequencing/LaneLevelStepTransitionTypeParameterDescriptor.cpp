/*
 * Supplies the five choice texts; their order fixes the choice indices, so the table filled by the
 * catalogue must follow it, with index 4 as "Use Step's Setting".
 */
#include "Sequencing/LaneLevelStepTransitionTypeParameterDescriptor.h"

namespace Corvane
{

namespace
{
const char* const choiceTexts[] = {
    "Step",
    "Linear",
    "Exp",
    "Log",
    "Use Step's Setting"
};
}

LaneLevelStepTransitionTypeParameterDescriptor::LaneLevelStepTransitionTypeParameterDescriptor (const char* descriptorName, bool modulatable)
    : FixedStringListParameterDescriptor (descriptorName, choiceTexts, 5, &storageConverter, modulatable, 0)
{
}

} // namespace Corvane
