#pragma once

#include "Parameter/Descriptors/FixedStringListParameterDescriptor.h"
#include "Parameter/TableMappingStorageConverter.h"

#include "Bank/AssignableMacroModifier.pb.h"

namespace Corvane
{
/** The response of an assignable macro: continuous or switched, bipolar or from zero. */
class ParameterDescriptorAssignableMacroType : public FixedStringListParameterDescriptor
{
public:
    /** Stores each choice as its stored number; unknown stored numbers read as index 0. */
    using StorageConverter = TableMappingStorageConverter<ZubiProtocolMessage::AssignableMacroModifier_Type, std::int32_t, 4, 0>;

    /** Makes the descriptor over its 4 choices. */
    explicit ParameterDescriptorAssignableMacroType (const char* name);

    /** The shared table. */
    static const StorageConverter& storageTable();
};
} // namespace Corvane
