#include "Parameter/DiscreteRange.h"

#include "Parameter/DiscreteRange.pb.h"
#include "Parameter/ParameterDescriptor.h"

namespace Corvane
{
namespace
{
std::int32_t intOf (const Value& value)
{
    return value.isInt() ? value.toInt() : 0;
}
} // namespace

DiscreteRange::DiscreteRange (const char* name) : LinkedValueGroup (name) {}

DiscreteRange::~DiscreteRange()
{
    // Members die before the base detaches its children, so detach them now.
    removeChildrenInternal (0, getNumChildren(), false);
}

void DiscreteRange::initialise (const char* minName, const char* maxName, ParameterDescriptor* descriptor)
{
    addParameter (min, minName, descriptor, descriptor->getMinValue(), 1);
    addParameter (max, maxName, descriptor, descriptor->getMaxValue(), 1);
}

void DiscreteRange::resetParameter (ParameterBase& parameter, std::int32_t value)
{
    parameter.setValue (Value::makeInt (value), ChangeType::direct);

    if (parameter.getNumChildren() > 0)
        parameter.deleteChildren (0, parameter.getNumChildren(), ChangeType::direct);
}

void DiscreteRange::resetRange()
{
    const ScopedLinkSuspension suspension (*this);
    resetParameter (min, min.getParameterDescriptor()->getMinInt());
    resetParameter (max, max.getParameterDescriptor()->getMaxInt());
}

void DiscreteRange::readFromRangeMessage (const ZubiProtocolMessage::DiscreteRange& message)
{
    const ScopedLinkSuspension suspension (*this);
    const bool isDefault = &message == &ZubiProtocolMessage::DiscreteRange::default_instance();

    if (isDefault || ! message.has_min())
        resetParameter (min, min.getParameterDescriptor()->getMinInt());
    else
        min.readFromIntParameterMessage (message.min());

    if (! isDefault && message.has_max())
        max.readFromIntParameterMessage (message.max());
    else
        resetParameter (max, max.getParameterDescriptor()->getMaxInt());
}

void DiscreteRange::readFromFloatRangeMessage (const ZubiProtocolMessage::FloatDiscreteRange& message)
{
    const ScopedLinkSuspension suspension (*this);
    const bool isDefault = &message == &ZubiProtocolMessage::FloatDiscreteRange::default_instance();

    if (isDefault || ! message.has_min())
        resetParameter (min, min.getParameterDescriptor()->getMinInt());
    else
        min.readFromFloatParameterMessage (message.min());

    if (! isDefault && message.has_max())
        max.readFromFloatParameterMessage (message.max());
    else
        resetParameter (max, max.getParameterDescriptor()->getMaxInt());
}

void DiscreteRange::writeToMessage (ZubiProtocolMessage::DiscreteRange& message) const
{
    min.writeToIntParameterMessage (*message.mutable_min());
    max.writeToIntParameterMessage (*message.mutable_max());
}

void DiscreteRange::adjustLinkedValue (Object* child, Value& newValue)
{
    const auto v = intOf (newValue);

    if (child == &min)
    {
        if (max.getStoredInt() < v)
            newValue = Value::makeInt (max.getStoredInt());
    }
    else if (child == &max)
    {
        if (v < min.getStoredInt())
            newValue = Value::makeInt (min.getStoredInt());
    }
}

void DiscreteRange::linkedValueChanged (Object*) {}
} // namespace Corvane
