#include "Parameter/DummyParameterDescriptor.h"

namespace Corvane
{
ParameterDescriptor::ParameterType DummyParameterDescriptor::getType() const
{
    return NUMERIC_INT;
}

Value DummyParameterDescriptor::convertTextToValue (const std::string&) const
{
    return Value::makeInt (0);
}

std::string DummyParameterDescriptor::convertValueToText (const Value&) const
{
    return {};
}

DummyParameterDescriptor& DummyParameterDescriptor::getInstance()
{
    static DummyParameterDescriptor instance;
    return instance;
}
} // namespace Corvane
