#pragma once

#include "common/Backup/BackupRestoreComponent.h"

namespace Corvane::Sonavex
{
/** The product's backup and restore page: its seven item categories. */
class SonavexBackupRestoreComponent : public Common::BackupRestoreComponent
{
public:
    /** A page with the product's categories. */
    SonavexBackupRestoreComponent (Common::ApplicationContext& context, Common::SetListWindowManager& setListWindowManager,
                                   Delegate& delegate, int numCategories);

    /** "Performances", "Programs", "Wave Sequence Presets", "Wave Sequence Lane Presets",
        "Effect Presets", "Scales", "Set Lists"; empty for other indices. */
    juce::String getCategoryName (int index) const override;
    /** Appends the database data types of a category of the list above. */
    bool getCategoryTypes (int index, juce::Array<int>& types) const override;
};
} // namespace Corvane::Sonavex
