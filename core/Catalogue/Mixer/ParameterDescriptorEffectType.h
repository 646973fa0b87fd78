#pragma once

#include "Parameter/Descriptors/IntParameterDescriptor.h"
#include "Parameter/ParameterStorageConverter.h"

namespace Corvane
{
/** The type of an insert effect: an index into the effect algorithm registry, shown as the
    algorithm's name and stored as its identifier. Range and validity follow the registry at the
    time of each call. */
class ParameterDescriptorEffectType : public IntParameterDescriptor
{
public:
    /** Stores the algorithm's identifier; an identifier the registry does not know reads back
        as 0 ("Off"). */
    class StorageConverter : public ParameterStorageConverter
    {
    public:
        /** The identifier (a UUID value) of the algorithm at the index. */
        Value toStorage (const ParameterDescriptor& descriptor, const Value& value) const override;
        /** The registry index of the stored identifier. */
        Value fromStorage (const ParameterDescriptor& descriptor, const Value& stored) const override;

        /** The shared instance. */
        static const StorageConverter& getInstance();
    };

    /** Makes the descriptor with plain integer texts for parsing. */
    explicit ParameterDescriptorEffectType (const char* name);

    /** The number of registered algorithms minus 1. */
    std::int32_t getMaxInt() const override;
    /** Inside the range and not a hidden algorithm. */
    bool isValidValue (const Value& value) const override;
    /** STRING_LIST. */
    ParameterType getType() const override;
    /** The name of the algorithm at the (clipped) index; index 0 for a value that is no int. */
    std::string convertValueToText (const Value& value) const override;
};
} // namespace Corvane
