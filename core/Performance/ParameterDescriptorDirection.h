#pragma once

#include "Parameter/Descriptors/FixedStringListParameterDescriptor.h"
#include "Parameter/TableMappingStorageConverter.h"

#include "Bank/LayerRotate.pb.h"

namespace Corvane
{
/** The order in which layer rotation walks the layers. */
class ParameterDescriptorDirection : public FixedStringListParameterDescriptor
{
public:
    /** Stores each choice as its stored number; unknown stored numbers read as index 0. */
    using StorageConverter = TableMappingStorageConverter<ZubiProtocolMessage::LayerRotate_Direction, std::int32_t, 4, 0>;

    /** Makes the descriptor over its 4 choices. */
    explicit ParameterDescriptorDirection (const char* name);

    /** The shared table. */
    static const StorageConverter& storageTable();
};
} // namespace Corvane
