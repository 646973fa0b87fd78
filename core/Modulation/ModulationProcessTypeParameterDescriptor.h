#pragma once

#include "Parameter/Descriptors/BasicParameterDescriptor.h"
#include "Parameter/TableMappingStorageConverter.h"

#include "SubRate/Components/Modulator/ModulationProcessor/ModulationProcess/ModulationProcess.pb.h"

namespace Corvane
{

/** The kind of a modulation process; stores the field number of the chosen process message. A plain descriptor of type STRING_LIST whose class gives the texts. */
class ModulationProcessTypeParameterDescriptor : public BasicParameterDescriptor
{
public:
    /** Stores each choice as its stored number; unknown numbers read as the first choice. */
    using StorageConverter = TableMappingStorageConverter<ZubiProtocolMessage::ModulationProcess::ModulationProcessTypeCase, std::int32_t, 8, 0>;

    /** Makes the descriptor (engine flag set, type STRING_LIST). */
    explicit ModulationProcessTypeParameterDescriptor (const char* name);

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
