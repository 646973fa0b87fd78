#pragma once

#include "common/Librarian/DatabaseFiltersComponent.h"
#include "common/Librarian/DatabaseListComponent.h"
#include "common/Librarian/DatabaseMetadataComponent.h"
#include "common/Librarian/ResizableSideComponent.h"
#include "common/Widgets/OverlayDialogComponent.h"

#include <cstdint>
#include <memory>

namespace Corvane::Common
{
class DatabaseSelectableObject;

/** The overlay that loads a stored sound into an editor section: filters, the list of the
    section's type and a read-only inspector. Every row the user selects is loaded into the
    section at once inside one "Select " undo transaction; OK keeps it, Cancel undoes it. */
class DatabaseLoadDialog : public OverlayDialogComponent, public DatabaseListModel::Delegate
{
public:
    /** The inspector's form: shows the record the dialog last loaded, with its bank file for a
        user multisample. */
    class LoadDialogMetadataComponent : public DatabaseMetadataComponent
    {
    public:
        /** The form of dialog, all categories shown. */
        LoadDialogMetadataComponent (ApplicationContext& context, DatabaseLoadDialog& dialog);

        /** The metadata of the dialog's current record, read from the sound library; empty when absent. */
        void fillProperties (DatabaseSelectableObject& target, juce::PropertySet& properties) override;
        /** The base's fields, then the bank rows for a multisample of the user's own. */
        void loadProperties (DatabaseSelectableObject& target, juce::PropertySet& properties) override;
        /** The base's rows; the bank rows at the bottom, the notes ending above them. */
        void resized() override;

        /** "Bank File". */
        std::unique_ptr<juce::Label> bankFileLabel;
        /** The bank's original file path, read-only. */
        std::unique_ptr<juce::TextEditor> bankPathEditor;

    private:
        DatabaseLoadDialog& dialog;
    };

    /** The "Info" column: the inspector's form below the title row, never editable. */
    class LoadDialogSideInspectorComponent : public ResizableSideComponent
    {
    public:
        /** The column of dialog, titled title. */
        LoadDialogSideInspectorComponent (ApplicationContext& context, DatabaseLoadDialog& dialog, const juce::String& title,
                                          juce::Font titleFont);

        /** Shows the dialog's current record and takes its name as the title. */
        void showObject (DatabaseSelectableObject& target);
        /** The title row, then the form. */
        void resized() override;

        /** The form. */
        std::unique_ptr<LoadDialogMetadataComponent> metadata;
    };

    /** The dialog "Select"; the list's rows carry typePrefix, the inspector is titled inspectorTitle. */
    DatabaseLoadDialog (ApplicationContext& context, const juce::Font& titleFont, juce::Justification titleJustification,
                        const juce::String& inspectorTitle, const juce::String& typePrefix);
    ~DatabaseLoadDialog() override;

    /** Shows the dialog over parent for target with the caller's search state, which receives the
        final state when the dialog closes. */
    void show (juce::Component& parent, DatabaseSelectableObject& target, DatabaseListModel::SearchAndSort& searchAndSort);

    /** Places the columns and the buttons in the box. */
    void resized() override;
    /** A dragged column edge lays the dialog out again. */
    void childBoundsChanged (juce::Component* child) override;

    /** Clicks OK. */
    void rowDoubleClicked (int row, int columnId, const juce::MouseEvent& event) override;
    /** Loads the one selected row into the target. */
    void selectedRowsChanged (int lastRowSelected) override;
    /** Clicks OK. */
    void returnKeyPressed (int lastRowSelected) override;
    /** The look-and-feel's database cell. */
    void paintCell (juce::Graphics& g, int row, int columnId, const juce::String& title, int width, int height,
                    bool rowIsSelected, juce::var value) override;
    /** The look-and-feel's database row background. */
    void paintRowBackground (juce::Graphics& g, int row, int width, int height, bool rowIsSelected) override;

    /** The id the target held when the dialog opened. */
    std::int64_t getInitialId() const noexcept { return initialId; }
    /** The id the dialog last loaded into the target. */
    std::int64_t getCurrentId() const noexcept { return currentId; }
    /** The filter column. */
    DatabaseFiltersComponent& getFilters() noexcept { return *filters; }
    /** The list. */
    DatabaseListComponent& getList() noexcept { return *list; }
    /** The inspector column. */
    LoadDialogSideInspectorComponent& getInspector() noexcept { return *inspectorSide; }
    /** "OK". */
    juce::TextButton& getOkButton() noexcept { return *okButton; }
    /** "Cancel". */
    juce::TextButton& getCancelButton() noexcept { return *cancelButton; }

private:
    void applySearchAndSort();
    void finish (int result);

    ApplicationContext& context;
    std::unique_ptr<DatabaseFiltersComponent> filters;
    std::unique_ptr<DatabaseListComponent> list;
    std::unique_ptr<LoadDialogSideInspectorComponent> inspectorSide;
    std::unique_ptr<juce::TextButton> cancelButton;
    std::unique_ptr<juce::TextButton> okButton;
    DatabaseSelectableObject* target = nullptr;
    std::int64_t initialId = 0;
    std::int64_t currentId = 0;
    DatabaseListModel::SearchAndSort* callerSearchAndSort = nullptr;
    DatabaseListModel::SearchAndSort savedSearchAndSort;

    JUCE_DECLARE_NON_COPYABLE (DatabaseLoadDialog)
};
} // namespace Corvane::Common
