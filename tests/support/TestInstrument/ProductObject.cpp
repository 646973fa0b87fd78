#include "ProductObject.h"

#include "Database/DatabaseSelectorParameterDescriptor.h"
#include "Database/SoundDatabase.pb.h"
#include "Parameter/Descriptors/IntegerParameterDescriptor.h"

namespace Corvane::TestInstrument
{
ProductObject::ProductObject() : StorableServerObject (objectName)
{
    static IntegerParameterDescriptor slotDescriptor { "Set List Slot", -1, 63, nullptr, ParameterDescriptor::NUMERIC_INT, nullptr, false, false };

    addParameter (setListSelect, "Set List Select",
                  DatabaseSelectorParameterDescriptor::getDatabaseSelector (ZubiProtocolMessage::SoundDatabase::DATA_TYPE_SOUND_LIST),
                  Value::makeInt64 (0), 1);
    addParameter (setListSlot, "Set List Slot", &slotDescriptor, Value::makeInt (-1), 1);
    addChild (&setList);
}

ProductObject::~ProductObject()
{
    if (const auto index = indexOfChild (&setList); index >= 0)
        removeChildrenInternal (index, 1, false);
}

void ProductObject::writeToMessage (ZubiProtocolMessage::TestProductSettings& message)
{
    setListSelect.writeToUuidParameterMessage (*message.mutable_set_list_select());
    setListSlot.writeToIntParameterMessage (*message.mutable_set_list_slot());
}

void ProductObject::readFromMessage (const ZubiProtocolMessage::TestProductSettings& message)
{
    setListSelect.readFromUuidParameterMessage (message.set_list_select());
    if (message.has_set_list_slot())
        setListSlot.readFromIntParameterMessage (message.set_list_slot());
}
} // namespace Corvane::TestInstrument
