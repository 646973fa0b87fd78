#pragma once

#include "Parameter/Descriptors/IntParameterDescriptor.h"
#include "Undo/ChangeListener.h"

#include <cstdint>
#include <string>

namespace Corvane
{
class MidiDeviceType;

/** The int descriptor of a device choice: the value is an index into the device type's input
    (`IsInput` 1) or output (`IsInput` 0) names, -1 meaning "None"; texts and the stored form are
    the device names. Parameters that use it hear when the type's name lists change. */
template <int IsInput>
class MidiDeviceParameterDescriptor : public IntParameterDescriptor, public ChangeListener
{
public:
    /** A descriptor named `name` (not copied) over the names of `type` (null: no names); it
        listens to the type's changes while it lives. */
    MidiDeviceParameterDescriptor (const char* name, MidiDeviceType* type);

    /** Stops listening to the type. */
    ~MidiDeviceParameterDescriptor() override;

    /** -1. */
    std::int32_t getMinInt() const override;
    /** The number of names less 1. */
    std::int32_t getMaxInt() const override;
    /** The index of the first name equal to the text; -1 when none is. */
    Value convertTextToValue (const std::string& text) const override;
    /** "None" for a negative index, the name at the index, or an empty text past the list. */
    std::string convertValueToText (const Value& value) const override;
    /** The name, as a text value. */
    Value convertValueToStorage (const Value& value) const override;
    /** The index of a stored name. */
    Value convertValueFromStorage (const Value& stored) const override;

    /** The type's names changed: tells every user of the descriptor. */
    void broadcasterChanged (ChangeBroadcaster& broadcaster) override;

private:
    const std::vector<std::string>* getNames() const;

    MidiDeviceType* deviceType;
};

extern template class MidiDeviceParameterDescriptor<0>;
extern template class MidiDeviceParameterDescriptor<1>;

} // namespace Corvane
