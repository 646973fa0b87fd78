/*
 * Takes the application from instrument discovery through connection to the pages, menus and
 * commands that depend on it. Discovery reports end in updateDevices, which can connect by itself,
 * and connectToDevice checks the instrument before onConnected binds the model and the pages.
 * Client callbacks only post messages; handleMessage then does the work on the message thread,
 * alerts and reconnects included. The context's connected and switching flags decide which
 * commands are enabled, so commandStatusChanged has to follow a change of them. onDisconnected
 * takes down what onConnected set up and may run twice for one disconnection.
 */
#include "common/Application/ClientEditorLibrarianBase.h"

#include "common/Application/ApplicationContext.h"
#include "common/Application/EditorLibrarianMainComponent.h"
#include "common/Application/EditorLibrarianPreferencesComponent.h"
#include "common/Application/MainWindow.h"
#include "common/Application/NewVersionDialog.h"
#include "common/Application/StartupProbe.h"
#include "common/Application/UndoRedoThreadAction.h"
#include "common/Librarian/SaveToDatabaseComponent.h"
#include "common/Parameter/ParameterModelSection.h"
#include "common/Librarian/LibrarianComponent.h"
#include "common/Librarian/LibrarianListComponent.h"
#include "common/SetList/SetListComponent.h"
#include "common/SetList/SetListWindowManager.h"
#include "common/Widgets/ScaledComponent.h"

#include "API/Client/CommonProductClient.h"
#include "API/Client/RemoteObject.h"
#include "API/Client/RemoteUndoManager.h"

#include <algorithm>
#include <array>
#include <optional>

namespace Corvane::Common
{
namespace
{
constexpr int maxConnectionAttempts = 5;
// Window menu items carry the window's index added to this id, so item 1002 is the third set-list
// window. The range has room for 100 windows, and menuItemSelected tests it before it treats an id
// as a device.
constexpr int firstSetListWindowItem = 1000;
constexpr int lastSetListWindowItem = 1099;

// The menus list the commands of the librarian list and the set-list editor by their ids.
using List = LibrarianListComponent;
using SetListEditor = SetListComponent;

// No target provides it, so the File menu shows nothing for it.
constexpr int unprovidedFileCommand = 26;

// Codes of the InternalMessage objects that post sends and handleMessage acts on. The first three
// come from the client's callbacks, the others from connectToDevice when an attempt fails or the
// instrument is refused.
enum MessageCode
{
    aboutToDisconnect = 0,
    disconnected = 1,
    synthRunning = 2,
    connectionFailed = 3,
    rootMissing = 4,
    notCompatible = 5,
    versionTooLow = 6
};

// A dotted version of up to three decimal parts; a missing part counts as 0.
std::array<int, 3> parseMinimumVersion (const juce::String& text)
{
    std::array<int, 3> parts { 0, 0, 0 };
    const auto tokens = juce::StringArray::fromTokens (text, ".", {});

    for (int i = 0; i < juce::jmin (3, tokens.size()); ++i)
        parts[(size_t) i] = tokens[i].getIntValue();

    return parts;
}

// Only a version of exactly three decimal parts counts.
std::optional<std::array<int, 3>> parseInstrumentVersion (const juce::String& text)
{
    const auto tokens = juce::StringArray::fromTokens (text, ".", {});

    if (tokens.size() != 3)
        return std::nullopt;

    std::array<int, 3> parts {};

    for (int i = 0; i < 3; ++i)
    {
        // The digit test comes before the conversion because getIntValue would read "3b" as 3 and
        // let "1.2.3b" pass. The empty test is separate because containsOnly is true for an empty
        // string, as in the middle of "1..2".
        if (tokens[i].isEmpty() || ! tokens[i].containsOnly ("0123456789"))
            return std::nullopt;
        parts[(size_t) i] = tokens[i].getIntValue();
    }

    return parts;
}
} // namespace

ClientEditorLibrarianBase::ClientEditorLibrarianBase (std::unique_ptr<ApplicationContext> applicationContext)
    : ClientApplicationBase (std::move (applicationContext))
{
}

// Listeners come off while the objects they are registered with still exist. The select connection
// is found through the parameter model, so it has to be released before the model is reset.
ClientEditorLibrarianBase::~ClientEditorLibrarianBase()
{
    stopWatchingUndoManagers();
    setListWindowManager.reset();
    preferences.reset();

    if (auto* connection = getPerformanceSelectConnection())
        connection->removeListener (this);

    parameterModel.reset();
    discovery.reset();
}

void ClientEditorLibrarianBase::initialise (const juce::String& commandLine)
{
    ClientApplicationBase::initialise (commandLine);

    juce::StringArray names;

    // The names are prefixes of service names, the same ones connectToDevice later matches against
    // the chosen service.
    for (const auto& instrument : getContext()->getCompatibleInstruments())
        names.add (instrument.instrumentName);

    discovery = std::make_unique<NetworkDiscovery> (names);
    discovery->setDelegate (this);
    StartupProbe::mark ("discovery-started");

    if (parameterModel != nullptr)
        parameterModel->setContext (getContext());
}

void ClientEditorLibrarianBase::shutdown()
{
    // The timed recheck and the watch for a returning instrument stop first, so neither starts a
    // new connection while the windows and the model are being taken down.
    deviceRecheck.cancel();
    returnWatch.stop();
    destroyWindows();

    if (parameterModel != nullptr)
    {
        if (auto* connection = getPerformanceSelectConnection())
            connection->removeListener (this);

        parameterModel.reset();
    }

    stopWatchingUndoManagers();
    discovery.reset();
    destroyWindows();

    // The context and its client are still needed here, so this listener is removed before the
    // base class shuts down.
    if (auto* client = getContext() != nullptr ? getContext()->getClient() : nullptr)
        client->removeConnectionListener (this);

    ClientApplicationBase::shutdown();
}

bool ClientEditorLibrarianBase::onlyOneInstancePerUser()
{
    return true;
}

void ClientEditorLibrarianBase::createWindows()
{
    // The preferences and the set-list window manager are made before the base class builds the
    // windows; destroyWindows releases them in the opposite order, after the base class has
    // finished.
    preferences = std::make_unique<EditorLibrarianPreferencesComponent> (*getContext(), nullptr);
    setListWindowManager = std::make_unique<SetListWindowManager> (*getContext(), getMainMenuModel());
    ClientApplicationBase::createWindows();

    auto* settings = getContext()->getSettings();

    // A saved scale wins over the display's size. Without one, the largest fitting zoom is shown,
    // and the window is centred only if no window position was saved either.
    if (settings != nullptr && settings->containsKey ("MainWindowScale"))
    {
        setZoom (settings->getIntValue ("MainWindowScale", 100));
    }
    else
    {
        // Chosen for this display, not kept: a start on a larger one shows the full size again.
        showZoom (getLargestFittingZoom());

        if (mainWindow != nullptr && (settings == nullptr || settings->getValue ("MainWindow").isEmpty()))
            mainWindow->centreWithSize (mainWindow->getWidth(), mainWindow->getHeight());
    }

    if (auto* mainComponent = getMainComponent())
    {
        mainComponent->destroyPages();
        mainComponent->updateConnectionStatus();
        mainComponent->getConnectionComponent().setVisible (true);
    }
}

void ClientEditorLibrarianBase::destroyWindows()
{
    ClientApplicationBase::destroyWindows();
    setListWindowManager.reset();
    preferences.reset();
}

std::unique_ptr<juce::Component> ClientEditorLibrarianBase::createMainContent()
{
    // The main component is laid out at the base size, and zooming changes only the size of the
    // window's content around it. getMainComponent unwraps this same nesting, so another wrapper
    // here would make it return null.
    auto mainComponent = createMainComponent();
    mainComponent->setSize (baseWidth, baseHeight);
    return std::make_unique<ScaledComponent> (std::move (mainComponent), baseWidth, baseHeight);
}

juce::StringArray ClientEditorLibrarianBase::getMenuBarNames()
{
    return { "File", "Edit", "View", "Device", "Window", "Help" };
}

juce::PopupMenu ClientEditorLibrarianBase::getMenuForIndex (int index, const juce::String&)
{
    juce::PopupMenu menu;
    auto* commands = getContext()->getCommandManager();
    // A rule between groups; JUCE shows two in a row as one.
    const auto add = [&menu, commands] (std::initializer_list<int> ids)
    {
        // An id of 0 in the list stands for a separator and is not looked up as a command.
        for (const int id : ids)
        {
            if (id == 0)
                menu.addSeparator();
            else
                menu.addCommandItem (commands, id);
        }
    };

    // The cases follow the order of getMenuBarNames, so moving a name there means moving its case
    // here.
    switch (index)
    {
        case 0:
            add ({ savePerformanceCommand, saveAsNewPerformanceCommand, 0, List::importCommand, List::exportCommand, 0, List::exportBundleCommand,
                   List::exportAllUserSoundsCommand, 0, unprovidedFileCommand, List::backupCommand, List::restoreCommand, 0,
                   resetGlobalSettingsCommand, 0, juce::StandardApplicationCommandIDs::quit });
            break;
        case 1:
            add ({ juce::StandardApplicationCommandIDs::undo, juce::StandardApplicationCommandIDs::redo, 0,
                   juce::StandardApplicationCommandIDs::del, juce::StandardApplicationCommandIDs::cut, SetListEditor::cutAndShiftCommand,
                   juce::StandardApplicationCommandIDs::copy, juce::StandardApplicationCommandIDs::paste, SetListEditor::insertBeforeCommand,
                   List::duplicateCommand, 0, juce::StandardApplicationCommandIDs::selectAll,
                   juce::StandardApplicationCommandIDs::deselectAll, 0, List::newSetListCommand, List::openSetListEditorCommand,
                   List::selectOnSynthCommand, 0, preferencesCommand });
            break;
        case 2:
            add ({ showLibrarianCommand, showEditorCommand, 0 });
            for (int id = firstZoomCommand; id <= lastZoomCommand; ++id)
                menu.addCommandItem (commands, id);
            break;
        case 3:
            fillDeviceMenu (menu);
            break;
        case 4:
            fillWindowMenu (menu);
            break;
        case 5:
            menu = getHelpMenu();
            break;
        default:
            break;
    }

    return menu;
}

void ClientEditorLibrarianBase::fillDeviceMenu (juce::PopupMenu& menu)
{
    auto& context = *getContext();
    // Devices cannot be chosen during a switch or while a connection waits for the old one to end,
    // which keeps a second choice from replacing the pending one.
    const bool enabled = ! context.isSwitching() && ! connectPending;

    if (devices.isEmpty())
    {
        menu.addItem (noDevicesMenuItem, "No connected devices", enabled, false);
        return;
    }

    // Instruments on one machine share its host name: the service name tells the connected one apart.
    for (int i = 0; i < devices.size() && firstDeviceMenuItem + i <= lastDeviceMenuItem; ++i)
        menu.addItem (firstDeviceMenuItem + i, devices[i].serviceName, enabled,
                      devices[i].host == context.getCurrentHost() && devices[i].serviceName == context.getCurrentServiceName());
}

void ClientEditorLibrarianBase::fillWindowMenu (juce::PopupMenu& menu)
{
    auto* commands = getContext()->getCommandManager();
    // Window items are plain menu items handled by menuItemSelected, while the commands around
    // them go through the command manager.
    menu.addCommandItem (commands, mainWindowCommand);
    menu.addSeparator();

    if (setListWindowManager != nullptr)
        for (int i = 0; i < setListWindowManager->getNumWindows() && firstSetListWindowItem + i <= lastSetListWindowItem; ++i)
            menu.addItem (firstSetListWindowItem + i, setListWindowManager->getWindowName (i), true, false);

    menu.addSeparator();
    menu.addCommandItem (commands, closeAllSetListWindowsCommand);
    menu.addCommandItem (commands, SetListEditor::closeWindowCommand);
}

void ClientEditorLibrarianBase::menuItemSelected (int itemId, int)
{
    if (itemId >= firstSetListWindowItem && itemId <= lastSetListWindowItem)
    {
        // The index is tested again because a set-list window may have closed between the building
        // of the menu and the choice.
        if (setListWindowManager != nullptr && itemId - firstSetListWindowItem < setListWindowManager->getNumWindows())
            setListWindowManager->bringWindowToFront (itemId - firstSetListWindowItem);
        return;
    }

    deviceMenuItemSelected (itemId);
}

//==============================================================================
juce::ApplicationCommandTarget* ClientEditorLibrarianBase::getNextCommandTarget()
{
    // The librarian's list takes part in command handling only in librarian mode (0) and while its
    // page is showing. In other cases null ends the chain here, so the list's commands find no
    // target through this object.
    if (auto* mainComponent = getMainComponent(); mainComponent != nullptr && mainComponent->getMode() == 0)
        if (auto* page = mainComponent->getLibrarianPage(); page != nullptr && page->isShowing())
            return &page->getList();

    return nullptr;
}

void ClientEditorLibrarianBase::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    // JUCE asks getCommandInfo about the ids listed here. Each id added below has a branch both
    // there and in perform, and a new command needs all three places.
    ClientApplicationBase::getAllCommands (commands);
    for (const int id : { (int) savePerformanceCommand, (int) saveAsNewPerformanceCommand, (int) preferencesCommand,
                          (int) juce::StandardApplicationCommandIDs::undo, (int) juce::StandardApplicationCommandIDs::redo,
                          (int) mainWindowCommand, (int) closeAllSetListWindowsCommand, (int) showLibrarianCommand,
                          (int) showEditorCommand })
        commands.add (id);

    for (int id = firstZoomCommand; id <= lastZoomCommand; ++id)
        commands.add (id);

    commands.add (resetGlobalSettingsCommand);
}

void ClientEditorLibrarianBase::getCommandInfo (juce::CommandID commandId, juce::ApplicationCommandInfo& result)
{
    auto& context = *getContext();
    const bool connected = isConnectedNow();
    const bool switching = context.isSwitching();
    const auto ctrl = juce::ModifierKeys::commandModifier;

    if (commandId >= firstZoomCommand && commandId <= lastZoomCommand)
    {
        // perform uses the same formula, so the title, the tick and the action agree. The third
        // zoom command, for example, stands for minimumZoom plus twice zoomStep.
        const int percent = minimumZoom + zoomStep * (commandId - firstZoomCommand);
        result.setInfo ("Zoom " + juce::String (percent) + "%", "Scales the window display", "Windows", 0);
        result.setTicked (percent == zoom);
        return;
    }

    switch (commandId)
    {
        case resetGlobalSettingsCommand:
            result.setInfo ("Reset Global Utility Settings...", "Resets all global Utility settings to defaults", "General", 0);
            result.setActive (connected && ! switching);
            break;
        case preferencesCommand:
            result.setInfo ("Preferences...", "Edit application preferences", "General", 0);
            result.addDefaultKeypress (',', ctrl);
            result.setActive (! switching);
            break;
        case mainWindowCommand:
            result.setInfo ("Main Window", "Shows the main window", "Windows", 0);
            break;
        case closeAllSetListWindowsCommand:
            result.setInfo ("Close All Set List Windows", "Closes all open Set List windows", "Windows", 0);
            // Depends on the number of open windows, so the command states have to be asked for
            // again when a set-list window opens or closes.
            result.setActive (setListWindowManager != nullptr && setListWindowManager->getNumWindows() > 0 && ! switching);
            break;
        case savePerformanceCommand:
            result.setInfo ("Save Performance...", "Save the currently edited performance", "General", 0);
            result.addDefaultKeypress ('s', ctrl);
            // Saving applies to the performance in the editor, so it needs the main window to be
            // active and in editor mode, not just an instrument connected.
            result.setActive (isEditorModeActive() && ! switching);
            break;
        case saveAsNewPerformanceCommand:
            result.setInfo ("Save As New Performance...", "Save the performance as new", "General", 0);
            result.addDefaultKeypress ('s', ctrl | juce::ModifierKeys::shiftModifier);
            result.setActive (isEditorModeActive() && ! switching);
            break;
        case showLibrarianCommand:
            result.setInfo ("Show Librarian", "Shows the librarian window", "Windows", 0);
            result.addDefaultKeypress ('1', ctrl);
            result.setActive (connected && ! switching);
            break;
        case showEditorCommand:
            result.setInfo ("Show Editor", "Shows the editor window", "Windows", 0);
            result.addDefaultKeypress ('2', ctrl);
            result.setActive (connected && ! switching);
            break;
        case juce::StandardApplicationCommandIDs::undo:
        case juce::StandardApplicationCommandIDs::redo:
        {
            // Undo and redo serve two histories: that of the performance, kept in a remote undo
            // manager, while the editor is active, and the librarian's own otherwise. perform
            // makes the same choice with the same test, so the menu text names the history that
            // will be changed.
            const bool isUndo = commandId == juce::StandardApplicationCommandIDs::undo;
            juce::String name, description;
            bool available = false;

            if (isEditorModeActive())
            {
                name = isUndo ? "Editor Undo" : "Editor Redo";
                auto* undoManager = getPerformanceUndoManager();
                available = undoManager != nullptr && (isUndo ? undoManager->canUndo() : undoManager->canRedo());

                if (undoManager != nullptr && connected)
                    description = juce::String::fromUTF8 ((isUndo ? undoManager->getUndoDescription() : undoManager->getRedoDescription()).c_str());
            }
            else
            {
                name = isUndo ? "Librarian Undo" : "Librarian Redo";
                auto* undoManager = context.getLibrarianUndoManager();
                description = undoManager == nullptr ? juce::String()
                                                     : isUndo ? undoManager->getUndoDescription() : undoManager->getRedoDescription();
                available = undoManager != nullptr && (isUndo ? undoManager->canUndo() : undoManager->canRedo());
            }

            // With a description "Rename" the menu shows "Librarian Undo: Rename"; without one it
            // shows the name alone.
            result.shortName = description.isNotEmpty() ? name + ": " + description : name;
            result.setActive (available && connected && ! switching);

            if (isUndo)
            {
                result.addDefaultKeypress ('z', ctrl);
            }
            else
            {
                result.addDefaultKeypress ('z', ctrl | juce::ModifierKeys::shiftModifier);
                // Redo answers to two shortcuts, Shift with Z and Y, each with the command
                // modifier.
                result.addDefaultKeypress ('y', ctrl);
            }
            break;
        }
        default:
            ClientApplicationBase::getCommandInfo (commandId, result);
            break;
    }
}

bool ClientEditorLibrarianBase::perform (const InvocationInfo& info)
{
    const int id = info.commandID;

    if (id >= firstZoomCommand && id <= lastZoomCommand)
    {
        setZoom (minimumZoom + zoomStep * (id - firstZoomCommand));
        return true;
    }

    switch (id)
    {
        case resetGlobalSettingsCommand:
            resetGlobalSettings();
            return true;
        case preferencesCommand:
            if (preferences != nullptr)
                preferences->showPreferences();
            return true;
        case mainWindowCommand:
            if (mainWindow != nullptr)
                mainWindow->toFront (true);
            return true;
        case closeAllSetListWindowsCommand:
            if (setListWindowManager != nullptr)
                setListWindowManager->closeAllWindows();
            return true;
        case savePerformanceCommand:
        case saveAsNewPerformanceCommand:
            savePerformance (id == saveAsNewPerformanceCommand);
            return true;
        case showLibrarianCommand:
        case showEditorCommand:
            if (mainWindow != nullptr)
                mainWindow->toFront (true);
            if (auto* mainComponent = getMainComponent())
                mainComponent->setMode (id == showEditorCommand ? 1 : 0);
            // The mode decides whether undo and save refer to the editor or the librarian, so the
            // states are asked for again after the change.
            commandStatusChanged();
            return true;
        case juce::StandardApplicationCommandIDs::undo:
        case juce::StandardApplicationCommandIDs::redo:
        {
            const bool isUndo = id == juce::StandardApplicationCommandIDs::undo;

            if (isEditorModeActive())
            {
                // Nothing to do without the performance's history.
                if (auto* undoManager = getPerformanceUndoManager())
                    isUndo ? undoManager->undo() : undoManager->redo();
            }
            else if (auto* undoManager = getContext()->getLibrarianUndoManager())
            {
                isUndo ? undoManager->undo() : undoManager->redo();
            }

            commandStatusChanged();
            // Reports the command as handled even when there was no history to act on, so JUCE
            // does not offer it to another target.
            return true;
        }
        default:
            return ClientApplicationBase::perform (info);
    }
}

void ClientEditorLibrarianBase::newVersionAvailable (const juce::String& version, const juce::String& downloadAddress)
{
    if (auto* mainComponent = getMainComponent())
        mainComponent->getNewVersionDialog().showNewVersion (*mainComponent, version, downloadAddress);
}

juce::String ClientEditorLibrarianBase::getOnlineManualUrl()
{
    auto* settings = getContext()->getSettings();
    // A non-blank setting replaces the default base. No slash is put between the base and the
    // product name, so the base has to bring its own. For a product "X" the result is the base
    // followed by "X_Editor_Librarian/X_Editor_Librarian_E.pdf".
    auto base = settings != nullptr ? settings->getValue (manualBaseAddressKey).trim() : juce::String();

    if (base.isEmpty())
        base = defaultManualBaseAddress;

    const auto product = getContext()->getProductName();
    return base + product + "_Editor_Librarian" + "/" + product + "_Editor_Librarian_E.pdf";
}

void ClientEditorLibrarianBase::savePerformance (bool asNew)
{
    // Without a parameter model, or a Select connection in it, there is nothing to save and no
    // dialog opens.
    if (auto* connection = getPerformanceSelectConnection())
        openSaveDialog (*connection, asNew);
}

void ClientEditorLibrarianBase::openSaveDialog (ParameterConnection& connection, bool asNew)
{
    auto component = std::make_unique<SaveToDatabaseComponent> (*getContext(), true);

    // The window owns the component once it shows; a refused save leaves it here to be deleted.
    if (component->show (connection, asNew))
        component.release();
}

void ClientEditorLibrarianBase::resetGlobalSettings()
{
    // The box returns at once and its callback runs when the user answers, by which time the
    // application may be gone. The weak reference detects that, and the product name is copied so
    // the callback does not depend on this call.
    juce::WeakReference<ApplicationBase> weak (this);
    const auto productName = getContext()->getProductName();
    juce::AlertWindow::showOkCancelBox (
        juce::MessageBoxIconType::QuestionIcon, "Reset Global Utility Settings",
        "This will reset all the global settings (listed under Utility) to factory defaults. Continue?", {}, {}, nullptr,
        juce::ModalCallbackFunction::create ([weak, productName] (int result)
                                             {
                                                 auto* application = dynamic_cast<ClientEditorLibrarianBase*> (weak.get());

                                                 // JUCE passes 0 for Cancel.
                                                 if (result == 0 || application == nullptr)
                                                     return;

                                                 auto* client = application->getContext()->getClient();

                                                 // The connection may have ended while the box was
                                                 // open, so it is tested at the answer and not only
                                                 // when the command was enabled.
                                                 if (client == nullptr || client->isDisconnected())
                                                     return;

                                                 // An object the instrument does not have is skipped.
                                                 for (const auto& path : { juce::String ("|System Preferences"), "|" + productName })
                                                     if (auto object = client->getObject (path.toStdString()))
                                                         object->loadDefaultSettings();

                                                 // Written once, after both objects have loaded their
                                                 // defaults, so the stored settings include both
                                                 // changes.
                                                 client->writeGlobalSettings();
                                             }));
}

RemoteUndoManager* ClientEditorLibrarianBase::getPerformanceUndoManager()
{
    // Looked up once per binding: the menus ask often, and a lookup may call the instrument.
    if (! lookedForUndoManagers)
        watchUndoManagers();

    // The pointer belongs to performanceUndoManager and is valid only until the next
    // watchUndoManagers or stopWatchingUndoManagers. Callers use it at once and do not keep it.
    return isConnectedNow() ? performanceUndoManager.get() : nullptr;
}

void ClientEditorLibrarianBase::broadcasterChanged (ChangeBroadcaster&)
{
    // May come from the client thread: JUCE asks the states again on the message thread.
    commandStatusChanged();
}

void ClientEditorLibrarianBase::connectionTargetChanged (ParameterConnection&)
{
    // The history belongs to the object the connection is bound to, so a new target means looking
    // it up again.
    watchUndoManagers();
    commandStatusChanged();
}

void ClientEditorLibrarianBase::connectionValueChanged (ParameterConnection&)
{
    // Another performance was selected; it has a history of its own.
    watchUndoManagers();
    commandStatusChanged();
}

void ClientEditorLibrarianBase::watchUndoManagers()
{
    // Registrations from the previous binding go first, even when the early return below finds
    // nothing new to watch.
    stopWatchingUndoManagers();
    auto* client = getContext()->getClient();
    auto* performanceSection = parameterModel != nullptr ? parameterModel->getSubsection ("Performance") : nullptr;

    if (client == nullptr || client->isDisconnected() || performanceSection == nullptr)
        return;

    // Set only past the early return: a call made before the client or the model is ready leaves
    // it false, and getPerformanceUndoManager searches again later. Once set, a search that found
    // nothing is not repeated until the watch is reset.
    lookedForUndoManagers = true;
    std::vector<std::shared_ptr<RemoteUndoManager>> found;

    // Up to two histories are watched, that of the selected object and that of the performance's
    // Object child. Only the second becomes performanceUndoManager, the one undo and redo use; the
    // first just triggers refreshes of the command states.
    if (auto* select = getPerformanceSelectConnection())
        if (auto* target = dynamic_cast<RemoteObject*> (select->getObject().get()))
            found.push_back (target->getRemoteUndoManager());

    if (auto performance = performanceSection->getObject())
    {
        // A performance at "|A" is looked up as "|A|Object". getObject is asked only when the
        // first lookup finds nothing.
        const auto path = performance->getFullPath() + "|Object";
        auto object = client->lookUpObjectByPath (path);

        if (object == nullptr)
            object = client->getObject (path);

        if (object != nullptr)
            performanceUndoManager = object->getRemoteUndoManager();
    }

    found.push_back (performanceUndoManager);

    for (auto& undoManager : found)
    {
        // Both ways can lead to the same manager. Keeping it once means one registration and one
        // matching removal.
        if (undoManager == nullptr
            || std::find (watchedUndoManagers.begin(), watchedUndoManagers.end(), undoManager) != watchedUndoManagers.end())
            continue;

        undoManager->addChangeListener (this);
        watchedUndoManagers.push_back (undoManager);
    }
}

void ClientEditorLibrarianBase::stopWatchingUndoManagers()
{
    // The shared pointers are dropped only after the listener has been removed, so each manager is
    // still alive when it is told. Clearing the flag makes the next request search afresh.
    for (auto& undoManager : watchedUndoManagers)
        undoManager->removeChangeListener (this);

    watchedUndoManagers.clear();
    performanceUndoManager.reset();
    lookedForUndoManagers = false;
}

bool ClientEditorLibrarianBase::isConnectedNow() const
{
    auto* context = getContext();
    // Reads the context's flag and not the client's state: the flag is set once an instrument has
    // passed the checks, while the client is already connected during them.
    return context->getClient() != nullptr && context->isConnected();
}

//==============================================================================
bool ClientEditorLibrarianBase::connectToDevice (const juce::String& host, const juce::String& serviceName)
{
    auto& context = *getContext();
    auto* client = context.getClient();

    if (client == nullptr)
        return false;

    StartupProbe::mark ("connect-start");
    client->setDefaultDeadline (1000);
    client->setLongDeadline (4000);

    std::int32_t result = Client::hostNotResolved;

    // Up to five attempts are made. Success and the three answers listed below end the loop at
    // once, because asking again is not expected to change them; other results, such as an
    // unresolved host, are retried.
    for (int attempt = 0; attempt < maxConnectionAttempts; ++attempt)
    {
        result = client->connectTo (getApplicationName().toStdString(), getApplicationVersion().toStdString(),
                                    host.toStdString(), port, {});

        if (result == Client::connected || result == Client::addFailed || result == Client::wrongApi
            || result == Client::wrongProduct)
            break;
    }

    if (result != Client::connected)
    {
        const auto reason = juce::String (client->getRejectionReason());
        // The instrument's own reason is shown only when it refused the client and gave one.
        // Otherwise the number is shown, so a result of 7 would read "Error 7".
        const auto detail = result == Client::addFailed && reason.isNotEmpty() ? reason : "Error " + juce::String (result);
        // Kept until the alert is closed; handleMessage then starts watching this host for its
        // return.
        lastFailedHost = host;
        post (connectionFailed, host + " responded with:\n'" + detail + "'");
        return false;
    }

    StartupProbe::mark ("connected");
    returnWatch.stop();
    // From here on the client is connected. The refusals below return false but leave it so; the
    // alert they post ends the connection through requestDisconnect once it is closed.
    client->addConnectionListener (this);

    const auto& instruments = context.getCompatibleInstruments();

    // An empty list accepts any instrument, without a test of its model or version.
    if (! instruments.isEmpty())
    {
        const ApplicationContext::CompatibleInstrument* match = nullptr;

        for (const auto& instrument : instruments)
        {
            // The first prefix that fits wins, so order matters when one name begins another: with
            // "AB" listed before "ABC", a service "ABC 1" is checked as "AB".
            if (serviceName.startsWith (instrument.instrumentName))
            {
                match = &instrument;
                break;
            }
        }

        // An entry with no model code accepts nothing, so an instrument matched to it is refused.
        if (match == nullptr || match->modelCode.isEmpty() || match->modelCode != juce::String (client->getProductNameCode()))
        {
            post (notCompatible);
            return false;
        }

        if (match->minimumVersion.isNotEmpty())
        {
            const auto minimum = parseMinimumVersion (match->minimumVersion);
            const auto version = parseInstrumentVersion (client->getProductVersion());

            // The arrays compare number by number from the left, so 1.10.0 counts as newer than
            // 1.9.5, which a text comparison would get wrong. A version that cannot be read is
            // refused like one that is too low.
            if (! version || *version < minimum)
            {
                post (versionTooLow, match->instrumentName + " " + match->minimumVersion);
                return false;
            }
        }
    }

    StartupProbe::mark ("accepted");
    auto root = client->getObject ("|");

    if (root == nullptr)
    {
        post (rootMissing);
        return false;
    }

    StartupProbe::mark ("root-fetched");

    client->setDateTime();

    if (auto* productClient = dynamic_cast<CommonProduct::CommonProductClient*> (client))
    {
        productClient->resetActivity();
    }

    StartupProbe::mark ("instrument-prepared");
    leavingOnPurpose = false;
    // The flag and the names are set before onConnected, because the command states and the
    // performance's undo manager are read through them.
    context.setConnected (true);
    context.setCurrentHost (host);
    context.setCurrentServiceName (serviceName);

    // The pages are built only once the synth runs. Until then waitingForSynth stays set, and a
    // later synthRunning message calls onConnected. A result of true therefore means the
    // instrument was accepted, not that the pages exist.
    if (client->isDisconnected() || ! client->isSynthRunning())
    {
        waitingForSynth = true;
    }
    else
    {
        waitingForSynth = false;
        onConnected();
    }

    return true;
}

void ClientEditorLibrarianBase::devicesChanged (const std::vector<Bonjour::Service*>& services, int numUnresolved)
{
    juce::Array<Device> reported;

    // Names and hosts are copied out of the service objects, so the stored list does not depend on
    // how long those live.
    for (const auto* service : services)
        reported.add ({ juce::String::fromUTF8 (service->getName().c_str()), juce::String (service->getHost()) });

    updateDevices (reported, numUnresolved);
}

void ClientEditorLibrarianBase::updateDevices (const juce::Array<Device>& services, int numUnresolved)
{
    StartupProbe::mark ("devices-reported");
    // Kept so that recheckDevices can repeat the decision with the same inputs.
    lastNumUnresolved = numUnresolved;
    devices.clearQuick();

    for (const auto& service : services)
    {
        if (service.serviceName.isEmpty() || service.host.isEmpty())
            continue;

        int index = 0;

        // Inserts in name order, which is also the order of the Device menu. Into "A", "C" a "B"
        // goes at index 1, and an equal name goes after the one already there.
        while (index < devices.size() && devices[index].serviceName.compare (service.serviceName) <= 0)
            ++index;

        devices.insert (index, service);
    }

    // The watch for a failed host makes sense only while the discovery still lists that host, so
    // it ends when the entry disappears.
    if (returnWatch.isWatching() && ! std::any_of (devices.begin(), devices.end(), [this] (const Device& device)
                                                     { return device.host == returnWatch.getHost(); }))
        returnWatch.stop();

    auto& context = *getContext();
    auto* mainComponent = getMainComponent();
    const bool waitingForReboot = mainComponent != nullptr && mainComponent->isWaitingForReboot();
    const bool notConnected = ! context.hasClient() || ! context.isConnected();

    // Connects without being asked only if nothing is connected, every service is resolved and no
    // connection alert is open. In addition, either a reboot is awaited or there is exactly one
    // service, so with several instruments the choice stays with the user. The alert count stops a
    // failing instrument from being tried again behind its own message.
    if (notConnected && numUnresolved == 0 && openConnectionAlerts == 0 && (waitingForReboot || services.size() == 1))
    {
        for (const auto& service : services)
        {
            // After a reboot only the instrument used before is wanted. Its host is still in the
            // context because handleDisconnection keeps it during the wait.
            if (waitingForReboot && service.host != context.getCurrentHost())
                continue;

            connectToDevice (service.host, service.serviceName);
            // Cleared whatever the outcome, so a failed attempt does not leave the commands
            // disabled.
            context.setSwitching (false);
            commandStatusChanged();
        }
    }

    if (auto* component = getMainComponent())
        component->updateConnectionStatus();

    commandStatusChanged();
}

void ClientEditorLibrarianBase::deviceMenuItemSelected (int itemId)
{
    const int index = itemId - firstDeviceMenuItem;

    // Rejects ids outside the device range, and also an index past the end, since the list may
    // have shrunk while the menu was open.
    if (itemId < firstDeviceMenuItem || itemId > lastDeviceMenuItem || index >= devices.size())
        return;

    const auto device = devices[index];
    auto& context = *getContext();

    if (device.host == context.getCurrentHost())
        return;

    // A client that is already connected has to be disconnected first, so that path is completed
    // later by a message; otherwise the connection is made right here.
    if (context.getClient() != nullptr && context.isConnected())
        switchToDevice (device.host, device.serviceName);
    else
        connectToDevice (device.host, device.serviceName);
}

void ClientEditorLibrarianBase::switchToDevice (const juce::String& host, const juce::String& serviceName)
{
    // The switching flag goes up before the teardown, so commands are disabled while pages and
    // lists disappear. The new connection is not made here: the disconnected message finds
    // connectPending set, connects to the stored host and clears both flags.
    getContext()->setSwitching (true);
    commandStatusChanged();
    onDisconnected();
    connectPending = true;
    pendingHost = host;
    pendingServiceName = serviceName;

    if (auto* client = getContext()->getClient())
        client->disconnect();
}

void ClientEditorLibrarianBase::handleMessage (const juce::Message& message)
{
    const auto* internal = dynamic_cast<const InternalMessage*> (&message);

    if (internal == nullptr)
        return;

    switch (internal->code)
    {
        case aboutToDisconnect:
            // During a switch this runs after switchToDevice has already called onDisconnected, so
            // the teardown has to tolerate a second run.
            handleDisconnection();
            break;

        case disconnected:
            // Three cases meet here. A pending switch connects to its new host; an unexpected loss
            // has the device list looked at again; a disconnection asked for through
            // requestDisconnect does neither, since the recheck could connect to the same refused
            // instrument and raise the same alert again.
            if (connectPending)
            {
                connectPending = false;
                connectToDevice (pendingHost, pendingServiceName);
                getContext()->setSwitching (false);
                commandStatusChanged();
            }
            else if (! leavingOnPurpose)
            {
                recheckDevicesSoon();
            }
            // The mark covers one disconnection, so the next unexpected loss is rechecked again.
            leavingOnPurpose = false;
            break;

        case synthRunning:
            // The message may be posted when the pages are already up; without this test they
            // would be built a second time.
            if (waitingForSynth)
                onConnected();
            break;

        case connectionFailed:
            // Cleanup waits until the alert is closed. Only then is the host watched, so a
            // returning instrument is not picked up behind the message.
            showConnectionAlert ("Connection Error", "Unable to connect to the device\n\n" + internal->text, [this]
                                 {
                                     handleDisconnection();
                                     returnWatch.watch (lastFailedHost, port);
                                 });
            break;

        case rootMissing:
        case notCompatible:
            showConnectionAlert ("Communication Error", "Unable to communicate with device", [this] { requestDisconnect(); });
            break;

        case versionTooLow:
            showConnectionAlert ("Communication Error", "Please update device to minimum version: " + internal->text,
                                 [this] { requestDisconnect(); });
            break;

        default:
            break;
    }
}

void ClientEditorLibrarianBase::onConnected()
{
    // The model is bound before the pages are built and before the undo managers are searched,
    // since that search starts from the model's Performance section.
    if (auto* client = getContext()->getClient(); client != nullptr && parameterModel != nullptr)
        parameterModel->rebindObjects (client->getObject ("|"));

    StartupProbe::mark ("bound");
    waitingForSynth = false;

    if (auto* mainComponent = getMainComponent())
        mainComponent->onConnected();

    StartupProbe::mark ("pages-built");

    watchUndoManagers();
    commandStatusChanged();

    // Open set-list windows are attached last, when the model and the main pages are in place.
    if (setListWindowManager != nullptr)
        setListWindowManager->attachToInstrument();
}

void ClientEditorLibrarianBase::onDisconnected()
{
    stopWatchingUndoManagers();

    // The librarian's work uses its pages and lists until it ends: it ends first (and, lost with
    // the connection, warns once), then its history goes, and only then the pages.
    UndoRedoThreadAction::finishRunsNow (*getContext());

    if (auto* undoManager = getContext()->getLibrarianUndoManager())
        undoManager->clearUndoHistory();

    // Binding to null makes the model let go of the instrument's objects before the pages are
    // taken down.
    if (parameterModel != nullptr)
        parameterModel->rebindObjects (nullptr);

    // Stops a synthRunning message that is still queued from building pages for a connection that
    // has ended.
    waitingForSynth = false;

    if (auto* mainComponent = getMainComponent())
        mainComponent->onDisconnected();

    if (setListWindowManager != nullptr)
        setListWindowManager->detachAndCloseAll();
}

void ClientEditorLibrarianBase::handleDisconnection()
{
    auto& context = *getContext();
    context.setConnected (false);
    auto* mainComponent = getMainComponent();

    // The host is forgotten, except while a reboot is awaited: updateDevices compares it with the
    // reported hosts to find the same instrument again.
    if (mainComponent == nullptr || ! mainComponent->isWaitingForReboot())
        context.setCurrentHost ({});

    onDisconnected();
    commandStatusChanged();
}

void ClientEditorLibrarianBase::clientAboutToDisconnect (Client&)
{
    // Only posts, because the teardown touches windows and has to happen on the message thread,
    // not wherever the client makes this call.
    post (aboutToDisconnect);
}

void ClientEditorLibrarianBase::clientDisconnected (Client&)
{
    post (disconnected);
}

void ClientEditorLibrarianBase::synthRunningChanged (Client& client)
{
    // Only a start is reported; a synth that stops posts nothing from here.
    if (! client.isDisconnected() && client.isSynthRunning())
        post (synthRunning);
}

//==============================================================================
void ClientEditorLibrarianBase::setZoom (int percent)
{
    showZoom (percent);

    // Saving the value makes it final for later starts: createWindows then uses it instead of
    // searching for a fitting zoom.
    if (auto* settings = getContext()->getSettings())
        settings->setValue ("MainWindowScale", percent);
}

void ClientEditorLibrarianBase::showZoom (int percent)
{
    // Stored even without a window, because the tick in the View menu is taken from this value and
    // not from the window's size.
    zoom = percent;

    if (mainWindow != nullptr)
        mainWindow->setContentSize (getZoomedWidth (percent), getZoomedHeight (percent));

    commandStatusChanged();
}

int ClientEditorLibrarianBase::getLargestFittingZoom() const
{
    // Tries 100 percent first and goes down, so the first fit is the largest. With a step of 10
    // and a minimum of 50 it would test 100 down to 60 and return 50 untested. Without a window
    // the answer is 100.
    for (int percent = 100; percent > minimumZoom; percent -= zoomStep)
        if (mainWindow == nullptr || mainWindow->fitsContentSize (getZoomedWidth (percent), getZoomedHeight (percent)))
            return percent;

    return minimumZoom;
}

int ClientEditorLibrarianBase::getZoomedWidth (int percent)
{
    // The cast drops the fraction: a base of 1205 at 50 percent gives 602.5, so 602.
    return (int) ((float) baseWidth * ((float) percent * 0.01f));
}

int ClientEditorLibrarianBase::getZoomedHeight (int percent)
{
    return (int) ((float) baseHeight * ((float) percent * 0.01f));
}

bool ClientEditorLibrarianBase::isEditorModeActive()
{
    auto* mainComponent = getMainComponent();
    // The main window has to be the active one as well. While a set-list window is in front, undo
    // refers to the librarian's history and saving a performance is disabled.
    return mainWindow != nullptr && mainWindow->isActiveWindow() && mainComponent != nullptr && mainComponent->getMode() == 1;
}

EditorLibrarianMainComponent* ClientEditorLibrarianBase::getMainComponent() const
{
    if (mainWindow == nullptr)
        return nullptr;

    auto* scaled = dynamic_cast<ScaledComponent*> (mainWindow->getContent());
    return scaled != nullptr ? dynamic_cast<EditorLibrarianMainComponent*> (scaled->getContent()) : nullptr;
}

void ClientEditorLibrarianBase::setParameterModel (std::unique_ptr<ParameterModelSection> model)
{
    parameterModel = std::move (model);

    // Following the selection lets the undo managers be looked up again when another performance
    // is chosen. The destructor and shutdown remove this listener before they drop the model.
    if (auto* connection = getPerformanceSelectConnection())
        connection->addListener (this);
}

void ClientEditorLibrarianBase::showAlert (const juce::String& title, const juce::String& text, std::function<void()> closed)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, text, "Ok", nullptr,
                                            juce::ModalCallbackFunction::create ([closed = std::move (closed)] (int) { closed(); }));
}

void ClientEditorLibrarianBase::showConnectionAlert (const juce::String& title, const juce::String& text, std::function<void()> then)
{
    // Counted from here until the alert is closed, which keeps updateDevices from connecting by
    // itself in the meantime.
    ++openConnectionAlerts;
    juce::WeakReference<ApplicationBase> weak (this);
    showAlert (title, text, [weak, then = std::move (then)]
               {
                   // The functions passed as then capture the application by plain pointer, so
                   // this test has to come before the call to them.
                   auto* application = dynamic_cast<ClientEditorLibrarianBase*> (weak.get());

                   if (application == nullptr)
                       return;

                   // Lowered before then runs, so the cleanup already sees the alert as closed and
                   // automatic connection is possible again.
                   --application->openConnectionAlerts;
                   then();
               });
}

void ClientEditorLibrarianBase::requestDisconnect()
{
    // Set before the call, so the disconnected message that follows is recognised as intended.
    leavingOnPurpose = true;

    if (auto* client = getContext()->getClient())
        client->disconnect();
}

void ClientEditorLibrarianBase::recheckDevicesSoon()
{
    // An instrument killed and started again at once may never be reported gone (the daemon folds
    // the withdrawal and the new announcement into no change), so the last list decides again.
    deviceRecheck.restart (1000);
}

void ClientEditorLibrarianBase::recheckDevices()
{
    if (getContext() == nullptr)
        return;

    // A copy is needed: updateDevices clears devices and then reads its argument, so passing the
    // member itself would leave it an empty list.
    const auto last = devices;
    updateDevices (last, lastNumUnresolved);
}

void ClientEditorLibrarianBase::post (int code, const juce::String& text)
{
    // JUCE takes ownership of the message and delivers it later to handleMessage on the message
    // thread, so the caller carries on before it is handled.
    postMessage (new InternalMessage (code, text));
}

void ClientEditorLibrarianBase::commandStatusChanged()
{
    // JUCE asks for the states later on the message thread and merges requests, so calling this
    // several times in a row costs little.
    if (auto* commandManager = getContext()->getCommandManager())
        commandManager->commandStatusChanged();
}

ParameterConnection* ClientEditorLibrarianBase::getPerformanceSelectConnection() const
{
    // Returns null without a model, for instance after shutdown has released it, so callers test
    // the result.
    return parameterModel != nullptr ? parameterModel->getConnectionByPath ({ "Performance", "Select" }) : nullptr;
}
} // namespace Corvane::Common
