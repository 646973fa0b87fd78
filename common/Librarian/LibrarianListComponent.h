#pragma once

#include "common/Librarian/DatabaseListComponent.h"
#include "common/SetList/SetListWindowManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>

namespace Corvane::Common
{
class ApplicationContext;
class ExchangeCommands;

/** The librarian page's database list with everything the user does to the listed items: the
    command table and its menus, the double-click and selection behaviour that selects sounds on
    the instrument, dragging performances into set lists, and the scope that decides which kinds
    of sound show. */
class LibrarianListComponent : public DatabaseListComponent,
                               public juce::DragAndDropContainer,
                               public juce::ApplicationCommandTarget,
                               public DatabaseListModel::Delegate,
                               public SetListWindowManager::Listener
{
public:
    /** The command ids of the list. */
    enum CommandId
    {
        importCommand = 2,
        exportCommand = 3,
        exportAllUserSoundsCommand = 4,
        exportBundleCommand = 5,
        backupCommand = 8,
        restoreCommand = 9,
        openSetListEditorCommand = 13,
        duplicateCommand = 16,
        newSetListCommand = 17,
        selectOnSynthCommand = 18
    };

    /** The list of `context`, opening set-list editors through `windowManager`; `typePrefix` goes
        before the names of sequencer-lane types and `selectOnSynthName` names command 18. */
    LibrarianListComponent (ApplicationContext& context, SetListWindowManager& windowManager, const juce::String& typePrefix,
                            const juce::String& selectOnSynthName);
    ~LibrarianListComponent() override;

    /** Shows the data types of a scope index of the librarian's scope selector. */
    void setScope (int scopeIndex);
    /** Shows these data types. */
    void setDataTypes (const juce::Array<int>& dataTypes);
    /** The data types of a scope index: the start-up scope table, with the wave-sequence lane
        types for its groups; type 0 beyond the table. */
    static juce::Array<int> dataTypesOfScope (int scopeIndex, bool includeMasterControlType);
    /** The data types shown. */
    const juce::Array<int>& getShownDataTypes() const noexcept { return shownDataTypes; }
    /** The page's inspector, refreshed on selection changes and asked before a delete. */
    void setInspectorComponent (juce::Component* component);
    /** Whether set lists show. */
    bool isShowingSetLists() const { return shownDataTypes.contains (setListType); }

    /** Makes a performance the instrument's current one (leaving its set-list slot) or a set list
        its active one; other types change nothing. */
    void selectOnSynth (std::int64_t id, int dataType);
    /** Selects the first selected record on the instrument. */
    void selectFirstSelectedOnSynth();
    /** What a double-click or Return on a row does under the "PerformanceSelection" and
        "SetListSelection" settings. */
    void performDoubleClickAction (int row);
    /** Called when the instrument's active set list changed: shown set lists repaint their mark. */
    void activeSetListChanged (std::int64_t activeRowId) override;
    /** The manager of the set-list editor windows. */
    SetListWindowManager& getSetListWindowManager() noexcept { return setListWindowManager; }

    /** Creates a new empty set list as one undoable action. */
    void DoNewSetList();
    /** Duplicates the selected items as one undoable action. */
    void DoDuplicate();
    /** Deletes the selected items as one undoable action, unless no set list would remain. */
    void DoDelete();

    /** Whether the instrument has at least `bytesNeeded` of user storage; otherwise an alert titled
        `operationName` + " Error" says there is too little, and false. */
    bool showStorageSpaceError (const juce::String& operationName, std::uint64_t bytesNeeded);
    /** The file commands' choosers and work (import, export, bundles). */
    ExchangeCommands& getExchangeCommands() noexcept { return *exchangeCommands; }

    //==============================================================================
    /** The first parent that is a command target. */
    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    /** The list's commands in menu order. */
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    /** Names, keys and enabled states of the command table. */
    void getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    /** Runs a command of the table; false for others. */
    bool perform (const InvocationInfo& info) override;

    //==============================================================================
    /** Double-click: the double-click action of the row. */
    void rowDoubleClicked (int row, int columnId, const juce::MouseEvent& event) override;
    /** Refreshes the inspector and the command states, and selects a single performance on the
        instrument when "PerformanceSelection" asks for it. */
    void selectedRowsChanged (int lastRowSelected) override;
    /** Return: the double-click action of the first selected row. */
    void returnKeyPressed (int lastRowSelected) override;
    /** Right-click on a row: the row menu. */
    void cellPopupMenuRequested (int row, int columnId, const juce::MouseEvent& event) override;
    /** The look-and-feel's database-list cell. */
    void paintCell (juce::Graphics& g, int row, int columnId, const juce::String& title, int width, int height, bool rowIsSelected,
                    juce::var value) override;
    /** The look-and-feel's database-list row background. */
    void paintRowBackground (juce::Graphics& g, int row, int width, int height, bool rowIsSelected) override;
    /** An array of 0 followed by the rows' record ids when every dragged row is a performance;
        void otherwise. */
    juce::var getDragSourceDescription (const juce::SparseSet<int>& selectedRows) override;

    /** Right-click on the list's empty area: "New Set List" while set lists show. */
    void mouseDown (const juce::MouseEvent& event) override;

    /** Whether the context is connected and not busy. */
    bool isIdleAndConnected() const;
    /** The items of the row menu, as shown. */
    juce::PopupMenu makeRowMenu();
    /** The menu of the empty list area; empty when no set lists show. */
    juce::PopupMenu makeEmptyAreaMenu();

protected:
    /** The application context. */
    ApplicationContext& context;
    /** The manager of the set-list editor windows. */
    SetListWindowManager& setListWindowManager;
    /** Whether the value-lane scope includes the master lane type. */
    bool includeMasterControlType = true;
    /** Whether Import and Export get their default keys. */
    bool assignDefaultKeys = true;

    /** "Import...": chooses exchange files and imports them as one undoable step. */
    virtual void chooseImportFiles();
    /** "Export...": chooses a folder and writes each selected item into its own file. */
    virtual void chooseExportFolder();
    /** "Export Bundle of All User Sounds..." (allUserSounds) or "Export Bundle..." of the selection. */
    virtual void chooseBundleFile (bool allUserSounds);
    /** Whether the inspector shows a write-protected item among the selection. */
    bool selectionHasWriteProtectedItem() const;
    /** Refreshes the inspector from the selection. */
    void refreshInspector();

private:
    static constexpr int performanceType = 5, setListType = 16;

    void openSetListEditors();
    void selectAllRows (bool select);

    juce::Array<int> shownDataTypes;
    juce::Component::SafePointer<juce::Component> inspector;
    juce::String selectOnSynthName;
    std::unique_ptr<ExchangeCommands> exchangeCommands;

    JUCE_DECLARE_NON_COPYABLE (LibrarianListComponent)
};
} // namespace Corvane::Common
