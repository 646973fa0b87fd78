#pragma once

#include "common/Librarian/RenameDatabaseObjectComponent.h"
#include "common/Widgets/OverlayDialogComponent.h"

#include <memory>

namespace Corvane::Common
{
class DatabaseSelectableObject;

/** The overlay that renames an editor section's sound, as one undoable step "Rename". */
class DatabaseRenameDialog : public OverlayDialogComponent
{
public:
    /** The dialog "Rename" with the title font and justification. */
    DatabaseRenameDialog (ApplicationContext& context, const juce::Font& titleFont, juce::Justification titleJustification);
    ~DatabaseRenameDialog() override;

    /** Shows the dialog over parent with the name of target's name object; nothing without one. */
    void show (juce::Component& parent, DatabaseSelectableObject& target);

    /** The content below the title row, "Cancel" left and "OK" right. */
    void resized() override;

    /** The content. */
    RenameDatabaseObjectComponent& getContent() noexcept { return *content; }

private:
    std::unique_ptr<RenameDatabaseObjectComponent> content;

    JUCE_DECLARE_NON_COPYABLE (DatabaseRenameDialog)
};
} // namespace Corvane::Common
