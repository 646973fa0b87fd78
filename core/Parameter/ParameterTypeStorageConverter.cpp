/*
 * Translates descriptor kinds to wire numbers and back through one fixed table. The position in
 * the table is the framework's kind and the entry is the wire value, so `toWire` indexes it and
 * `fromWire` searches it.
 */
#include "Parameter/ParameterTypeStorageConverter.h"

namespace Corvane
{
// The order must follow the numbering of `ParameterType`; moving an entry changes both directions
// at once. Position 7 holds OBJECT_ALIAS with wire value 6, so `toWire` turns 7 into 6 and
// `fromWire` turns 6 into 7.
ParameterTypeStorageConverter::ParameterTypeStorageConverter()
    : TableMappingStorageConverter ({ ZubiProtocolMessage::ParameterDescriptor_Type_NUMERIC_INT,
                                      ZubiProtocolMessage::ParameterDescriptor_Type_NUMERIC_FLOAT,
                                      ZubiProtocolMessage::ParameterDescriptor_Type_STRING,
                                      ZubiProtocolMessage::ParameterDescriptor_Type_STRING_LIST,
                                      ZubiProtocolMessage::ParameterDescriptor_Type_TOGGLE,
                                      ZubiProtocolMessage::ParameterDescriptor_Type_DATABASE_SELECTOR,
                                      ZubiProtocolMessage::ParameterDescriptor_Type_DATABASE_UUID_SELECTOR,
                                      ZubiProtocolMessage::ParameterDescriptor_Type_OBJECT_ALIAS,
                                      ZubiProtocolMessage::ParameterDescriptor_Type_OBJECT_SELECTOR })
{
}

const ParameterTypeStorageConverter& ParameterTypeStorageConverter::getInstance()
{
    static const ParameterTypeStorageConverter instance;
    return instance;
}

std::int32_t ParameterTypeStorageConverter::toWire (ParameterDescriptor::ParameterType type)
{
    return getInstance().getEntry (static_cast<int> (type));
}

ParameterDescriptor::ParameterType ParameterTypeStorageConverter::fromWire (std::int32_t wireValue)
{
    // The index found is itself the kind, which holds only because the table starts at kind 0 and
    // has no gaps.
    return static_cast<ParameterDescriptor::ParameterType> (getInstance().findIndex (wireValue));
}
} // namespace Corvane
