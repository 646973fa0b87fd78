#include "common/Librarian/DatabaseCollectionsComponent.h"

#include "common/Application/ApplicationContext.h"
#include "common/Librarian/DatabaseListComponent.h"

#include "Library/SoundLibraryBase.h"
#include "Object/ObjectDirectory.h"

namespace Corvane::Common
{
juce::StringArray DatabaseCollectionsComponent::getTags (int dataType, const juce::String&)
{
    juce::StringArray tags;
    auto* directory = context.getObjectDirectory();
    auto library = directory != nullptr ? directory->shareSoundLibrary() : nullptr;
    std::vector<std::string> names;

    if (library == nullptr || ! library->getCollectionNames ({ dataType }, names))
        return tags;

    for (auto& name : names)
        if (! name.empty())
            tags.add (juce::String::fromUTF8 (name.c_str()));

    return tags;
}

void DatabaseCollectionsComponent::applySelection (const juce::StringArray& tags)
{
    if (owner != nullptr)
        owner->getModel().setCollections (tags);
}
} // namespace Corvane::Common
