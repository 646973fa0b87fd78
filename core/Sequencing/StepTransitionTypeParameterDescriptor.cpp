/*
 * Supplies the four transition texts and passes the base class a pointer to the member table that
 * converts them for storage.
 */
#include "Sequencing/StepTransitionTypeParameterDescriptor.h"

namespace Corvane
{

namespace
{
const char* const choiceTexts[] = {
    "Step",
    "Linear",
    "Exp",
    "Log"
};
}

// The base receives the address of storageConverter before that member is constructed, so the base
// constructor may keep the pointer but not read through it.
StepTransitionTypeParameterDescriptor::StepTransitionTypeParameterDescriptor (const char* descriptorName, bool modulatable)
    : FixedStringListParameterDescriptor (descriptorName, choiceTexts, 4, &storageConverter, modulatable, 0)
{
}

} // namespace Corvane
