/*
 * Passes its arguments unchanged to the string list base and fixes the engine flag to false.
 */
#include "Parameter/Descriptors/FixedStringListParameterDescriptor.h"

namespace Corvane
{

// The storage converter travels as a bare pointer; ChoiceListParameterDescriptor, for one, hands
// in a function-local static table shared by all descriptors of its row.
FixedStringListParameterDescriptor::FixedStringListParameterDescriptor (const char* descriptorName, const char* const* listTexts,
                                                                        std::int32_t listCount,
                                                                        const ParameterStorageConverter* storage,
                                                                        bool modulatable, std::int32_t minimum)
    : StringListParameterDescriptor (descriptorName, listTexts, listCount, storage, modulatable, minimum)
{
}

bool FixedStringListParameterDescriptor::isEngineSynchronised() const { return false; }

} // namespace Corvane
