#pragma once

#include "Parameter/Descriptors/FixedStringListParameterDescriptor.h"
#include "Parameter/TableMappingStorageConverter.h"

#include "Parameter/SlopedDiscreteRange.pb.h"

namespace Corvane
{
/** The curve of a zone's fade: "Linear" or "Exponential". */
class ParameterDescriptorCurveType : public FixedStringListParameterDescriptor
{
public:
    /** Stores each choice as its stored curve number. */
    using StorageConverter = TableMappingStorageConverter<ZubiProtocolMessage::SlopedDiscreteRange_Curve, std::int32_t, 2, 0>;

    /** Makes the descriptor over both curves. */
    explicit ParameterDescriptorCurveType (const char* name);

    /** The shared table. */
    static const StorageConverter& storageTable();
};
} // namespace Corvane
