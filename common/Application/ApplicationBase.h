#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Corvane::Common
{
class ApplicationContext;
class MainWindow;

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

    /** Checks the message library's version and takes ownership of context. */
    explicit ApplicationBase (std::unique_ptr<ApplicationContext> context);
    ~ApplicationBase() override;

    /** The running application, or null. */
    static ApplicationBase* getRunningInstance();

    /** Initialises the context, the commands and the menu model, then creates the windows. */
    void initialise (const juce::String& commandLine) override;
    /** Ends the menu model's watch, deletes the context and the windows, the process-wide objects
        and the message library's state. */
    void shutdown() override;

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

    /** The context. */
    ApplicationContext* getContext() const noexcept { return context.get(); }
    /** The main window; null before the windows exist. */
    MainWindow* getMainWindow() const noexcept { return mainWindow.get(); }
    /** The main menu model. */
    MainMenuModel* getMainMenuModel() const noexcept { return mainMenuModel.get(); }

    /** None. */
    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    /** Quit. */
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    /** The quit command's text and key. */
    void getCommandInfo (juce::CommandID commandId, juce::ApplicationCommandInfo& result) override;
    /** Quit asks the application to quit. */
    bool perform (const InvocationInfo& info) override;

protected:
    /** The last step of shutdown: deletes the process-wide objects and the message library's state. */
    virtual void releaseProcessWideState();

    /** The owner of the main window. */
    std::unique_ptr<MainWindow> mainWindow;

private:
    std::unique_ptr<ApplicationContext> context;
    std::unique_ptr<MainMenuModel> mainMenuModel;
};
} // namespace Corvane::Common
