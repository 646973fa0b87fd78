#pragma once

#include "common/Parameter/ParameterModelSection.h"

#include <unordered_map>

namespace Corvane::Common
{
/** A section that also finds every connection of a tree by its full name: the names of its
    section and that section's parents, outermost first, each followed by "|", then its own. */
class ParameterModelSectionWithMap : public ParameterModelSection
{
public:
    using ParameterModelSection::ParameterModelSection;

    /** Enters every connection of the tree below from, depth first; later names replace earlier ones. */
    void buildConnectionMap (const ParameterModelSection& from);
    /** The connection of that full name, or null. */
    ParameterConnection* findConnectionByFullName (const juce::String& fullName) const;

private:
    std::unordered_map<juce::String, ParameterConnection*> connectionMap;
};
} // namespace Corvane::Common
