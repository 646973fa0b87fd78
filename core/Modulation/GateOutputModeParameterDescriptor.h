#pragma once

#include "Parameter/Descriptors/BasicParameterDescriptor.h"
#include "Parameter/TableMappingStorageConverter.h"

#include "SubRate/Components/Modulator/ModulationProcessor/ModulationProcess/ModulationProcessGate.pb.h"

namespace Corvane
{

/** What a gate process puts out while it is open. A plain descriptor of type STRING_LIST whose class gives the texts. */
class GateOutputModeParameterDescriptor : public BasicParameterDescriptor
{
public:
    /** Stores each choice as its stored number; unknown numbers read as the first choice. */
    using StorageConverter = TableMappingStorageConverter<ZubiProtocolMessage::ModulationProcessGate_Threshold_Mode, std::int32_t, 3, 0>;

    /** Makes the descriptor (engine flag set, type STRING_LIST). */
    explicit GateOutputModeParameterDescriptor (const char* name);

    /** The choice's text; the empty text outside the list. */
    std::string convertValueToText (const Value& value) const override;
    /** The index of the text, else 0. */
    Value convertTextToValue (const std::string& text) const override;
    /** The length of the longest text. */
    std::int32_t getMaxTextLength() const override;

    /** The shared table. */
    static const StorageConverter& storageTable();
};

} // namespace Corvane
