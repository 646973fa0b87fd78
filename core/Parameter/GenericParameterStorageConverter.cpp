/*
 * Passes values through unchanged in both directions and ignores the descriptor, so one stateless
 * object, built on the first getInstance call, can serve many descriptors.
 */
#include "Parameter/GenericParameterStorageConverter.h"

namespace Corvane
{
Value GenericParameterStorageConverter::toStorage (const ParameterDescriptor&, const Value& value) const
{
    return value;
}

Value GenericParameterStorageConverter::fromStorage (const ParameterDescriptor&, const Value& stored) const
{
    return stored;
}

const GenericParameterStorageConverter& GenericParameterStorageConverter::getInstance()
{
    static const GenericParameterStorageConverter instance;
    return instance;
}
} // namespace Corvane
