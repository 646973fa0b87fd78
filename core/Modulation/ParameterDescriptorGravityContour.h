#pragma once

#include "Parameter/Descriptors/FixedStringListParameterDescriptor.h"
#include "Parameter/TableMappingStorageConverter.h"

#include "SubRate/Components/Modulator/OrreryPhysics/OrreryPhysics.pb.h"

namespace Corvane
{

/** The pull of the physics modulator's gravity point over distance. */
class ParameterDescriptorGravityContour : public FixedStringListParameterDescriptor
{
public:
    /** Stores each choice as its stored enum value; unknown values read as "Gravity". */
    using StorageConverter = TableMappingStorageConverter<ZubiProtocolMessage::OrreryPhysics_Contour, std::int32_t, 4, 0>;

    /** Makes the descriptor; a modulatable one gets an intensity descriptor. */
    explicit ParameterDescriptorGravityContour (const char* name, bool modulatable = false);

    /** The shared table. */
    static const StorageConverter& storageTable();
};

} // namespace Corvane
