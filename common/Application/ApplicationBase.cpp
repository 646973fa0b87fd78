#include "common/Application/ApplicationBase.h"

#include "common/Application/ApplicationContext.h"
#include "common/Application/MainWindow.h"

#include "Thread/DeletedAtShutdown.h"

#include <google/protobuf/stubs/common.h>

namespace Corvane::Common
{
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
    GOOGLE_PROTOBUF_VERIFY_VERSION;
}

ApplicationBase::~ApplicationBase()
{
    mainMenuModel.reset();
    mainWindow.reset();
    context.reset();
}

ApplicationBase* ApplicationBase::getRunningInstance()
{
    return dynamic_cast<ApplicationBase*> (juce::JUCEApplicationBase::getInstance());
}

void ApplicationBase::initialise (const juce::String&)
{
    context->initialise (getApplicationName(), getApplicationVersion());

    if (auto* commandManager = context->getCommandManager())
    {
        commandManager->registerAllCommandsForTarget (this);
        commandManager->getKeyMappings()->resetToDefaultMappings();
    }

    mainMenuModel = std::make_unique<MainMenuModel>();
    mainMenuModel->setApplicationCommandManagerToWatch (context->getCommandManager());
    beforeCreateWindows();
    createWindows();
}

void ApplicationBase::shutdown()
{
    if (mainMenuModel != nullptr)
        mainMenuModel->setApplicationCommandManagerToWatch (nullptr);

    // The windows hold the context's settings: they go first.
    destroyWindows();
    context.reset();
    releaseProcessWideState();
}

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
    mainWindow.reset();
    mainWindow = std::make_unique<MainWindow> (*context, getApplicationName(), createMainContent(), mainMenuModel.get());
}

void ApplicationBase::destroyWindows()
{
    mainWindow.reset();
}

void ApplicationBase::menuItemSelected (int, int)
{
}

juce::ApplicationCommandTarget* ApplicationBase::getNextCommandTarget()
{
    return nullptr;
}

void ApplicationBase::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    commands.add (juce::StandardApplicationCommandIDs::quit);
}

void ApplicationBase::getCommandInfo (juce::CommandID commandId, juce::ApplicationCommandInfo& result)
{
    if (commandId == juce::StandardApplicationCommandIDs::quit)
    {
        result.setInfo ("Quit", "Quits the application", "Application", 0);
        result.addDefaultKeypress ('q', juce::ModifierKeys::commandModifier);
    }
}

bool ApplicationBase::perform (const InvocationInfo& info)
{
    if (info.commandID == juce::StandardApplicationCommandIDs::quit)
    {
        systemRequestedQuit();
        return true;
    }

    return false;
}
} // namespace Corvane::Common
