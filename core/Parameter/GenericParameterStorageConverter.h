#pragma once

#include "Parameter/ParameterStorageConverter.h"

namespace Corvane
{
/** Stores values as they are: the default storage converter of integer descriptors given none. */
class GenericParameterStorageConverter : public ParameterStorageConverter
{
public:
    /** A copy of the value. */
    Value toStorage (const ParameterDescriptor& descriptor, const Value& value) const override;

    /** A copy of the stored value. */
    Value fromStorage (const ParameterDescriptor& descriptor, const Value& stored) const override;

    /** The shared instance. */
    static const GenericParameterStorageConverter& getInstance();
};
} // namespace Corvane
