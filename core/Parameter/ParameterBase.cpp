#include "Parameter/ParameterBase.h"

#include "Parameter/DummyParameterDescriptor.h"
#include "Parameter/ModulationBase.h"
#include "Parameter/ParameterValue.pb.h"
#include "SubRate/Modulation/Modulation.pb.h"

#include <algorithm>

namespace Corvane
{

ParameterBase::ParameterBase() : DynamicSizeObjectGroupBase (""), descriptor (&DummyParameterDescriptor::getInstance()) {}

ParameterBase::~ParameterBase()
{
    notifyDeletedAndDetachListeners();
    if (const auto n = getNumChildren(); n > 0)
        deleteChildren (0, n, ChangeType::direct);
}

void ParameterBase::initialise (const char* parameterName, ParameterDescriptor* newDescriptor, const Value& initial, std::int32_t enabledFlag)
{
    setNameWithoutNotification (parameterName);
    setEnabled (enabledFlag == 1);
    descriptor = newDescriptor != nullptr ? newDescriptor : &DummyParameterDescriptor::getInstance();
    storeValue (initial);
}

void ParameterBase::setParameterDescriptor (ParameterDescriptor* newDescriptor)
{
    if (newDescriptor == nullptr)
        newDescriptor = &DummyParameterDescriptor::getInstance();
    if (newDescriptor == descriptor)
        return;

    descriptor = newDescriptor;
    notifyValueDescriptorReassigned();

    auto value = getValue();
    descriptor->clipValue (value);
    applyValue (value, ChangeType::direct);

    const auto n = getNumChildren();
    for (std::int32_t i = 0; i < n; ++i)
        if (auto* routing = getRouting (i))
            routing->targetDescriptorChanged();
}

const char* ParameterBase::getChildTypeName() const { return "Modulation"; }
ParameterDescriptor* ParameterBase::getParameterDescriptor() const { return descriptor; }
std::int32_t ParameterBase::getMaxNumChildren() const { return maxNumRoutings; }

std::int32_t ParameterBase::getNumCreatableChildren (std::int32_t requested) const
{
    if (! descriptor->canModulate())
        return 0;
    return DynamicSizeObjectGroupBase::getNumCreatableChildren (requested);
}

ServerObject* ParameterBase::createChild (std::int32_t index)
{
    return ModulationBase::create (getChildNameForIndex (index), *this);
}

ModulationBase* ParameterBase::getRouting (std::int32_t index) const
{
    return dynamic_cast<ModulationBase*> (getChild (index));
}

void ParameterBase::copyStateFrom (ServerObject& source)
{
    if (! source.hasParameterDescriptor())
        return;

    setValue (source.getValue(), ChangeType::direct);
    setNumChildren (source.getNumChildren());
    ServerObject::copyStateFrom (source);
}

//==============================================================================
void ParameterBase::writeModulations (ZubiProtocolMessage::ModulationList& list) const
{
    if (! descriptor->canModulate())
        return;

    const auto n = getNumChildren();
    for (std::int32_t i = 0; i < n; ++i)
    {
        auto* routing = getRouting (i);
        if (routing == nullptr)
            continue;

        routing->writeRouting (*list.add_modulation());
    }
}

void ParameterBase::readModulations (const ZubiProtocolMessage::ModulationList& list)
{
    if (! descriptor->canModulate())
        return;

    setNumChildren (std::min (list.modulation_size(), maxNumRoutings));

    const auto n = std::min (getNumChildren(), list.modulation_size());
    for (std::int32_t i = 0; i < n; ++i)
    {
        auto* routing = getRouting (i);
        if (routing == nullptr)
            continue;

        routing->readRouting (list.modulation (i));
    }
}

//==============================================================================
void ParameterBase::writeToIntParameterMessage (ZubiProtocolMessage::IntParameter& message) const
{
    message.set_value (getValueForStorage().getInt());
    writeModulations (*message.mutable_modulation_list());
}

void ParameterBase::writeToBoolParameterMessage (ZubiProtocolMessage::BoolParameter& message) const
{
    const auto stored = getValueForStorage();
    message.set_value (stored.isInt() && stored.getInt() != 0);
    writeModulations (*message.mutable_modulation_list());
}

void ParameterBase::writeToFloatParameterMessage (ZubiProtocolMessage::FloatParameter& message) const
{
    message.set_value (getValueForStorage().getFloat());
    writeModulations (*message.mutable_modulation_list());
}

void ParameterBase::writeToStringParameterMessage (ZubiProtocolMessage::StringParameter& message) const
{
    message.set_value (std::string (getValueForStorage().getTextView()));
}

void ParameterBase::writeToUuidParameterMessage (ZubiProtocolMessage::UuidParameter& message) const
{
    const auto uuid = getValueForStorage().getUuid();
    const auto& bytes = uuid.getBytes();
    message.set_value (std::string (reinterpret_cast<const char*> (bytes.data()), bytes.size()));
}

void ParameterBase::readFromIntParameterMessage (const ZubiProtocolMessage::IntParameter& message)
{
    setValueFromStorage (Value::makeInt (message.value()));
    readModulations (message.has_modulation_list() ? message.modulation_list() : ZubiProtocolMessage::ModulationList::default_instance());
}

void ParameterBase::readFromBoolParameterMessage (const ZubiProtocolMessage::BoolParameter& message)
{
    setValueFromStorage (Value::makeInt (message.value() ? 1 : 0));
    readModulations (message.has_modulation_list() ? message.modulation_list() : ZubiProtocolMessage::ModulationList::default_instance());
}

void ParameterBase::readFromFloatParameterMessage (const ZubiProtocolMessage::FloatParameter& message)
{
    setValueFromStorage (Value::makeFloat (message.value()));
    readModulations (message.has_modulation_list() ? message.modulation_list() : ZubiProtocolMessage::ModulationList::default_instance());
}

void ParameterBase::readFromStringParameterMessage (const ZubiProtocolMessage::StringParameter& message)
{
    const auto& text = message.value();
    setValueFromStorage (Value::makeText (std::string_view (text.c_str())));
}

void ParameterBase::readFromUuidParameterMessage (const ZubiProtocolMessage::UuidParameter& message)
{
    const auto& bytes = message.value();
    setValueFromStorage (Value::makeUuid (Uuid::fromBytes (bytes.data(), bytes.size())));
}

} // namespace Corvane
