#pragma once

#include "Object/Object.h"
#include "Parameter/IntParameter.h"
#include "Undo/ChangeListener.h"

#include <optional>
#include <string>

namespace Corvane
{
class MidiDeviceType;

/** An int parameter that selects one device of a device type by index, -1 meaning none, stored
    and shown by device name. It keeps the chosen device open while it is selected and remembers
    its name, so that the choice follows the device when the type's list changes, drops to -1 when
    it goes and comes back when it returns. */
class MidiDeviceSelectorBase : public IntParameter, public ChangeListener, public Object::Listener
{
public:
    /** A selector named `name` at -1 on `type`, whose descriptor is one of the type's. */
    MidiDeviceSelectorBase (const std::string& name, MidiDeviceType& type, ParameterDescriptor& descriptor);

    /** Stops listening to the type and to itself. */
    ~MidiDeviceSelectorBase() override;

    /** Opens the named device (none for no name) and holds it instead of the current one. */
    virtual void openSelectedDevice (const std::string* name) = 0;

    /** The value changed: remembers the new device's name and opens it. */
    void selectionChanged();

    /** The type's lists changed: reselects the remembered device under its new index. */
    void deviceListChanged();

    /** The name of the device chosen last ("None" for -1), kept while the device is missing. */
    const std::string& getRememberedName() const noexcept { return rememberedName; }

    /** The device type. */
    MidiDeviceType& getDeviceType() const noexcept { return deviceType; }

    /** Calls `deviceListChanged`. */
    void broadcasterChanged (ChangeBroadcaster& broadcaster) override;
    /** Calls `selectionChanged` for a change of its own value. */
    void objectValueChanged (Object* object, std::int32_t changeType) override;

private:
    std::string selectorName;
    MidiDeviceType& deviceType;
    std::string rememberedName;
};

} // namespace Corvane
