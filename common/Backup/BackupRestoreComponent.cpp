#include "common/Backup/BackupRestoreComponent.h"

#include "common/Application/ApplicationContext.h"
#include "common/Backup/BackupThread.h"
#include "common/Backup/ClientBackupDevice.h"
#include "common/Backup/RestoreThread.h"
#include "common/Exchange/ExchangeFile.h"
#include "common/SetList/SetListWindowManager.h"

namespace Corvane::Common
{
namespace
{
constexpr juce::uint32 pageColour = 0xff1c1c1c;
constexpr juce::uint32 paletteGrey = 0xffb3b3b3;
} // namespace

BackupRestoreComponent::BackupRestoreComponent (ApplicationContext& applicationContext,
                                                SetListWindowManager& windowManager, Delegate& pageDelegate,
                                                int categories, std::unique_ptr<BackupDevice> backupDevice)
    : context (applicationContext), setListWindowManager (windowManager), delegate (pageDelegate),
      numCategories (categories),
      device (backupDevice != nullptr ? std::move (backupDevice)
                                      : std::make_unique<ClientBackupDevice> (applicationContext.getClient()))
{
    setName ("BackupRestore");
    titleLabel.setFont (juce::Font (28.0f));

    for (auto* label : std::initializer_list<juce::Label*> { &titleLabel, &deviceLabel, &versionLabel, &dateLabel,
                                                             &warningLabel, &messageLabel, &notesLabel })
        label->setJustificationType (juce::Justification::centred);

    for (auto* visible : std::initializer_list<juce::Component*> { &titleLabel, &deviceLabel, &messageLabel,
                                                                   &startButton, &cancelButton })
        addAndMakeVisible (visible);

    for (auto* hidden : std::initializer_list<juce::Component*> {
             &versionLabel, &dateLabel, &warningLabel, &includeToggle, &progressBar, &notesLabel, &notesEditor })
        addChildComponent (hidden);

    progressBar.setName ("Progress Bar");

    for (int i = 0; i < numCategories + 3; ++i)
    {
        itemToggles.push_back (std::make_unique<juce::ToggleButton>());
        addChildComponent (*itemToggles.back());
    }

    notesEditor.setMultiLine (true);
    notesEditor.setInputRestrictions (2048);
    const juce::Colour grey (paletteGrey);
    notesEditor.setColour (juce::TextEditor::outlineColourId, grey.darker (0.5f));
    notesEditor.setColour (juce::TextEditor::focusedOutlineColourId, grey.brighter (0.5f));

    startButton.addListener (this);
    cancelButton.addListener (this);
    backupThread = std::make_unique<BackupThread> (*device, *this);
    restoreThread = std::make_unique<RestoreThread> (*device, *this);
}

BackupRestoreComponent::~BackupRestoreComponent()
{
    backupThread.reset();
    restoreThread.reset();

    if (busyHeld)
        context.setBusy (false);
}

juce::String BackupRestoreComponent::getCategoryName (int) const
{
    return {};
}

bool BackupRestoreComponent::getCategoryTypes (int, juce::Array<int>&) const
{
    return false;
}

juce::String BackupRestoreComponent::getItemName (int index) const
{
    if (index == numCategories)
        return "Global Settings";
    if (index == numCategories + 1)
        return "Calibration Data";
    if (index == numCategories + 2)
        return "User Sample Bank";
    return getCategoryName (index);
}

BackupRestoreThreadBase& BackupRestoreComponent::getThread (int threadMode)
{
    return threadMode == 0 ? static_cast<BackupRestoreThreadBase&> (*backupThread) : *restoreThread;
}

juce::String BackupRestoreComponent::getFileName() const
{
    return ExchangeFile::getFileNamePart (file);
}

void BackupRestoreComponent::setBusy (bool busy)
{
    busyHeld = busy;
    context.setBusy (busy);

    if (auto* commands = context.getCommandManager())
        commands->commandStatusChanged();
}

void BackupRestoreComponent::connectionLost()
{
    if (busyHeld)
        setBusy (false);
}

bool BackupRestoreComponent::loadRestoreFileInfo (int newMode, const juce::String& path)
{
    file = path;
    mode = newMode;
    titleLabel.setText (mode == 1 ? "Restore" : "Backup", juce::dontSendNotification);
    setProgress (0.0);
    notesEditor.setReadOnly (mode == 1);
    notesEditor.setText ({}, false);
    cancelButton.setButtonText ("Cancel");
    juce::String prefix;

    if (mode == 1)
    {
        ExchangeFile::HeaderInfo header;

        if (! ExchangeFile::readExtendedFileInfo (path.toStdString(), context.getProductName().toStdString(),
                                                  { ExchangeFile::backupType }, numCategories + 3, numCategories + 4,
                                                  header))
        {
            context.showAlertAsync (juce::MessageBoxIconType::WarningIcon, "Restore Failed",
                                    "Failed to read backup file '" + getFileName() + "'");
            return false;
        }

        delegate.backupRestoreOpened();
        setBusy (true);
        versionLabel.setText ("Backup created on version: " + juce::String (header.productVersion),
                              juce::dontSendNotification);
        dateLabel.setText ("Backup created on date: " + header.creationTime, juce::dontSendNotification);
        notesEditor.setText (juce::String::fromUTF8 (header.notes.c_str()), false);

        for (int i = 0; i < numCategories + 3; ++i)
        {
            itemToggles[static_cast<std::size_t> (i)]->setButtonText (getItemName (i));
            itemToggles[static_cast<std::size_t> (i)]->setToggleState (true, juce::dontSendNotification);
        }

        itemToggles[static_cast<std::size_t> (numCategories + 1)]->setToggleState (false, juce::dontSendNotification);
        const auto samplesEntry = static_cast<std::size_t> (numCategories + 3);

        if (header.payloadItemCounts.size() <= samplesEntry || header.payloadItemCounts[samplesEntry] <= 0)
        {
            auto& samples = *itemToggles[static_cast<std::size_t> (numCategories + 2)];
            samples.setButtonText ("Clear User Sample Bank (no samples in this backup file)");
            samples.setToggleState (false, juce::dontSendNotification);
        }

        notesLabel.setText ("Notes Saved With Backup", juce::dontSendNotification);
        prefix = "To connected device: ";
    }
    else
    {
        delegate.backupRestoreOpened();
        setBusy (true);
        notesLabel.setText ("Notes To Save With Backup", juce::dontSendNotification);
        prefix = "From connected device: ";
        auto* settings = context.getSettings();
        includeToggle.setToggleState (settings == nullptr ||
                                          settings->getBoolValue ("IncludeUserSamplesInBackup", true),
                                      juce::dontSendNotification);
    }

    deviceLabel.setText (prefix + context.getCurrentServiceName(), juce::dontSendNotification);
    setState (ready, true);
    return true;
}

void BackupRestoreComponent::setState (int newState, bool force)
{
    if (newState == state.load() && ! force)
        return;

    juce::MessageManager::callAsync (
        [safeThis = juce::WeakReference<BackupRestoreComponent> (this), newState]
        {
            if (safeThis != nullptr)
                safeThis->updateState (newState);
        });
}

BackupRestoreThreadBase::Job BackupRestoreComponent::makeJob()
{
    BackupRestoreThreadBase::Job job;
    job.file = file;

    for (int i = 0; i < numCategories; ++i)
    {
        juce::Array<int> types;
        getCategoryTypes (i, types);
        job.categories.push_back ({ getItemName (i), std::vector<std::int32_t> (types.begin(), types.end()) });
    }

    for (const auto& toggle : itemToggles)
        job.selected.push_back (toggle->getToggleState());

    job.includeUserSamples = includeToggle.getToggleState();
    job.notes = notesEditor.getText().toStdString();
    job.productName = context.getProductName().toStdString();
    job.productVersion = context.getInstrumentVersion().toStdString();
    return job;
}

void BackupRestoreComponent::updateState (int newState)
{
    state = newState;
    const auto done = [this] { cancelButton.setButtonText ("Done"); };

    if (mode == 0)
    {
        switch (newState)
        {
            case ready:
            {
                messageLabel.setText ("Press Start to begin backup to '" + getFileName() + "'",
                                      juce::dontSendNotification);
                const auto version = context.getInstrumentVersion();

                if (version.isNotEmpty())
                    versionLabel.setText ("Current Version: " + version, juce::dontSendNotification);
                break;
            }
            case backingUp:
                if (auto* settings = context.getSettings())
                    settings->setValue ("IncludeUserSamplesInBackup", includeToggle.getToggleState());
                messageLabel.setText ("Preparing Backup", juce::dontSendNotification);
                setListWindowManager.closeAllWindows();
                backupThread->prepare (makeJob());
                backupThread->startThread();
                break;
            case canceledState:
                messageLabel.setText ("Backup canceled", juce::dontSendNotification);
                done();
                break;
            case failedState:
                messageLabel.setText ("Backup failed", juce::dontSendNotification);
                done();
                break;
            case succeededState:
                messageLabel.setText ("Backup successfully written to '" + getFileName() + "'",
                                      juce::dontSendNotification);
                done();
                break;
            default:
                break;
        }
    }
    else
    {
        const bool modified = deviceModified.load();

        switch (newState)
        {
            case ready:
                messageLabel.setText ("Press Start to restore selected items", juce::dontSendNotification);
                break;
            case restoring:
                messageLabel.setText ("Preparing Restore", juce::dontSendNotification);
                setListWindowManager.closeAllWindows();
                // A restore writes over the rows the librarian's actions made or put back: their
                // undo would delete or overwrite what the restore brings, so it ends here.
                if (auto* undoManager = context.getLibrarianUndoManager())
                    undoManager->clearUndoHistory();
                restoreThread->prepare (makeJob());
                restoreThread->startThread();
                break;
            case canceledState:
                messageLabel.setText (juce::String ("Restore canceled") +
                                          (modified ? ". Data on device may be incomplete." : ""),
                                      juce::dontSendNotification);
                done();
                break;
            case failedState:
                messageLabel.setText (juce::String ("Restore failed. ") +
                                          (modified ? "Data on device may be incomplete." : "Unable to start restore."),
                                      juce::dontSendNotification);
                done();
                break;
            case succeededState:
                messageLabel.setText ("Restored successfully from '" + getFileName() + "'", juce::dontSendNotification);
                done();
                break;
            default:
                break;
        }
    }

    updateVisibility();
    resized();
    repaint();
}

void BackupRestoreComponent::updateVisibility()
{
    const int current = state.load();
    const bool isReady = current == ready;
    startButton.setVisible (isReady);
    progressBar.setVisible (! isReady);

    if (mode == 0)
    {
        for (auto* c :
             std::initializer_list<juce::Component*> { &versionLabel, &notesLabel, &notesEditor, &includeToggle })
            c->setVisible (true);
        for (auto* c : std::initializer_list<juce::Component*> { &dateLabel, &warningLabel })
            c->setVisible (false);
        for (auto& toggle : itemToggles)
            toggle->setVisible (false);
        notesEditor.setReadOnly (! isReady);
        includeToggle.setEnabled (isReady);
    }
    else
    {
        // The file's version, date and notes stay up when the restore ends: they say what was restored.
        includeToggle.setVisible (false);
        for (auto* c : std::initializer_list<juce::Component*> { &versionLabel, &dateLabel, &notesLabel, &notesEditor })
            c->setVisible (true);
        warningLabel.setVisible (isReady);
        for (auto& toggle : itemToggles)
        {
            toggle->setVisible (true);
            toggle->setEnabled (current != restoring);
        }
    }
}

void BackupRestoreComponent::setProgress (double value)
{
    value = juce::jlimit (0.0, 1.0, value);

    if (value != progressBar.getProgress())
        progressBar.setProgress (value);
}

void BackupRestoreComponent::setStatusTextAsync (const juce::String& text)
{
    juce::MessageManager::callAsync (
        [safeThis = juce::WeakReference<BackupRestoreComponent> (this), text]
        {
            if (safeThis != nullptr)
                safeThis->messageLabel.setText (text, juce::dontSendNotification);
        });
}

void BackupRestoreComponent::showErrorAlert (const juce::String& title, const juce::String& message)
{
    auto* applicationContext = &context;
    juce::MessageManager::callAsync (
        [applicationContext, title, message]
        { applicationContext->showAlertAsync (juce::MessageBoxIconType::WarningIcon, title, message); });
}

void BackupRestoreComponent::buttonClicked (juce::Button* button)
{
    if (button == &startButton)
    {
        if (mode == 1)
        {
            const bool anySelected = std::any_of (itemToggles.begin(), itemToggles.end(),
                                                  [] (const auto& t) { return t->getToggleState(); });

            if (anySelected)
                setState (restoring, false);
        }
        else
        {
            setState (backingUp, false);
        }

        return;
    }

    if (button != &cancelButton)
        return;

    switch (state.load())
    {
        case backingUp:
            backupThread->cancelRequested = true;
            break;
        case restoring:
            cancelButton.setButtonText ("Canceling...");
            restoreThread->cancelRequested = true;
            break;
        default:
            delegate.backupRestoreClosed();
            setBusy (false);
            break;
    }
}

void BackupRestoreComponent::resized()
{
    auto area = getLocalBounds();
    const int current = state.load();
    const bool isReady = current == ready;
    const int width = getWidth();
    const auto take = [&area] (int height)
    { return area.removeFromTop (std::min (height, std::max (area.getHeight(), 0))); };
    const auto centred = [width] (juce::Rectangle<int> row, int rowWidth)
    { return row.withX ((width - rowWidth) / 2).withWidth (rowWidth); };

    take (static_cast<int> (getHeight() * (mode == 1 ? 0.05 : 0.20)));
    titleLabel.setBounds (take (30));
    take (16);
    deviceLabel.setBounds (take (15));
    take (4);
    versionLabel.setBounds (take (15));

    if (mode == 1)
    {
        take (4);
        dateLabel.setBounds (take (15));
    }

    take (16);
    notesLabel.setBounds (centred (take (15), 500));
    take (4);
    const auto notesRow = take (49);
    notesEditor.setBounds (mode == 1 ? notesRow.withX ((width - 480) / 2 + 5).withWidth (470)
                                     : centred (notesRow, 500));

    if (mode == 1)
    {
        take (16);
        for (auto& toggle : itemToggles)
            toggle->setBounds (take (22).withX ((width - 500) / 2 + 150).withWidth (500));
    }
    else
    {
        take (4);
        const auto row = take (22);
        includeToggle.setBounds (row.withX (notesEditor.getX()).withRight (notesEditor.getRight()));
    }

    take (16);
    messageLabel.setBounds (take (15));

    if (! isReady)
    {
        take (4);
        const auto row = take (15);
        progressBar.setBounds (centred (row, 500).withSizeKeepingCentre (500, std::min (8, row.getHeight())));
    }
    else if (mode == 1)
    {
        take (16);
        warningLabel.setBounds (take (15));
    }

    take (16);
    const auto buttons = take (20);
    const int centre = width / 2;

    if (isReady)
    {
        startButton.setBounds (centre - 54 - 100, buttons.getY(), 100, buttons.getHeight());
        cancelButton.setBounds (centre + 54, buttons.getY(), 100, buttons.getHeight());
    }
    else
    {
        cancelButton.setBounds (centre - 50, buttons.getY(), 100, buttons.getHeight());
    }
}

void BackupRestoreComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (pageColour));
    g.setColour (juce::Colour (paletteGrey));
    g.drawHorizontalLine (0, 0.0f, static_cast<float> (getWidth() - 1));
}
} // namespace Corvane::Common
