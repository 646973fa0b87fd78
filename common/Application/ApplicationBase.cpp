/*
 * Takes an editor process from its first checks to its exit. initialiseApp looks for a display and
 * may take a per-user lock, then hands over to JUCE, which calls initialise; that fills the
 * context before the commands, the menu model and the windows that draw on it. shutdown undoes
 * this so that whatever uses the context goes before the context itself. Menu calls and commands
 * come back to the running application, while the lock and the version checker reach it through
 * weak references and do nothing once it is gone.
 */
#include "common/Application/ApplicationBase.h"

#include "common/Application/ApplicationContext.h"
#include "common/Application/CommandKeyGuard.h"
#include "common/Application/MainWindow.h"
#include "common/Application/StartupProbe.h"
#include "common/Application/VersionChecker.h"
#include "common/Panels/AboutComponent.h"
#include "platform/SingleInstanceLock.h"

#include "Thread/DeletedAtShutdown.h"

#include <google/protobuf/stubs/common.h>

#include <iostream>

namespace Corvane::Common
{
// The model looks the application up on each call and keeps no pointer to it, so without a running
// ApplicationBase the menu bar is empty and a chosen item is dropped.
juce::StringArray ApplicationBase::MainMenuModel::getMenuBarNames()
{
    auto* application = getRunningInstance();
    return application != nullptr ? application->getMenuBarNames() : juce::StringArray();
}

juce::PopupMenu ApplicationBase::MainMenuModel::getMenuForIndex (int index, const juce::String& name)
{
    auto* application = getRunningInstance();
    return application != nullptr ? application->getMenuForIndex (index, name) : juce::PopupMenu();
}

void ApplicationBase::MainMenuModel::menuItemSelected (int itemId, int menuIndex)
{
    if (auto* application = getRunningInstance())
        application->menuItemSelected (itemId, menuIndex);
}

//==============================================================================
ApplicationBase::ApplicationBase (std::unique_ptr<ApplicationContext> applicationContext)
    : context (std::move (applicationContext))
{
    // Stops the program if the protobuf headers it was compiled with do not match the library it
    // runs with.
    GOOGLE_PROTOBUF_VERIFY_VERSION;
}

// The order is written out because the members' own order would not do: mainWindow and
// aboutComponent are declared before context, so they would be destroyed after it, although the
// window is built on a reference to it. After a normal shutdown just the version checker and the
// menu model are left to delete.
ApplicationBase::~ApplicationBase()
{
    versionChecker.reset();
    mainMenuModel.reset();
    aboutComponent.reset();
    mainWindow.reset();
    context.reset();
}

// Null both when no JUCE application exists and when the existing one is of another class, so
// callers must test the result.
ApplicationBase* ApplicationBase::getRunningInstance()
{
    return dynamic_cast<ApplicationBase*> (juce::JUCEApplicationBase::getInstance());
}

bool ApplicationBase::moreThanOneInstanceAllowed()
{
    return true;
}

bool ApplicationBase::onlyOneInstancePerUser()
{
    return false;
}

// Returning false ends the start before initialise has run, so nothing up to that point may count
// on the context's settings, command manager or windows.
bool ApplicationBase::initialiseApp()
{
    // Without a display every window would be placed on a screen that is not there. A busy
    // server may list its screens only a moment after the connection, so look again briefly.
    // The desktop's list is const only through its getter; refreshing it is what JUCE does itself.
    auto& displays = const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays());

    // Looks up to ten times, 100 ms apart, so a missing display delays the start by about a
    // second. A screen that appears at the third refresh costs about 300 ms.
    for (int look = 0; look < 10 && displays.getPrimaryDisplay() == nullptr; ++look)
    {
        juce::Thread::sleep (100);
        displays.refresh();
    }

    // This test also covers the tenth refresh, which the loop makes just before its counter ends
    // it.
    if (displays.getPrimaryDisplay() == nullptr)
    {
        const auto display = juce::SystemStats::getEnvironmentVariable ("DISPLAY", {});
        if (display.isEmpty())
            std::cerr << getApplicationName() << ": no display is set (DISPLAY is empty)" << std::endl;
        else
            std::cerr << getApplicationName() << ": cannot open the display " << display << std::endl;
        // The status must be set before returning, since false alone would leave the exit status
        // as it was.
        setApplicationReturnValue (1);
        return false;
    }

    if (onlyOneInstancePerUser())
    {
        // The context is not initialised yet; getSettingsFolder works all the same because it does
        // not need the application's name.
        const auto lockFile = context->getSettingsFolder().getChildFile (getApplicationName() + ".lock");
        juce::WeakReference<ApplicationBase> weak (this);
        instanceLock = std::make_unique<Platform::SingleInstanceLock> (lockFile, [weak] (const juce::String& commandLine)
                                                                       {
                                                                           if (auto* application = weak.get())
                                                                               application->anotherInstanceStarted (commandLine);
                                                                       });

        if (instanceLock->getFailure().isNotEmpty())
        {
            // Refusing to start would blame an instance that does not run.
            std::cerr << getApplicationName() << ": cannot take the lock " << lockFile.getFullPathName() << " ("
                      << instanceLock->getFailure() << "): starting without it." << std::endl;
            instanceLock.reset();
        }
        else if (! instanceLock->isHeld())
        {
            // The answer changes only the wording of the message: this start ends whether or not
            // the other instance could be told.
            const bool told = instanceLock->tellRunningInstance (getCommandLineParameters());
            std::cerr << getApplicationName() << " is already running for this user"
                      << (told ? ": its window is brought to the front." : ".") << std::endl;
            instanceLock.reset();
            return false;
        }
    }

    // JUCEApplication's own (private) step adds only the macOS menu bar to this.
    return JUCEApplicationBase::initialiseApp();
}

void ApplicationBase::anotherInstanceStarted (const juce::String&)
{
    // The lock is taken before the windows exist and kept until after they are gone, so another
    // start can be reported while there is no window to show.
    if (mainWindow == nullptr)
        return;

    if (mainWindow->isMinimised())
        mainWindow->setMinimised (false);

    // Passing true also asks for the keyboard focus.
    mainWindow->toFront (true);
}

void ApplicationBase::initialise (const juce::String&)
{
    // Comes first because it creates the command manager and opens the settings used below.
    context->initialise (getApplicationName(), getApplicationVersion());
    StartupProbe::mark ("context-initialised");

    if (auto* commandManager = context->getCommandManager())
    {
        commandManager->registerAllCommandsForTarget (this);
        // The default mappings are built from the key presses of the registered commands, so
        // registration has to come before this.
        commandManager->getKeyMappings()->resetToDefaultMappings();
        commandKeyGuard = std::make_unique<CommandKeyGuard> (*commandManager);
    }

    mainMenuModel = std::make_unique<MainMenuModel>();
    // Watching the command manager lets the menu bar follow changes in the commands. createWindows
    // hands this model to the main window, so it must exist by then.
    mainMenuModel->setApplicationCommandManagerToWatch (context->getCommandManager());
    beforeCreateWindows();
    createWindows();
    StartupProbe::mark ("windows-created");

    // A missing setting counts as on. The version the user declined is passed along, and false
    // marks the check as not asked for by the user.
    if (auto* settings = context->getSettings(); settings != nullptr && usesVersionCheck()
                                                  && settings->getBoolValue ("EnableAutomaticVersionCheck", true))
        checkForUpdates (settings->getValue ("DontAskAgainForUpdateToVersion"), false);
}

void ApplicationBase::shutdown()
{
    // The command manager goes with the context, but the model lives on until the destructor.
    // Without this step the model would later try to unregister from a deleted manager.
    if (mainMenuModel != nullptr)
        mainMenuModel->setApplicationCommandManagerToWatch (nullptr);

    // The checker was given a reference to the context, so its thread is stopped before the
    // context is deleted.
    if (versionChecker != nullptr)
        versionChecker->stopThread (3000);

    // The windows hold the context's settings: they go first.
    destroyWindows();
    // The guard is built on the command manager, which the context owns, so it has to go first.
    commandKeyGuard.reset();
    context.reset();
    releaseProcessWideState();
    // Last: a new start waits until this one has written everything it keeps.
    instanceLock.reset();
}

// Protobuf must not be used again in this process after this, which is why shutdown calls it once
// the windows and the context with its client are gone.
void ApplicationBase::releaseProcessWideState()
{
    DeletedAtShutdown::deleteAll();
    google::protobuf::ShutdownProtobufLibrary();
}

void ApplicationBase::beforeCreateWindows()
{
}

void ApplicationBase::createWindows()
{
    // Resetting first deletes the old window before the new one is built; assignment alone would
    // have both alive for a moment. The method can therefore be called again to rebuild the
    // windows.
    mainWindow.reset();
    mainWindow = std::make_unique<MainWindow> (*context, getApplicationName(), createMainContent(), mainMenuModel.get());
    aboutComponent.reset();
    aboutComponent = std::make_unique<AboutComponent> (context->getLogoResourceName());
}

void ApplicationBase::destroyWindows()
{
    mainWindow.reset();
    aboutComponent.reset();
}

void ApplicationBase::menuItemSelected (int, int)
{
}

void ApplicationBase::newVersionAvailable (const juce::String&, const juce::String&)
{
}

bool ApplicationBase::usesVersionCheck()
{
    return true;
}

juce::String ApplicationBase::getOnlineManualUrl()
{
    return {};
}

// The items take their text and state from the command manager, so the commands must be registered
// before the menu is built. With no version check and no manual address the menu holds About
// alone.
juce::PopupMenu ApplicationBase::getHelpMenu()
{
    juce::PopupMenu menu;
    auto* commandManager = context->getCommandManager();
    menu.addCommandItem (commandManager, aboutCommand);

    if (usesVersionCheck())
        menu.addCommandItem (commandManager, checkForUpdatesCommand);

    if (getOnlineManualUrl().isNotEmpty())
        menu.addCommandItem (commandManager, onlineManualCommand);

    return menu;
}

void ApplicationBase::checkForUpdates (const juce::String& versionToSkip, bool userInitiated)
{
    // A running check is left to finish and the new request is dropped, even if the user made it.
    if (versionChecker != nullptr && versionChecker->isThreadRunning())
        return;

    juce::WeakReference<ApplicationBase> weak (this);
    versionChecker.reset();
    versionChecker = std::make_unique<VersionChecker> (*context, userInitiated, versionToSkip,
                                                       [weak] (const juce::String& version, const juce::String& address)
                                                       {
                                                           if (auto* application = weak.get())
                                                               application->newVersionAvailable (version, address);
                                                       });
    // Started after the assignment, so getVersionChecker already returns this checker while the
    // thread runs.
    versionChecker->startThread();
}

void ApplicationBase::openOnlineManual()
{
    const auto address = getOnlineManualUrl();

    // TRANS lets a translation supply an address for its own language; without an entry the
    // address passes unchanged. openInBrowser then refuses anything that is not a web address.
    if (address.isNotEmpty())
        context->openInBrowser (TRANS (address));
}

juce::ApplicationCommandTarget* ApplicationBase::getNextCommandTarget()
{
    return nullptr;
}

void ApplicationBase::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    // The casts give the list one element type, which the loop needs because the ids come from
    // different enums.
    for (const int id : { (int) juce::StandardApplicationCommandIDs::quit, (int) onlineManualCommand, (int) aboutCommand })
        commands.add (id);

    // The same condition as in getHelpMenu, so the menu does not ask for a command that was not
    // registered.
    if (usesVersionCheck())
        commands.add (checkForUpdatesCommand);
}

void ApplicationBase::getCommandInfo (juce::CommandID commandId, juce::ApplicationCommandInfo& result)
{
    switch (commandId)
    {
        case juce::StandardApplicationCommandIDs::quit:
            // JUCE fills in its standard text and key press for quitting. An id not listed here
            // leaves result untouched.
            JUCEApplication::getCommandInfo (commandId, result);
            break;
        case onlineManualCommand:
            result.setInfo ("Open Online Manual", "Shows the application documentation", "General", 0);
            break;
        case aboutCommand:
            result.setInfo ("About " + getApplicationName(), "Shows information about this application", "General", 0);
            break;
        case checkForUpdatesCommand:
            result.setInfo ("Check For Updates...", "Checks for a version update", "General", 0);
            break;
        default:
            break;
    }
}

bool ApplicationBase::perform (const InvocationInfo& info)
{
    switch (info.commandID)
    {
        case juce::StandardApplicationCommandIDs::quit:
            systemRequestedQuit();
            return true;
        case onlineManualCommand:
            openOnlineManual();
            return true;
        case aboutCommand:
            // Before the windows exist there is no About box; the command still counts as handled.
            if (aboutComponent != nullptr)
                aboutComponent->showAboutWindow();
            return true;
        case checkForUpdatesCommand:
            // The stored declined version is not passed here, unlike in the automatic check, and
            // true marks the check as the user's own.
            checkForUpdates ({}, true);
            return true;
        default:
            return false;
    }
}
} // namespace Corvane::Common
