#include "product/Backup/SonavexBackupRestoreComponent.h"

#include <initializer_list>

namespace Corvane::Sonavex
{
namespace
{
struct Category
{
    const char* name;
    std::initializer_list<int> dataTypes;
};

const Category categories[] = {
    { "Performances", { 5 } },
    { "Programs", { 4 } },
    { "Wave Sequence Presets", { 9 } },
    { "Wave Sequence Lane Presets", { 13, 14, 15 } },
    { "Effect Presets", { 12 } },
    { "Scales", { 8 } },
    { "Set Lists", { 16 } },
};

const Category* findCategory (int index)
{
    return juce::isPositiveAndBelow (index, (int) std::size (categories)) ? &categories[index] : nullptr;
}
} // namespace

SonavexBackupRestoreComponent::SonavexBackupRestoreComponent (Common::ApplicationContext& context,
                                                              Common::SetListWindowManager& setListWindowManager,
                                                              Delegate& delegate, int numCategories)
    : BackupRestoreComponent (context, setListWindowManager, delegate, numCategories)
{
}

juce::String SonavexBackupRestoreComponent::getCategoryName (int index) const
{
    const auto* category = findCategory (index);
    return category != nullptr ? juce::String (category->name) : juce::String();
}

bool SonavexBackupRestoreComponent::getCategoryTypes (int index, juce::Array<int>& types) const
{
    const auto* category = findCategory (index);

    if (category == nullptr)
        return false;

    for (const int type : category->dataTypes)
        types.add (type);

    return true;
}
} // namespace Corvane::Sonavex
