#pragma once

#include "common/Librarian/DatabaseMetadataComponent.h"

#include "Library/SoundDatabaseViewBase.h"
#include "Utility/Uuid.h"

#include <vector>

namespace Corvane::Common
{
class LibrarianListComponent;

/** The librarian page's "Info" content: how many rows of the list are selected, and the metadata
    of the selected sounds (one, or what several share), whose edits are written to all of them at
    once as one undoable action. */
class DatabaseInspectorComponent : public DatabaseMetadataComponent,
                                   public juce::AsyncUpdater,
                                   public SoundDatabaseViewBase::Listener
{
public:
    /** Records per read of the selection. */
    static constexpr int readBatchSize = 500;
    /** Above this many selected items the instrument shows "Transferring data" while they are read. */
    static constexpr int quietReadLimit = 20;

    /** The inspector of `list`'s selection. */
    DatabaseInspectorComponent (ApplicationContext& context, LibrarianListComponent& list);
    ~DatabaseInspectorComponent() override;

    /** Shows the list's current selection. */
    void refresh();
    /** Writes the edited field to every selected sound as one undoable action named "Update " + the field. */
    void UpdateDatabase (const juce::String& fieldName) override;

    /** Any thread: refreshes later. */
    void viewUpdated (SoundDatabaseViewBase& view) override;
    /** Refreshes. */
    void handleAsyncUpdate() override;
    /** The form, then the count line 5 pixels above the bottom. */
    void resized() override;

    /** Whether a selected sound is write-protected. */
    bool hasWriteProtectedSelection() const noexcept { return writeProtectedSelection; }
    /** The count line ("1 of 2 items selected"). */
    juce::Label& getCountLabel() noexcept { return *countLabel; }
    /** The UUIDs of the selected sounds as last read. */
    const std::vector<Uuid>& getSelectedUuids() const noexcept { return selectedUuids; }

private:
    juce::Component::SafePointer<LibrarianListComponent> list;
    std::unique_ptr<juce::Label> countLabel;
    bool writeProtectedSelection = false;
    bool categoriesSetUp = false;
    std::vector<Uuid> selectedUuids;
    SoundDatabaseViewBase* view = nullptr;

    JUCE_DECLARE_NON_COPYABLE (DatabaseInspectorComponent)
};
} // namespace Corvane::Common
