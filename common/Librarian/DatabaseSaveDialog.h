#pragma once

#include "common/Librarian/DatabaseMetadataComponent.h"
#include "common/Widgets/OverlayDialogComponent.h"

#include <memory>

namespace Corvane::Common
{
class DatabaseSelectableObject;

/** The overlay that stores an editor section's sound with the metadata the user edits: over its
    record ("Overwrite", only when that record may be overwritten) or as a new one ("Save As New"). */
class DatabaseSaveDialog : public OverlayDialogComponent, public juce::AsyncUpdater
{
public:
    /** The dialog "Save" with the title font and justification. */
    DatabaseSaveDialog (ApplicationContext& context, const juce::Font& titleFont, juce::Justification titleJustification);
    ~DatabaseSaveDialog() override;

    /** Shows the dialog over parent for target; nothing when target has no object or cannot be saved. */
    void show (juce::Component& parent, DatabaseSelectableObject& target);

    /** Gives the name field the focus once the dialog shows. */
    void visibilityChanged() override;
    /** The name field takes the focus while the dialog shows. */
    void handleAsyncUpdate() override;
    /** The form, then "Cancel" left, "Overwrite" centred and "Save As New" right. */
    void resized() override;

    /** The form. */
    DatabaseMetadataComponent& getMetadata() noexcept { return *metadata; }
    /** "Overwrite". */
    juce::TextButton& getOverwriteButton() noexcept { return *overwriteButton; }
    /** "Save As New". */
    juce::TextButton& getSaveAsNewButton() noexcept { return *saveAsNewButton; }
    /** "Cancel". */
    juce::TextButton& getCancelButton() noexcept { return *cancelButton; }

private:
    std::unique_ptr<DatabaseMetadataComponent> metadata;
    std::unique_ptr<juce::TextButton> overwriteButton;
    std::unique_ptr<juce::TextButton> saveAsNewButton;
    std::unique_ptr<juce::TextButton> cancelButton;

    JUCE_DECLARE_NON_COPYABLE (DatabaseSaveDialog)
};
} // namespace Corvane::Common
