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

ImportAction::ImportAction (ApplicationContext& applicationContext, const juce::String& name,
                            std::unique_ptr<ExchangePrompts> exchangePrompts, SoundLibraryBase& library,
                            ItemImporter::Entries importEntries, ItemImporter::StorageCheck storageCheck,
                            SetListCloser setListCloser)
    : UndoRedoThreadAction (applicationContext, name), prompts (std::move (exchangePrompts)),
      importer (applicationContext, library, *prompts), entries (std::move (importEntries)),
      hasSpace (std::move (storageCheck)), closeSetList (std::move (setListCloser))
{
    transfersData = true;
}

ImportAction::~ImportAction()
{
    stopThread (-1);
}

juce::String ImportAction::getReport() const
{
    const std::scoped_lock lock (reportMutex);
    return report;
}

bool ImportAction::doPerform()
{
    juce::String text;
    const bool ok = importer.runImport (entries, text, hasSpace);
    const std::scoped_lock lock (reportMutex);
    report = text;
    return ok;
}

bool ImportAction::doUndo()
{
    {
        const std::scoped_lock lock (reportMutex);
        report.clear();
    }

    return importer.runUndoImport (entries, closeSetList);
}

void ImportAction::runFinished()
{
    const auto text = getReport();

    if (text.isEmpty())
        return;

    auto* window = new ResultWindow (text);
    window->enterModalState (true, nullptr, true);
}
} // namespace Corvane::Common
