#pragma once

#include "Parameter/Descriptors/FixedStringListParameterDescriptor.h"
#include "Parameter/TableMappingStorageConverter.h"

#include "SubRate/Components/Modulator/Modulator.pb.h"

namespace Corvane
{

/** The kind of a common-scope modulator; stores the field number of the chosen modulator message ("Vector EG" is the classic one). */
class ParameterDescriptorCommonModulatorType : public FixedStringListParameterDescriptor
{
public:
    /** Stores each choice as its stored enum value; unknown values read as "Off". */
    using StorageConverter = TableMappingStorageConverter<ZubiProtocolMessage::Modulator::ModulatorTypeCase, std::int32_t, 11, 0>;

    /** Makes the descriptor; a modulatable one gets an intensity descriptor. */
    explicit ParameterDescriptorCommonModulatorType (const char* name, bool modulatable = false);

    /** The shared table. */
    static const StorageConverter& storageTable();
};

} // namespace Corvane
