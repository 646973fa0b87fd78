/*
 * Ties a bus number to the lifetime of a named bus: taken from the list on construction, given
 * back on destruction.
 */
#include "Mixer/Bus.h"

#include "Catalogue/GenericDescriptors.h"
#include "Parameter/Descriptors/NameStringParameterDescriptor.h"
#include "Performance/BusList.h"

namespace Corvane
{
Bus::Bus (const char* name, BusList* owningList)
    : StorableServerObject (name), list (owningList), busNumber (owningList != nullptr ? owningList->takeBusNumber() : -1)
{
    addParameter (nameParameter, "Name", &GenericDescriptors::nameString(), Value::makeText (""), 1);
}

Bus::~Bus()
{
    // Selectors let go before the number is returned; otherwise a new bus could take the number
    // while they still pointed to this one.
    signalUsers.detachAll();

    if (list != nullptr)
        list->giveBackBusNumber (busNumber);
}

void Bus::writeToMessage (ZubiProtocolMessage::Performance_Bus& message)
{
    nameParameter.writeToStringParameterMessage (*message.mutable_name());
}

void Bus::readFromMessage (const ZubiProtocolMessage::Performance_Bus& message)
{
    nameParameter.readFromStringParameterMessage (message.name());
}
} // namespace Corvane
