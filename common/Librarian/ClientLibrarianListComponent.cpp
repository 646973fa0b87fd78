#include "common/Librarian/ClientLibrarianListComponent.h"

#include "common/Application/ApplicationContext.h"
#include "common/Backup/BackupRestoreComponent.h"
#include "common/Exchange/ExchangeCommands.h"

namespace Corvane::Common
{
ClientLibrarianListComponent::ClientLibrarianListComponent (ApplicationContext& owningContext, SetListWindowManager& windowManager,
                                                            BackupRestoreComponent* page, const juce::String& typePrefix)
    : LibrarianListComponent (owningContext, windowManager, typePrefix, "Select On Synth"), backupRestorePage (page)
{
    // The base registered its own table while this class's commands were not yet there.
    if (auto* commands = context.getCommandManager())
        commands->registerAllCommandsForTarget (this);
}

void ClientLibrarianListComponent::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    LibrarianListComponent::getAllCommands (commands);
    commands.add (backupCommand, restoreCommand);
}

void ClientLibrarianListComponent::getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result)
{
    switch (commandID)
    {
        case backupCommand:
            result.setInfo ("Backup...", "Backup the system", "General", 0);
            result.setActive (isIdleAndConnected());
            break;
        case restoreCommand:
            result.setInfo ("Restore...", "Restore from a saved backup", "General", 0);
            result.setActive (isIdleAndConnected());
            break;
        default:
            LibrarianListComponent::getCommandInfo (commandID, result);
            break;
    }
}

bool ClientLibrarianListComponent::perform (const InvocationInfo& info)
{
    switch (info.commandID)
    {
        case backupCommand:
            chooseBackupFile();
            return true;
        case restoreCommand:
            chooseRestoreFile();
            return true;
        default:
            return LibrarianListComponent::perform (info);
    }
}

void ClientLibrarianListComponent::chooseBackupFile()
{
    if (backupRestorePage != nullptr)
        getExchangeCommands().chooseBackupFile (*backupRestorePage, [safeThis = juce::Component::SafePointer (this)]
                                                {
                                                    if (safeThis != nullptr)
                                                        safeThis->pageOpened();
                                                });
}

void ClientLibrarianListComponent::chooseRestoreFile()
{
    if (backupRestorePage != nullptr)
        getExchangeCommands().chooseRestoreFile (*backupRestorePage, [safeThis = juce::Component::SafePointer (this)]
                                                 {
                                                     if (safeThis != nullptr)
                                                         safeThis->pageOpened();
                                                 });
}

void ClientLibrarianListComponent::pageOpened()
{
    if (backupRestorePage != nullptr)
        backupRestorePage->setVisible (true);

    resized();
}
} // namespace Corvane::Common
