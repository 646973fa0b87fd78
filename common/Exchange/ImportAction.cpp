/*
 * Runs an import and its undo as an undoable action on a worker thread and shows the result in a
 * window once the run is over. The importer works on entries handed over at construction and talks
 * to the user through a wrapper that holds back its warnings during the run. The report text
 * passes from the worker to the message thread, so it is read and written under a mutex.
 */
#include "common/Exchange/ImportAction.h"

#include "common/Exchange/ExchangePrompts.h"

namespace Corvane::Common
{
namespace
{
/** "Import Successful": the report in a read-only text block; deletes itself when dismissed. */
class ResultWindow : public juce::AlertWindow
{
public:
    explicit ResultWindow (const juce::String& report)
        : juce::AlertWindow ("Import Successful", {}, juce::MessageBoxIconType::InfoIcon)
    {
        text.setMultiLine (true, true);
        text.setReadOnly (true);
        text.setSize (600, 250);
        text.setText (report, false);
        addCustomComponent (&text);
        addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey));
    }

private:
    juce::TextEditor text;
};
} // namespace

/** The action's prompts, whose alerts from the action's own thread wait for the run's end. */
class ImportAction::RunPrompts : public ExchangePrompts
{
public:
    RunPrompts (ApplicationContext& context, ExchangePrompts& target, ImportAction& owner)
        : ExchangePrompts (context), prompts (target), action (owner)
    {
    }

    std::int32_t askOverwriteOrMakeUnique (const juce::String& title, const juce::String& message, bool& applyToAll,
                                           bool allowMakeUnique) override
    {
        return prompts.askOverwriteOrMakeUnique (title, message, applyToAll, allowMakeUnique);
    }

    int askYesNoCancel (const juce::String& title, const juce::String& message) override
    {
        return prompts.askYesNoCancel (title, message);
    }

    void showAlert (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message) override
    {
        // A warning from the action's own thread is kept for later; other icons, and calls from
        // other threads, go straight to the wrapped prompts. The importer reports its failures
        // with the warning icon and so takes the first path during a run.
        if (action.isOwnThread() && icon == juce::MessageBoxIconType::WarningIcon)
            action.warnAfterRun (title, message);
        else
            prompts.showAlert (icon, title, message);
    }

private:
    ExchangePrompts& prompts;
    ImportAction& action;
};

// The initialisers build on each other: runPrompts refers to *prompts, and importer to *library
// and *runPrompts. Members are built in the order of their declaration, so the class must keep
// those three declared before importer.
ImportAction::ImportAction (ApplicationContext& applicationContext, const juce::String& name,
                            std::unique_ptr<ExchangePrompts> exchangePrompts, std::shared_ptr<SoundLibraryBase> soundLibrary,
                            ItemImporter::Entries importEntries, ItemImporter::StorageCheck storageCheck,
                            SetListCloser setListCloser)
    : UndoRedoThreadAction (applicationContext, name), prompts (std::move (exchangePrompts)),
      library (std::move (soundLibrary)), runPrompts (std::make_unique<RunPrompts> (applicationContext, *prompts, *this)),
      importer (applicationContext, *library, *runPrompts), entries (std::move (importEntries)),
      hasSpace (std::move (storageCheck)), closeSetList (std::move (setListCloser))
{
    transfersData = true;
}

ImportAction::~ImportAction()
{
    // Waits without a time limit. It has to happen here, because the members that the thread uses
    // are destroyed before the base class destructor runs.
    stopThread (-1);
}

juce::String ImportAction::getReport() const
{
    const std::scoped_lock lock (reportMutex);
    return report;
}

bool ImportAction::doPerform()
{
    // The import writes to a local string, so the mutex is held just for the copy and getReport
    // does not wait for a whole import.
    juce::String text;
    const bool ok = importer.runImport (entries, text, hasSpace);
    const std::scoped_lock lock (reportMutex);
    report = text;
    return ok;
}

bool ImportAction::doUndo()
{
    {
        // Emptied before anything can fail, so that runFinished finds no text after an undo and
        // opens no success window.
        const std::scoped_lock lock (reportMutex);
        report.clear();
    }

    // A row changed since the import is not the import's to delete or put back: the whole undo
    // is refused, so no row is left half undone, and no redo can import over that change.
    if (const auto changed = importer.findRowChangedSinceImport (entries); changed.isNotEmpty())
    {
        refuseRunAndEndHistory ("Undo " + getName(), "\"" + changed + "\" has changed since the import, in this or another editor. The import "
                                "is not undone, so that nothing of that change is lost. The librarian's undo history has been cleared.");
        return false;
    }

    return importer.runUndoImport (entries, closeSetList);
}

void ImportAction::runFinished()
{
    const auto text = getReport();

    if (text.isEmpty())
        return;

    auto* window = new ResultWindow (text);
    // The last argument makes JUCE delete the window on dismissal, which is why nothing keeps the
    // pointer.
    window->enterModalState (true, nullptr, true);
}
} // namespace Corvane::Common
