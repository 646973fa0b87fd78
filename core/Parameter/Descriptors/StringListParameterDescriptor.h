#pragma once

#include "Parameter/Descriptors/BasicParameterDescriptor.h"

namespace Corvane
{

/** A choice from a constant list of texts: the value is an index into the list (plus the
    minimum when the list starts at 1). */
class StringListParameterDescriptor : public BasicParameterDescriptor
{
public:
    /** Makes a list descriptor over `count` texts (not copied; they must outlive it). */
    StringListParameterDescriptor (const char* name, const char* const* texts, std::int32_t count,
                                   const ParameterStorageConverter* storageConverter,
                                   bool modulatable, std::int32_t minimum);

    /** The index of the first text equal to `text` (exact bytes), else 0; never clipped. */
    Value convertTextToValue (const std::string& text) const override;
    /** The text at the index; the empty text outside the list; the first text for a non-int. */
    std::string convertValueToText (const Value& value) const override;
    /** The length of the longest text. */
    std::int32_t getMaxTextLength() const override;

    /** The number of texts. */
    std::int32_t getNumTexts() const noexcept { return count; }
    /** The text at an index (which must be inside the list). */
    const char* getText (std::int32_t index) const noexcept { return texts[index]; }

private:
    const char* const* texts;
    std::int32_t count;
    std::int32_t longestTextLength = 0;
};

} // namespace Corvane
