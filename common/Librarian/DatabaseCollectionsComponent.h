#pragma once

#include "common/Librarian/DatabaseTagComponent.h"

namespace Corvane::Common
{
/** The "Collections" tag list: the collection names that the sound database holds for the shown kinds of sound. */
class DatabaseCollectionsComponent : public DatabaseTagComponent
{
public:
    using DatabaseTagComponent::DatabaseTagComponent;

    /** The sound library's collection names of the data type, empty names dropped; none when the call fails. */
    juce::StringArray getTags (int dataType, const juce::String& additionalType) override;
    /** Sets the owner model's collection filter. */
    void applySelection (const juce::StringArray& tags) override;
};
} // namespace Corvane::Common
