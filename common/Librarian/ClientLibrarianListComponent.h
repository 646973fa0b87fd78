#pragma once

#include "common/Librarian/LibrarianListComponent.h"

namespace Corvane::Common
{
class BackupRestoreComponent;

/** The librarian list of a connected instrument: the list's commands plus "Backup..." and
    "Restore...", which choose a file and open the backup and restore page for it. */
class ClientLibrarianListComponent : public LibrarianListComponent
{
public:
    /** The list of `context` whose backup and restore commands act on `backupRestorePage` (none:
        they do nothing). */
    ClientLibrarianListComponent (ApplicationContext& context, SetListWindowManager& windowManager,
                                  BackupRestoreComponent* backupRestorePage, const juce::String& typePrefix);

    /** The list's commands followed by "Backup..." and "Restore...". */
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    /** The list's command table with the rows of "Backup..." and "Restore...". */
    void getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    /** Runs a command of the table; false for others. */
    bool perform (const InvocationInfo& info) override;

    /** "Backup...": asks where to write the backup and opens the page for it. */
    void chooseBackupFile();
    /** "Restore...": asks for a backup file and opens the page for it. */
    void chooseRestoreFile();

private:
    void pageOpened();

    juce::Component::SafePointer<BackupRestoreComponent> backupRestorePage;

    JUCE_DECLARE_NON_COPYABLE (ClientLibrarianListComponent)
};
} // namespace Corvane::Common
