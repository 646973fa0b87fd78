#pragma once

#include "Parameter/ParameterDescriptor.h"

namespace Corvane
{
/** The descriptor of objects without a value: every default, an empty int range, no text. */
class DummyParameterDescriptor : public ParameterDescriptor
{
public:
    /** A nameless descriptor. */
    DummyParameterDescriptor() = default;

    /** NUMERIC_INT. */
    ParameterType getType() const override;
    /** Int 0. */
    Value convertTextToValue (const std::string& text) const override;
    /** The empty text. */
    std::string convertValueToText (const Value& value) const override;

    /** The global instance. */
    static DummyParameterDescriptor& getInstance();
};
} // namespace Corvane
