#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Corvane::Platform
{
class SingleInstanceLock;
}

namespace Corvane::Common
{
class AboutComponent;
class ApplicationContext;
class CommandKeyGuard;
class MainWindow;
class VersionChecker;

/** Root of the editor program: owns the context, the main window and the main menu model,
    creates the windows at start and takes everything down in order at the end. */
class ApplicationBase : public juce::JUCEApplication
{
public:
    /** The menu bar: forwards to the running application. */
    class MainMenuModel : public juce::MenuBarModel
    {
    public:
        /** The running application's menu names. */
        juce::StringArray getMenuBarNames() override;
        /** The running application's menu of an index. */
        juce::PopupMenu getMenuForIndex (int index, const juce::String& name) override;
        /** Hands the chosen item to the running application. */
        void menuItemSelected (int itemId, int menuIndex) override;
    };

    /** Ids of the application's own commands (JUCE's standard ids besides). */
    enum CommandIds
    {
        resetGlobalSettingsCommand = 1,
        preferencesCommand = 11,
        mainWindowCommand = 20,
        closeAllSetListWindowsCommand = 22,
        onlineManualCommand = 23,
        aboutCommand = 24,
        checkForUpdatesCommand = 25,
        savePerformanceCommand = 27,
        saveAsNewPerformanceCommand = 28,
        showLibrarianCommand = 30,
        showEditorCommand = 31,
        firstZoomCommand = 40,
        lastZoomCommand = 50
    };

    /** Checks the message library's version and takes ownership of context. */
    explicit ApplicationBase (std::unique_ptr<ApplicationContext> context);
    ~ApplicationBase() override;

    /** The running application, or null. */
    static ApplicationBase* getRunningInstance();

    /** Initialises the context, the commands and the menu model, creates the windows and starts
        the automatic version check when "EnableAutomaticVersionCheck" is on. */
    void initialise (const juce::String& commandLine) override;
    /** Ends the menu model's watch, stops the version check (3000 ms at most), deletes the context
        and the windows, the process-wide objects and the message library's state. */
    void shutdown() override;

    /** JUCE's own check stays off: its lock is one file for the whole machine, and on Linux it
        cannot reach the running instance. `initialiseApp` takes a lock of the user's own instead
        when `onlyOneInstancePerUser`. */
    bool moreThanOneInstanceAllowed() final;
    /** Whether a user runs one instance at a time; false here. */
    virtual bool onlyOneInstancePerUser();
    /** Without a display to open, says so naming it and ends with status 1. With one instance
        per user: when another runs, tells it of this start (it comes to the
        front), says so on the standard error and ends this start; otherwise JUCE's start (also,
        after saying so, when the lock cannot be taken at all). */
    bool initialiseApp() override;
    /** Another start of this user's: the main window comes to the front. */
    void anotherInstanceStarted (const juce::String& commandLine) override;

    /** Nothing. */
    virtual void beforeCreateWindows();
    /** The main window around `createMainContent`. */
    virtual void createWindows();
    /** Deletes the main window. */
    virtual void destroyWindows();
    /** The content of the main window. */
    virtual std::unique_ptr<juce::Component> createMainContent() = 0;
    /** The menu names. */
    virtual juce::StringArray getMenuBarNames() = 0;
    /** The menu of an index. */
    virtual juce::PopupMenu getMenuForIndex (int index, const juce::String& name) = 0;
    /** A chosen menu item; nothing here. */
    virtual void menuItemSelected (int itemId, int menuIndex);
    /** A newer version was found; nothing here. */
    virtual void newVersionAvailable (const juce::String& version, const juce::String& downloadAddress);
    /** Whether the application checks for new versions; true. */
    virtual bool usesVersionCheck();
    /** The address of the online manual; empty here. */
    virtual juce::String getOnlineManualUrl();

    /** The "Help" menu: About, Check For Updates (with the version check) and the online manual
        (when it has an address). */
    juce::PopupMenu getHelpMenu();
    /** Starts a version check unless one runs; the declined version is never offered. */
    void checkForUpdates (const juce::String& versionToSkip, bool userInitiated);
    /** Opens the online manual in the default browser when it has an address. */
    void openOnlineManual();
    /** The version checker of the last check, or null. */
    VersionChecker* getVersionChecker() const noexcept { return versionChecker.get(); }
    /** The About box, or null before the windows exist. */
    AboutComponent* getAboutComponent() const noexcept { return aboutComponent.get(); }

    /** The context. */
    ApplicationContext* getContext() const noexcept { return context.get(); }
    /** The main window; null before the windows exist. */
    MainWindow* getMainWindow() const noexcept { return mainWindow.get(); }
    /** The main menu model. */
    MainMenuModel* getMainMenuModel() const noexcept { return mainMenuModel.get(); }

    /** None. */
    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    /** Quit, the online manual, About and (with the version check) Check For Updates. */
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    /** The texts, keys and states of those commands. */
    void getCommandInfo (juce::CommandID commandId, juce::ApplicationCommandInfo& result) override;
    /** Quit asks the application to quit; the others as named. */
    bool perform (const InvocationInfo& info) override;

protected:
    /** The last step of shutdown: deletes the process-wide objects and the message library's state. */
    virtual void releaseProcessWideState();

    /** The owner of the main window. */
    std::unique_ptr<MainWindow> mainWindow;
    /** The About box, made with the windows. */
    std::unique_ptr<AboutComponent> aboutComponent;

private:
    std::unique_ptr<Platform::SingleInstanceLock> instanceLock;
    std::unique_ptr<ApplicationContext> context;
    std::unique_ptr<MainMenuModel> mainMenuModel;
    std::unique_ptr<VersionChecker> versionChecker;
    std::unique_ptr<CommandKeyGuard> commandKeyGuard;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ApplicationBase)
};
} // namespace Corvane::Common
