#include "common/Backup/BackupRestoreComponent.h"

namespace Corvane::Common
{
BackupRestoreComponent::BackupRestoreComponent (ApplicationContext& applicationContext, SetListWindowManager& windowManager,
                                                Delegate& pageDelegate, int categories)
    : context (applicationContext), setListWindowManager (windowManager), delegate (pageDelegate), numCategories (categories)
{
    setName ("Backup Restore");
}

BackupRestoreComponent::~BackupRestoreComponent() = default;

juce::String BackupRestoreComponent::getCategoryName (int) const
{
    return {};
}

bool BackupRestoreComponent::getCategoryTypes (int, juce::Array<int>&) const
{
    return false;
}

void BackupRestoreComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff262626));
}
} // namespace Corvane::Common
