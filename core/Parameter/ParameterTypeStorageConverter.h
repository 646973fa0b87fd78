#pragma once

#include "Parameter/ParameterDescriptor.h"
#include "Parameter/ParameterDescriptor.pb.h"
#include "Parameter/TableMappingStorageConverter.h"

namespace Corvane
{
/** Maps the framework's descriptor kinds onto the wire enum, which numbers the last three
    differently (database UUID selector 8, object alias 6, object selector 7). */
class ParameterTypeStorageConverter
    : public TableMappingStorageConverter<ZubiProtocolMessage::ParameterDescriptor_Type, ParameterDescriptor::ParameterType, 9, 0>
{
public:
    /** The converter with the fixed table 0, 1, 2, 3, 4, 5, 8, 6, 7. */
    ParameterTypeStorageConverter();

    /** The shared instance. */
    static const ParameterTypeStorageConverter& getInstance();

    /** The wire value of a kind (that of NUMERIC_INT for a kind outside the table). */
    static std::int32_t toWire (ParameterDescriptor::ParameterType type);

    /** The kind of a wire value; NUMERIC_INT for a value that no entry lists. */
    static ParameterDescriptor::ParameterType fromWire (std::int32_t wireValue);
};
} // namespace Corvane
