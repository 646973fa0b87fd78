#include "common/Librarian/LibrarianListComponent.h"

#include "common/Application/ApplicationContext.h"
#include "common/Application/StartupTables.h"
#include "common/Exchange/ExchangeCommands.h"
#include "common/Librarian/DatabaseInspectorComponent.h"
#include "common/Librarian/DeleteAction.h"
#include "common/Librarian/DuplicateAction.h"
#include "common/Librarian/LibrarianBusyBracket.h"
#include "common/Librarian/NewSetListAction.h"
#include "common/Librarian/ScopedDeviceBusy.h"
#include "common/Widgets/CommonLookAndFeel.h"

#include "File/FileSystemBase.h"
#include "Library/SoundLibraryBase.h"
#include "Object/Object.h"
#include "Object/ObjectDirectory.h"
#include "Parameter/Value.h"

#include <atomic>

namespace Corvane::Common
{
namespace
{
constexpr int headerHeight = 32;
constexpr int maxSetListEditors = 7;
constexpr std::int32_t changeTypeOfSelection = 2;
const char* const performanceSelectionKey = "PerformanceSelection";
const char* const setListSelectionKey = "SetListSelection";
const char* const storageErrorText = "Not enough storage space available. For tips to free space, see the manuals.";

juce::String readSetting (ApplicationContext& context, const char* key)
{
    auto* settings = context.getSettings();
    return settings != nullptr ? settings->getValue (key) : juce::String();
}

CommonLookAndFeel* commonLookAndFeel (juce::Component& component)
{
    return dynamic_cast<CommonLookAndFeel*> (&component.getLookAndFeel());
}
} // namespace

LibrarianListComponent::LibrarianListComponent (ApplicationContext& owningContext, SetListWindowManager& windowManager,
                                                const juce::String& typePrefix, const juce::String& selectOnSynth)
    : DatabaseListComponent (owningContext, this, librarianLayoutKey, headerHeight, typePrefix), context (owningContext),
      setListWindowManager (windowManager), selectOnSynthName (selectOnSynth)
{
    getListBox().setMultipleSelectionEnabled (true);
    getListBox().addMouseListener (this, true);
    exchangeCommands = std::make_unique<ExchangeCommands> (context);
    exchangeCommands->storageCheck = [safeThis = juce::Component::SafePointer<LibrarianListComponent> (this)] (std::uint64_t bytes)
    {
        // The import's check runs on its worker thread; the list answers on the message thread.
        struct Answer
        {
            std::atomic<bool> enough { false };
            juce::WaitableEvent given;
        };
        auto answer = std::make_shared<Answer>();
        juce::MessageManager::callAsync ([safeThis, bytes, answer]
                                         {
                                             answer->enough = safeThis != nullptr && safeThis->showStorageSpaceError ("Import", bytes);
                                             answer->given.signal();
                                         });
        // A disconnection joins the import's thread on the message thread: it stops waiting then.
        for (int waitedMs = 0; waitedMs < 600000; waitedMs += 50)
        {
            if (answer->given.wait (50))
                return answer->enough.load();
            if (juce::Thread::currentThreadShouldExit())
                return false;
        }
        return false;
    };

    // An undone import runs on its own thread; the manager closes windows under its own lock.
    exchangeCommands->closeSetListWindow = [&windows = setListWindowManager] (std::int64_t rowId) { windows.itemDeleted (rowId, Uuid()); };

    if (auto* commands = context.getCommandManager())
    {
        commands->registerAllCommandsForTarget (this);
        commands->getKeyMappings()->resetToDefaultMappings();
        addKeyListener (commands->getKeyMappings());
    }

    setListWindowManager.addListener (this);
}

void LibrarianListComponent::chooseImportFiles()
{
    exchangeCommands->chooseImportFiles();
}

void LibrarianListComponent::chooseExportFolder()
{
    exchangeCommands->chooseExportFolder ([safeThis = juce::Component::SafePointer<LibrarianListComponent> (this)]
                                          {
                                              SoundLibraryBase::RowIdSet set;
                                              std::vector<std::int64_t> ids;

                                              if (safeThis != nullptr)
                                                  safeThis->getModel().getSelectedIds (ids);

                                              for (const auto id : ids)
                                                  set.addValue (id);

                                              return set;
                                          });
}

void LibrarianListComponent::chooseBundleFile (bool allUserSounds)
{
    exchangeCommands->chooseBundleFile (
        allUserSounds,
        [safeThis = juce::Component::SafePointer<LibrarianListComponent> (this)]
        {
            std::vector<std::int64_t> ids;

            if (safeThis != nullptr)
                safeThis->getModel().getSelectedIds (ids);

            return ids;
        },
        includeMasterControlType);
}

LibrarianListComponent::~LibrarianListComponent()
{
    setListWindowManager.removeListener (this);
    getListBox().removeMouseListener (this);

    if (auto* commands = context.getCommandManager())
        removeKeyListener (commands->getKeyMappings());
}

juce::Array<int> LibrarianListComponent::dataTypesOfScope (int scopeIndex, bool includeMasterControlType)
{
    juce::Array<int> lanes;

    if (includeMasterControlType)
        lanes.add (13);

    lanes.add (14, 15);

    if (! juce::isPositiveAndBelow (scopeIndex, librarianScopeTypes.size()))
        return { 0 };

    if (const int type = librarianScopeTypes[scopeIndex]; type >= 0)
        return { type };

    if (scopeIndex != 0)
        return lanes;

    // "All Data": the lanes, then every single type of the table in its order.
    auto all = lanes;

    for (auto type : librarianScopeTypes)
        if (type >= 0)
            all.add (type);

    return all;
}

void LibrarianListComponent::setScope (int scopeIndex)
{
    setDataTypes (dataTypesOfScope (scopeIndex, includeMasterControlType));
}

void LibrarianListComponent::setDataTypes (const juce::Array<int>& dataTypes)
{
    shownDataTypes = dataTypes;
    getModel().setDataTypes (shownDataTypes);
    refreshInspector();
}

void LibrarianListComponent::setInspectorComponent (juce::Component* component)
{
    inspector = component;
}

void LibrarianListComponent::refreshInspector()
{
    if (auto* shown = dynamic_cast<DatabaseInspectorComponent*> (inspector.getComponent()))
        shown->refresh();
}

bool LibrarianListComponent::selectionHasWriteProtectedItem() const
{
    auto* shown = dynamic_cast<const DatabaseInspectorComponent*> (inspector.getComponent());
    return shown != nullptr && shown->hasWriteProtectedSelection();
}

bool LibrarianListComponent::isIdleAndConnected() const
{
    return context.isConnected() && ! context.isBusy();
}

//==============================================================================
void LibrarianListComponent::selectOnSynth (std::int64_t id, int dataType)
{
    if (dataType != performanceType && dataType != setListType)
        return;

    auto* directory = context.getObjectDirectory();

    if (directory == nullptr)
        return;

    ScopedDeviceBusy busy (context.getClient(), true);
    const auto productPath = "|" + context.getProductName().toStdString();

    if (dataType == performanceType)
    {
        auto select = directory->findObjectByPath ("|Current Performance|Select");

        if (auto slot = directory->findObjectByPath (productPath + "|Set List Slot"))
            slot->setValue (Value::makeInt (-1), changeTypeOfSelection);

        if (select)
            select->setValue (Value::makeInt64 (id), changeTypeOfSelection);
    }
    else if (auto selector = directory->findObjectByPath (productPath + "|Set List Select"))
    {
        selector->setValue (Value::makeInt64 (id), changeTypeOfSelection);
    }
}

void LibrarianListComponent::selectFirstSelectedOnSynth()
{
    std::vector<std::int64_t> ids;
    getModel().getSelectedIds (ids);

    if (! ids.empty())
        selectOnSynth (ids.front(), getModel().getTypeOfId (ids.front()));
}

void LibrarianListComponent::performDoubleClickAction (int row)
{
    const auto id = getModel().getIdOfRow (row);
    const int type = getModel().getTypeOfId (id);

    if (type == performanceType)
    {
        const auto option = readSetting (context, performanceSelectionKey);

        if (option.isEmpty() || option == performanceSelectionOptions[0])
            selectOnSynth (id, performanceType);
    }
    else if (type == setListType)
    {
        const auto option = readSetting (context, setListSelectionKey);

        if (option == setListSelectionOptions[1])
            selectOnSynth (id, setListType);

        if (option.isEmpty() || option == setListSelectionOptions[0] || option == setListSelectionOptions[1])
            setListWindowManager.showWindowForSetList (id);
    }
}

void LibrarianListComponent::activeSetListChanged (std::int64_t)
{
    if (getModel().getDataTypes().contains (setListType))
        getModel().updateWithSelection();
}

bool LibrarianListComponent::showStorageSpaceError (const juce::String& operationName, std::uint64_t bytesNeeded)
{
    std::uint64_t available = 0;
    auto* directory = context.getObjectDirectory();
    auto* files = directory != nullptr ? directory->getFileSystem() : nullptr;

    if (files != nullptr && files->getAvailableUserStorageSpace (available) && available >= bytesNeeded)
        return true;

    context.showAlertAsync (juce::MessageBoxIconType::WarningIcon, operationName + " Error", storageErrorText);
    return false;
}

//==============================================================================
juce::ApplicationCommandTarget* LibrarianListComponent::getNextCommandTarget()
{
    return findFirstTargetParentComponent();
}

void LibrarianListComponent::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    commands.addArray (juce::Array<juce::CommandID> { importCommand, exportCommand, exportBundleCommand, exportAllUserSoundsCommand, duplicateCommand,
                         newSetListCommand, openSetListEditorCommand, selectOnSynthCommand, juce::StandardApplicationCommandIDs::del,
                         juce::StandardApplicationCommandIDs::selectAll, juce::StandardApplicationCommandIDs::deselectAll });
}

void LibrarianListComponent::getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result)
{
    const bool ready = isIdleAndConnected();
    const int selected = getModel().getNumSelectedRows();
    const auto command = juce::ModifierKeys::commandModifier;

    switch (commandID)
    {
        case importCommand:
            result.setInfo ("Import...", "Import object into database", "General", 0);
            result.setActive (ready);
            if (assignDefaultKeys)
                result.addDefaultKeypress ('i', command);
            break;
        case exportCommand:
            result.setInfo ("Export...", "Export selected objects", "General", 0);
            result.setActive (ready && selected >= 1);
            if (assignDefaultKeys)
                result.addDefaultKeypress ('e', command);
            break;
        case exportAllUserSoundsCommand:
            result.setInfo ("Export Bundle of All User Sounds...", "Export all user sounds as a bundle", "General", 0);
            result.setActive (ready);
            break;
        case exportBundleCommand:
            result.setInfo ("Export Bundle...", "Export selected objects in a single bundle file", "General", 0);
            result.setActive (ready && selected >= 2);
            break;
        case openSetListEditorCommand:
            result.setInfo ("Open Set List Editor", "Open set list edit window for selected set list", "Editing", 0);
            result.setActive (ready && selected >= 1 && selected <= maxSetListEditors && getModel().allSelectedAreOfType (setListType));
            break;
        case duplicateCommand:
            result.setInfo ("Duplicate", "Duplicate selected items", "Editing", 0);
            result.setActive (ready && selected >= 1);
            break;
        case newSetListCommand:
            result.setInfo ("New Set List", "Create a new empty set list", "Editing", 0);
            result.setActive (ready && isShowingSetLists());
            break;
        case selectOnSynthCommand:
        {
            result.setInfo (selectOnSynthName, "Select performance on synth", "General", 0);
            bool selectable = false;

            if (ready && selected == 1)
            {
                std::vector<std::int64_t> ids;
                getModel().getSelectedIds (ids);
                const int type = ids.empty() ? 0 : getModel().getTypeOfId (ids.front());
                selectable = type == performanceType || type == setListType;
            }

            result.setActive (selectable);
            break;
        }
        case juce::StandardApplicationCommandIDs::del:
            result.setInfo (TRANS ("Delete"), TRANS ("Delete selected objects"), "Editing", 0);
            result.setActive (ready && selected >= 1 && ! selectionHasWriteProtectedItem());
            break;
        case juce::StandardApplicationCommandIDs::selectAll:
            result.setInfo (TRANS ("Select All"), TRANS ("Select all objects"), "Editing", 0);
            result.setActive (ready);
            result.addDefaultKeypress ('a', command);
            break;
        case juce::StandardApplicationCommandIDs::deselectAll:
            result.setInfo (TRANS ("Deselect All"), TRANS ("Clears selection"), "Editing", 0);
            result.setActive (ready && selected >= 1);
            break;
        default:
            break;
    }
}

bool LibrarianListComponent::perform (const InvocationInfo& info)
{
    switch (info.commandID)
    {
        case importCommand:
            chooseImportFiles();
            return true;
        case exportCommand:
            chooseExportFolder();
            return true;
        case exportAllUserSoundsCommand:
            chooseBundleFile (true);
            return true;
        case exportBundleCommand:
            chooseBundleFile (false);
            return true;
        case openSetListEditorCommand:
            openSetListEditors();
            return true;
        case duplicateCommand:
            DoDuplicate();
            return true;
        case newSetListCommand:
            DoNewSetList();
            return true;
        case juce::StandardApplicationCommandIDs::del:
            DoDelete();
            return true;
        case selectOnSynthCommand:
        {
            LibrarianBusyBracket busy (context);
            selectFirstSelectedOnSynth();
            return true;
        }
        case juce::StandardApplicationCommandIDs::selectAll:
            selectAllRows (true);
            return true;
        case juce::StandardApplicationCommandIDs::deselectAll:
            selectAllRows (false);
            return true;
        default:
            return false;
    }
}

void LibrarianListComponent::DoNewSetList()
{
    if (auto* undoManager = context.getLibrarianUndoManager())
    {
        const juce::String name ("Create New Set List");
        undoManager->beginNewTransaction();
        undoManager->perform (new NewSetListAction (context, name, *this), name);
    }
}

void LibrarianListComponent::DoDuplicate()
{
    auto* undoManager = context.getLibrarianUndoManager();

    if (undoManager == nullptr)
        return;

    juce::MouseCursor::showWaitCursor();
    std::vector<Uuid> uuids;
    getModel().getSelectedUuids (uuids);
    const auto name = juce::String ("Duplicate Item") + (uuids.size() >= 2 ? "s" : "");
    undoManager->beginNewTransaction();
    undoManager->perform (new DuplicateAction (context, name, *this, std::move (uuids)), name);
    juce::MouseCursor::hideWaitCursor();
}

void LibrarianListComponent::DoDelete()
{
    auto* undoManager = context.getLibrarianUndoManager();

    if (undoManager == nullptr)
        return;

    std::vector<Uuid> uuids;
    std::int64_t selectAfterId = 0;
    {
        // The bracket ends before the action starts: the action keeps the flag set while it runs.
        LibrarianBusyBracket busy (context);

        if (isShowingSetLists())
        {
            std::vector<std::int64_t> ids;
            getModel().getSelectedIds (ids);

            if (! DeleteAction::setListsRemainAfterDeleting (context, ids))
                return;
        }

        getModel().getSelectedUuids (uuids);

        auto& box = getListBox();
        const int last = box.getLastRowSelected();
        const int anchor = box.isRowSelected (last) ? last : -1;
        const int next = anchor + 1 < box.getNumRows() ? anchor + 1 : (anchor - 1 > 0 ? anchor - 1 : 0);
        selectAfterId = getModel().getIdOfRow (next);
    }

    const auto name = juce::String ("Delete Item") + (uuids.size() >= 2 ? "s" : "");
    undoManager->beginNewTransaction();
    undoManager->perform (new DeleteAction (context, name, *this, std::move (uuids), selectAfterId), name);
}

void LibrarianListComponent::openSetListEditors()
{
    LibrarianBusyBracket busy (context);
    std::vector<std::int64_t> ids;
    getModel().getSelectedIds (ids);

    for (auto id : ids)
        setListWindowManager.showWindowForSetList (id);
}

void LibrarianListComponent::selectAllRows (bool select)
{
    LibrarianBusyBracket busy (context);

    getListBox().deselectAllRows();

    if (select)
        getListBox().selectRangeOfRows (0, getListBox().getNumRows() - 1);
}

//==============================================================================
void LibrarianListComponent::rowDoubleClicked (int row, int, const juce::MouseEvent&)
{
    performDoubleClickAction (row);
}

void LibrarianListComponent::selectedRowsChanged (int)
{
    refreshInspector();

    if (auto* commands = context.getCommandManager())
        commands->commandStatusChanged();

    if (readSetting (context, performanceSelectionKey) != performanceSelectionOptions[1])
        return;

    std::vector<std::int64_t> ids;
    getModel().getSelectedIds (ids);

    if (ids.size() == 1 && getModel().getTypeOfId (ids.front()) == performanceType)
        selectOnSynth (ids.front(), performanceType);
}

void LibrarianListComponent::returnKeyPressed (int)
{
    const int first = getListBox().getSelectedRow (0);

    if (first >= 0)
        performDoubleClickAction (first);
}

juce::PopupMenu LibrarianListComponent::makeRowMenu()
{
    auto* commands = context.getCommandManager();
    juce::PopupMenu menu;

    if (commands == nullptr)
        return menu;

    menu.addCommandItem (commands, exportCommand);
    menu.addCommandItem (commands, exportBundleCommand);
    menu.addSeparator();
    menu.addCommandItem (commands, juce::StandardApplicationCommandIDs::del);
    menu.addCommandItem (commands, duplicateCommand);
    menu.addSeparator();
    menu.addCommandItem (commands, newSetListCommand);
    menu.addCommandItem (commands, openSetListEditorCommand);
    menu.addCommandItem (commands, selectOnSynthCommand);
    return menu;
}

juce::PopupMenu LibrarianListComponent::makeEmptyAreaMenu()
{
    juce::PopupMenu menu;

    if (auto* commands = context.getCommandManager(); commands != nullptr && isShowingSetLists())
        menu.addCommandItem (commands, newSetListCommand);

    return menu;
}

void LibrarianListComponent::cellPopupMenuRequested (int, int, const juce::MouseEvent&)
{
    if (auto* commands = context.getCommandManager())
        commands->commandStatusChanged();

    makeRowMenu().showMenuAsync (juce::PopupMenu::Options());
}

void LibrarianListComponent::mouseDown (const juce::MouseEvent& event)
{
    if (! event.mods.isPopupMenu() || event.eventComponent == this)
        return;

    auto& box = getListBox();
    const auto position = event.getEventRelativeTo (&box).getPosition();

    if (box.getHeader().getBounds().contains (position) || box.getRowContainingPosition (position.x, position.y) >= 0)
        return;

    auto menu = makeEmptyAreaMenu();

    if (menu.getNumItems() > 0)
        menu.showMenuAsync (juce::PopupMenu::Options());
}

void LibrarianListComponent::paintCell (juce::Graphics& g, int row, int columnId, const juce::String& title, int width, int height,
                                        bool rowIsSelected, juce::var value)
{
    if (auto* lookAndFeel = commonLookAndFeel (*this))
        lookAndFeel->paintListCell (g, row, columnId, title, width, height, rowIsSelected, value);
}

void LibrarianListComponent::paintRowBackground (juce::Graphics& g, int row, int width, int height, bool rowIsSelected)
{
    if (auto* lookAndFeel = commonLookAndFeel (*this))
        lookAndFeel->paintListRowBackground (g, row, width, height, rowIsSelected);
}

juce::var LibrarianListComponent::getDragSourceDescription (const juce::SparseSet<int>& selectedRows)
{
    juce::Array<juce::var> description;
    description.add (0);

    for (int i = 0; i < selectedRows.size(); ++i)
    {
        const int row = selectedRows[i];

        if (getModel().getTypeOfRow (row) != performanceType)
            return {};

        description.add ((juce::int64) getModel().getIdOfRow (row));
    }

    return description;
}
} // namespace Corvane::Common
