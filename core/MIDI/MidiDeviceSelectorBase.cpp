/*
 * Listens both to its device type and to itself, so a new value opens a device and a new list
 * moves the value.
 */
#include "MIDI/MidiDeviceSelectorBase.h"

#include "MIDI/MidiDeviceType.h"

namespace Corvane
{

MidiDeviceSelectorBase::MidiDeviceSelectorBase (const std::string& name, MidiDeviceType& type, ParameterDescriptor& descriptor)
    : selectorName (name), deviceType (type)
{
    initialise (selectorName.c_str(), &descriptor, Value::makeInt (-1), 1);
    deviceType.addChangeListener (this);
    // Registered after the initial -1 is set, so construction can't reach the pure virtual
    // `openSelectedDevice`.
    addListener (this);
}

MidiDeviceSelectorBase::~MidiDeviceSelectorBase()
{
    removeListener (this);
    deviceType.removeChangeListener (this);
}

void MidiDeviceSelectorBase::selectionChanged()
{
    const auto value = getValue();
    rememberedName = getParameterDescriptor()->convertValueToText (value);
    openSelectedDevice (value.getInt() < 0 ? nullptr : &rememberedName);
}

void MidiDeviceSelectorBase::deviceListChanged()
{
    const auto index = getParameterDescriptor()->convertTextToValue (rememberedName).getInt();
    const auto savedName = rememberedName;
    const auto before = getValue().getInt();
    setValue (Value::makeInt (index), ChangeType::direct);
    // Selecting -1 can make `selectionChanged` overwrite the name with "None". If "Keys" at index
    // 2 vanishes, this puts "Keys" back, and a later scan can find it again.
    if (index < 0 || getValue().getInt() == before)
        rememberedName = savedName;
}

void MidiDeviceSelectorBase::broadcasterChanged (ChangeBroadcaster&)
{
    deviceListChanged();
}

void MidiDeviceSelectorBase::objectValueChanged (Object* object, std::int32_t)
{
    if (object == this)
        selectionChanged();
}

} // namespace Corvane
