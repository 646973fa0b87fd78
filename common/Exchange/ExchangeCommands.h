#pragma once

#include "Library/SoundLibraryBase.h"
#include "common/Exchange/ExchangePrompts.h"
#include "common/Exchange/ItemImporter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace Corvane::Common
{
class ApplicationContext;
class BackupRestoreComponent;
class ExchangeFileChooser;

/** The work of the librarian list's file commands: the file choosers of "Import...",
    "Export...", the two bundle exports, "Backup..." and "Restore...", and what each does with
    the chosen files. The list owns one and calls it from its commands; the chooser of the running
    command lives here until the next one. Message thread only. */
class ExchangeCommands
{
public:
    /** The row ids a command works on, asked when its chooser completes. */
    using IdsSource = std::function<SoundLibraryBase::RowIdSet()>;

    /** Commands of context; prompts answer their questions (none: the toolkit's windows). */
    explicit ExchangeCommands (ApplicationContext& context, std::unique_ptr<ExchangePrompts> prompts = nullptr);
    /** Drops a running chooser. */
    ~ExchangeCommands();

    /** "Export...": asks for a folder, then writes each selected item into its own file. */
    void chooseExportFolder (IdsSource selectedIds);
    /** "Export Bundle..." (allUserSounds false: the selected ids, in list order) and "Export Bundle of
        All User Sounds..." (true); includeMasterControlType adds master lanes to the latter. */
    void chooseBundleFile (bool allUserSounds, std::function<std::vector<std::int64_t>()> selectedIds,
                           bool includeMasterControlType);
    /** "Import...": asks for any number of files, then `importFiles`. */
    void chooseImportFiles();
    /** Reads and checks paths and performs the import as one undoable step of the librarian's
        undo manager; false when nothing was started. */
    bool importFiles (const juce::StringArray& paths);
    /** "Backup...": asks where to write the backup, then opens page for it; onOpened follows. */
    void chooseBackupFile (BackupRestoreComponent& page, std::function<void()> onOpened);
    /** "Restore...": asks for a backup file, then opens page for it; onOpened follows. */
    void chooseRestoreFile (BackupRestoreComponent& page, std::function<void()> onOpened);

    /** Checks the instrument's room before an import (none: not checked); the list gives its
        storage-space check here. */
    ItemImporter::StorageCheck storageCheck;
    /** Closes an open set-list window of a row an undone import deletes. */
    std::function<void (std::int64_t)> closeSetListWindow;
    /** The UUID of the instrument's initial performance, for set lists with empty slots. */
    Uuid defaultPerformanceUuid;

private:
    std::shared_ptr<SoundLibraryBase> getLibrary() const;
    juce::String getStartPath (const char* key) const;
    void remember (const char* key, const juce::String& path);
    void launch (std::unique_ptr<ExchangeFileChooser> chooser, std::function<void (const juce::Array<juce::File>&)> done);

    ApplicationContext& context;
    std::unique_ptr<ExchangePrompts> prompts;
    std::unique_ptr<ExchangeFileChooser> fileChooser;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ExchangeCommands)
};
} // namespace Corvane::Common
