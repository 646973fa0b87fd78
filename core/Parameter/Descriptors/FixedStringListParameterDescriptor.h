#pragma once

#include "Parameter/Descriptors/StringListParameterDescriptor.h"

namespace Corvane
{

/** The common string list of the catalogue. Lists that stand as plain descriptors of their own
    kind derive from StringListParameterDescriptor instead. */
class FixedStringListParameterDescriptor : public StringListParameterDescriptor
{
public:
    /** Makes a list descriptor over `count` texts (not copied; they must outlive it). */
    FixedStringListParameterDescriptor (const char* name, const char* const* texts, std::int32_t count,
                                        const ParameterStorageConverter* storageConverter,
                                        bool modulatable, std::int32_t minimum);

    /** False: choices are not smoothed towards the engine. */
    bool isEngineSynchronised() const override;
};

} // namespace Corvane
