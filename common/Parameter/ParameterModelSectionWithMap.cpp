#include "common/Parameter/ParameterModelSectionWithMap.h"

#include "common/Parameter/ParameterConnection.h"

namespace Corvane::Common
{
void ParameterModelSectionWithMap::buildConnectionMap (const ParameterModelSection& from)
{
    juce::String sectionPrefix;

    for (auto* section = &from; section != nullptr; section = section->getParent())
        sectionPrefix = section->getName() + "|" + sectionPrefix;

    for (const auto& entry : from.getConnectionEntries())
        connectionMap[sectionPrefix + entry.connection->getName()] = entry.connection;

    for (const auto& entry : from.getSubsectionEntries())
        buildConnectionMap (*entry.section);
}

ParameterConnection* ParameterModelSectionWithMap::findConnectionByFullName (const juce::String& fullName) const
{
    const auto found = connectionMap.find (fullName);
    return found != connectionMap.end() ? found->second : nullptr;
}
} // namespace Corvane::Common
