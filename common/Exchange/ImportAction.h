#pragma once

#include "common/Application/UndoRedoThreadAction.h"
#include "common/Exchange/ItemImporter.h"

#include <memory>

namespace Corvane::Common
{
/** The undoable import of exchange files: perform and redo import the entries, undo puts back
    the overwritten items and deletes the added ones, each on the action's own thread. After a
    perform that imported anything, "Import Successful" lists what was imported, updated and left. */
class ImportAction : public UndoRedoThreadAction
{
public:
    /** Called with a row id the undo deletes, so that an open set-list window of it closes. */
    using SetListCloser = std::function<void (std::int64_t rowId)>;

    /** An action named name importing entries through library (not null), which it holds for
        its whole life; hasSpace checks the instrument's room before the import (none: not checked). */
    ImportAction (ApplicationContext& context, const juce::String& name, std::unique_ptr<ExchangePrompts> prompts,
                  std::shared_ptr<SoundLibraryBase> library, ItemImporter::Entries entries, ItemImporter::StorageCheck hasSpace,
                  SetListCloser closeSetList);
    /** Ends the thread before the entries go. */
    ~ImportAction() override;

    ImportAction (const ImportAction&) = delete;
    ImportAction& operator= (const ImportAction&) = delete;

    /** The report of the last perform; empty after an undo. */
    juce::String getReport() const;
    /** The entries with their marks and imported UUIDs. */
    const ItemImporter::Entries& getEntries() const noexcept { return entries; }

protected:
    bool doPerform() override;
    bool doUndo() override;
    void runFinished() override;

private:
    class RunPrompts;

    std::unique_ptr<ExchangePrompts> prompts;
    std::shared_ptr<SoundLibraryBase> library;
    std::unique_ptr<RunPrompts> runPrompts;
    ItemImporter importer;
    ItemImporter::Entries entries;
    ItemImporter::StorageCheck hasSpace;
    SetListCloser closeSetList;
    mutable std::mutex reportMutex;
    juce::String report;
};
} // namespace Corvane::Common
