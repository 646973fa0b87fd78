#pragma once

#include "Parameter/Descriptors/IntParameterDescriptor.h"
#include "Parameter/ParameterStorageConverter.h"

namespace Corvane
{
/** The voice model of a patch: an index into the voice model registry, shown as the model's
    name and stored as its type UUID. The range follows the registry at the time of each call. */
class ParameterDescriptorPatchVoiceType : public IntParameterDescriptor
{
public:
    /** Stores the model's type UUID; a UUID the registry does not know reads back as 0 ("Off"). */
    class StorageConverter : public ParameterStorageConverter
    {
    public:
        /** The type UUID (a UUID value) of the model at the index. */
        Value toStorage (const ParameterDescriptor& descriptor, const Value& value) const override;
        /** The registry index of the stored type UUID. */
        Value fromStorage (const ParameterDescriptor& descriptor, const Value& stored) const override;

        /** The shared instance. */
        static const StorageConverter& getInstance();
    };

    /** Makes the descriptor. */
    explicit ParameterDescriptorPatchVoiceType (const char* name);

    /** The number of registered models minus 1. */
    std::int32_t getMaxInt() const override;
    /** STRING_LIST. */
    ParameterType getType() const override;
    /** The name of the model at the (clipped) index; index 0 for a value that is no int. */
    std::string convertValueToText (const Value& value) const override;
    /** The index of the first model after "Off" with exactly this name, else 0. */
    Value convertTextToValue (const std::string& text) const override;
};
} // namespace Corvane
