#pragma once

#include "Parameter/Value.h"

namespace Corvane
{
class ParameterDescriptor;

/** Turns a descriptor's value into the form written to stored sound objects and back.
    One converter may serve many descriptors; the descriptor is passed along for those that need it. */
class ParameterStorageConverter
{
public:
    /** Destroys the converter. */
    virtual ~ParameterStorageConverter() = default;

    /** The stored form of a value. */
    virtual Value toStorage (const ParameterDescriptor& descriptor, const Value& value) const = 0;

    /** The descriptor's value for a stored form. */
    virtual Value fromStorage (const ParameterDescriptor& descriptor, const Value& stored) const = 0;
};
} // namespace Corvane
