/*
 * Connects file choosers with the export, import, backup and restore code. A choose method builds
 * a chooser that starts at the last used place and hands it to `launch` with a callback; the
 * callback stores the new place and starts the work. What the work depends on, such as the library
 * and the selected ids, is fetched in the callback, so it reflects the state when the user answers
 * and not when the chooser opened. Imports go through the undo manager, and the other commands do
 * not.
 */
#include "common/Exchange/ExchangeCommands.h"

#include "common/Application/ApplicationContext.h"
#include "common/Backup/BackupRestoreComponent.h"
#include "common/Exchange/ExchangeFile.h"
#include "common/Exchange/ExchangeFileChooser.h"
#include "common/Exchange/ExchangePrompts.h"
#include "common/Exchange/ImportAction.h"
#include "common/Exchange/ItemExporter.h"
#include "common/Librarian/LibrarianBusyBracket.h"
#include "common/Librarian/ScopedDeviceBusy.h"

#include "API/Client/Client.h"

namespace Corvane::Common
{
// Without prompts from the caller the standard ones are made, so `prompts` can be used later
// without a null check.
ExchangeCommands::ExchangeCommands (ApplicationContext& applicationContext,
                                    std::unique_ptr<ExchangePrompts> exchangePrompts)
    : context (applicationContext),
      prompts (exchangePrompts != nullptr ? std::move (exchangePrompts)
                                          : std::make_unique<ExchangePrompts> (applicationContext))
{
}

ExchangeCommands::~ExchangeCommands() = default;

std::shared_ptr<SoundLibraryBase> ExchangeCommands::getLibrary() const
{
    // Null without a client, so callers check the result. The shared pointer they hold keeps the
    // library alive until their work is done.
    return context.getClient() != nullptr ? context.getClient()->shareSoundLibrary() : nullptr;
}

juce::String ExchangeCommands::getStartPath (const char* key) const
{
    // Without a remembered place the chooser starts in the documents folder.
    auto* settings = const_cast<ApplicationContext&> (context).getSettings();
    return settings != nullptr ? settings->getValue (key) : juce::String();
}

void ExchangeCommands::remember (const char* key, const juce::String& path)
{
    if (auto* settings = context.getSettings())
        settings->setValue (key, path);
}

void ExchangeCommands::launch (std::unique_ptr<ExchangeFileChooser> chooser,
                               std::function<void (const juce::Array<juce::File>&)> done)
{
    // Kept in a member so that the chooser outlives this call. Storing a new one destroys the
    // chooser before it.
    fileChooser = std::move (chooser);
    // The callbacks passed in hold a plain `this`. The weak reference is checked before they run,
    // so an answer that comes after this object is gone is dropped.
    fileChooser->launch ([safeThis = juce::WeakReference<ExchangeCommands> (this), done] (const juce::Array<juce::File>& files)
                         {
                             if (safeThis != nullptr)
                                 done (files);
                         });
}

void ExchangeCommands::chooseExportFolder (IdsSource selectedIds)
{
    const ScopedDeviceBusy busy (context.getClient(), true, ScopedDeviceBusy::transferringDataText, true);
    const LibrarianBusyBracket bracket (context);
    launch (std::make_unique<ExchangeFileChooser> ("Choose Folder for Export", getStartPath ("LastUsedExportFolder"), "*",
                                                   juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories),
            [this, selectedIds] (const juce::Array<juce::File>& files)
            {
                const auto folder = files.getFirst().getFullPathName();
                remember ("LastUsedExportFolder", folder);

                // The folder is remembered even when there is no library to export from.
                if (auto library = getLibrary())
                {
                    ItemExporter exporter (context, *library, *prompts);
                    exporter.setDefaultPerformanceUuid (defaultPerformanceUuid);
                    // The ids are asked for only now, so `selectedIds` must still be callable
                    // after this method has returned.
                    exporter.exportItems (selectedIds(), folder);
                }
            });
}

void ExchangeCommands::chooseBundleFile (bool allUserSounds, std::function<std::vector<std::int64_t>()> selectedIds,
                                         bool includeMasterControlType)
{
    const ScopedDeviceBusy busy (context.getClient(), true, ScopedDeviceBusy::transferringDataText, true);
    const LibrarianBusyBracket bracket (context);
    // Used for the pattern and as the chooser's extension. An empty one shows every file, as
    // \"*.\" followed by nothing would not be a useful pattern.
    const auto extension = context.getBundleExtension();
    launch (std::make_unique<ExchangeFileChooser> ("Save Bundle File", getStartPath ("LastUsedBundleFileName"),
                                                   extension.isEmpty() ? juce::String ("*") : "*." + extension,
                                                   juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                                       | juce::FileBrowserComponent::warnAboutOverwriting,
                                                   extension),
            [this, allUserSounds, selectedIds, includeMasterControlType] (const juce::Array<juce::File>& files)
            {
                // The corrected path is both remembered and written to, so the next chooser starts
                // from the name really used.
                const auto path = ExchangeFile::makeValidFilePath (files.getFirst().getFullPathName());
                remember ("LastUsedBundleFileName", path);
                auto library = getLibrary();

                if (library == nullptr)
                    return;

                std::vector<std::int64_t> ids;

                // With all user sounds the selection is not asked for, so `selectedIds` may be
                // empty in that case.
                if (allUserSounds)
                    ItemExporter::getAllUserSoundIds (*library, includeMasterControlType, ids);
                else
                    ids = selectedIds();

                ItemExporter exporter (context, *library, *prompts);
                exporter.setDefaultPerformanceUuid (defaultPerformanceUuid);
                // All user sounds leave out write-protected performances of user set lists too.
                exporter.exportChosenBundle (ids, path, allUserSounds);
            });
}

void ExchangeCommands::chooseImportFiles()
{
    const LibrarianBusyBracket bracket (context);
    launch (std::make_unique<ExchangeFileChooser> ("Select File(s) For Import", getStartPath ("LastUsedImportFileName"),
                                                   ItemImporter::getImportPattern (context),
                                                   juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                                                       | juce::FileBrowserComponent::canSelectMultipleItems),
            [this] (const juce::Array<juce::File>& files)
            {
                // The chosen files become one call, and so one step in the undo history, however
                // many there are.
                juce::StringArray paths;

                for (const auto& file : files)
                    paths.add (file.getFullPathName());

                // Of several files, the first stands for the place to start from next time.
                remember ("LastUsedImportFileName", paths[0]);
                importFiles (paths);
            });
}

bool ExchangeCommands::importFiles (const juce::StringArray& paths)
{
    auto library = getLibrary();
    auto* undoManager = context.getLibrarianUndoManager();

    // Checked before `prepare`, so that no file is looked at when the import could not be carried
    // out.
    if (library == nullptr || undoManager == nullptr)
        return false;

    ItemImporter importer (context, *library, *prompts);
    ItemImporter::Entries entries;

    // `prepare` fills the entries from the paths; when it returns false, no transaction is begun
    // and the undo history stays as it is.
    if (! importer.prepare (paths, entries))
        return false;

    const auto name = ItemImporter::getActionName (paths.size());
    // Starts a new transaction so that one undo takes back this import alone, not the action
    // before it as well.
    undoManager->beginNewTransaction (name);
    // The undo manager owns the action and may keep it long after this call. That is why the
    // action gets prompts of its own, a share in the library and the moved entries, and nothing
    // that points to the local importer. The result is that of performing the action.
    return undoManager->perform (new ImportAction (context, name, std::make_unique<ExchangePrompts> (context), library,
                                                   std::move (entries), storageCheck, closeSetListWindow),
                                 name);
}

void ExchangeCommands::chooseBackupFile (BackupRestoreComponent& page, std::function<void()> onOpened)
{
    const auto extension = context.getBackupExtension();
    // The same remembered place serves backup and restore, so choosing a file to restore starts at
    // the backup saved last.
    launch (std::make_unique<ExchangeFileChooser> ("Save Backup File", getStartPath ("LastUsedBackupFile"), "*." + extension,
                                                   juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                                       | juce::FileBrowserComponent::warnAboutOverwriting,
                                                   extension),
            [this, safePage = juce::Component::SafePointer<BackupRestoreComponent> (&page),
             onOpened] (const juce::Array<juce::File>& files)
            {
                const auto path = ExchangeFile::makeValidFilePath (files.getFirst().getFullPathName());
                remember ("LastUsedBackupFile", path);

                // The order matters: the page is tested before it is used, and `onOpened` runs
                // only when the page accepted the file. An empty `onOpened` is allowed.
                if (safePage != nullptr && safePage->loadRestoreFileInfo (0, path) && onOpened)
                    onOpened();
            });
}

void ExchangeCommands::chooseRestoreFile (BackupRestoreComponent& page, std::function<void()> onOpened)
{
    launch (std::make_unique<ExchangeFileChooser> ("Select File To Restore", getStartPath ("LastUsedBackupFile"),
                                                   "*." + context.getBackupExtension(),
                                                   juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles),
            [this, safePage = juce::Component::SafePointer<BackupRestoreComponent> (&page),
             onOpened] (const juce::Array<juce::File>& files)
            {
                const auto file = files.getFirst();

                // JUCE's `getFirst` gives a default file for an empty array, and its path is
                // empty, so no choice ends here just as a folder does. The return comes before
                // `remember`, so the last good place is kept.
                if (file.getFullPathName().isEmpty() || file.isDirectory())
                {
                    prompts->showAlert (juce::MessageBoxIconType::WarningIcon, "Restore Error", "Unable to read file");
                    return;
                }

                remember ("LastUsedBackupFile", file.getFullPathName());

                // The path is remembered even when the page then turns the file down, so the next
                // chooser opens at the same place.
                if (safePage != nullptr && safePage->loadRestoreFileInfo (1, file.getFullPathName()) && onOpened)
                    onOpened();
            });
}
} // namespace Corvane::Common
