// A backup of a seeded test instrument and its restore into a fresh one, both through the
// librarian list's commands, JUCE's file chooser and the product's page, driven with xdotool;
// a second client reads what arrived. Over 127.0.0.1.
#include "FindAndClick.h"
#include "InstrumentProcess.h"
#include "PointerLock.h"
#include "SampleBankBuilder.h"
#include "Snapshots.h"
#include "TemporaryFolder.h"
#include "TestInstrumentSession.h"
#include "ThousandSounds.h"

#include "common/Backup/BackupFile.h"
#include "common/Backup/BackupRecordReader.h"
#include "common/Librarian/ClientLibrarianListComponent.h"
#include "common/SetList/SetListWindowManager.h"
#include "product/Backup/SonavexBackupRestoreComponent.h"

#include "API/Client/RemoteFileSystem.h"
#include "Library/SoundLibrary.h"
#include "Storage/MessageFile.h"
#include "Utility/ReservedUuid.h"

#include "Database/SoundList.pb.h"
#include "Storage/FileInfo.pb.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace CorvaneEditorTest
{
namespace
{
namespace fs = std::filesystem;
namespace SD = ZubiProtocolMessage::SoundDatabase;
using Page = Corvane::Common::BackupRestoreComponent;
using List = Corvane::Common::ClientLibrarianListComponent;

// Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty string.
std::string readFile (const fs::path& path)
{
    std::ifstream in (path, std::ios::binary);
    return { std::istreambuf_iterator<char> (in), {} };
}

/** The files of a folder (not below it) by name, with their bytes. */
std::map<std::string, std::string> filesIn (const fs::path& folder)
{
    std::map<std::string, std::string> files;
    // With the error code, a folder that does not exist gives an empty map instead of an
    // exception.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator (folder, error))
        if (entry.is_regular_file())
            files[entry.path().filename().string()] = readFile (entry.path());
    return files;
}

/** Whether the test instrument's product calls hold the popup text followed at once by a
    prevention that steals voices. */
bool heldWithStealing (const fs::path& data, const std::string& popupText)
{
    // A log that cannot be opened yields no lines, and so the answer is false.
    std::ifstream log (data / "ProductServiceCalls.log");
    std::string previous;
    // The previous line is carried along so that the two calls can be checked as neighbours. The
    // first matching popup decides: if another call follows it, the answer is false even when a
    // later pair would fit.
    for (std::string line; std::getline (log, line); previous = line)
        if (previous == "ShowPopupMessage: text: \"" + popupText + "\" time_ms: -1")
            return line == "PreventActivity: prevent: true also_steal_voices: true";
    return false;
}

/** A delegate that shows nothing. */
struct QuietDelegate : Page::Delegate
{
    void backupRestoreOpened() override {}
    void backupRestoreClosed() override {}
};

/** A test instrument on its own data folder, what seed writes there before it starts, and a
    context connected to it with a librarian list and the product's page on the desktop. */
struct Instrument
{
    // Each failed step returns early and leaves context null, which isReady() reports; a test must
    // check that before using page or list.
    explicit Instrument (const std::function<void (const fs::path&)>& seed = nullptr)
    {
        // Seeding has to be finished before the process starts, since both work on the same data
        // folder.
        if (seed)
            seed (data.path());
        // The port chosen is written to port, which later clients use to connect. Without factory
        // content, the sounds a backup counts are those that seed put there.
        process = CorvaneTest::InstrumentProcess::startOnFreePort (CorvaneTest::InstrumentProcess::testInstrumentPath(), data.path().string(), port, { CorvaneTest::InstrumentProcess::noFactoryContent });
        if (process == nullptr)
            return;
        auto client = connectProductClient (port, "Backup");
        if (client == nullptr)
            return;
        context = std::make_unique<TestInstrumentContext> (std::move (client));
        context->initialise ("BackupAgainstTestInstrument", "1.0");
        // Settings saved by an earlier run under the same application name must not influence this
        // one.
        context->getSettings()->clear();
        // Alerts are collected instead of shown, so no alert box can block the message loop;
        // failing checks print them.
        context->setAlertPresenter ([this] (auto, const juce::String& title, const juce::String& message) { alerts.add (title + ": " + message); });
        // The page shows this name as the connected device, which the backup test compares.
        if (auto name = context->getClient()->getObject ("|System Preferences|Server Name"))
            context->setCurrentServiceName (juce::String (std::string (name->getValue().getTextView())));
        windows = std::make_unique<Corvane::Common::SetListWindowManager> (*context, nullptr);
        // The page and the list refer to the context and the windows, and the list also to the
        // page, so they are created in this order.
        page = std::make_unique<Corvane::Sonavex::SonavexBackupRestoreComponent> (*context, *windows, delegate, 7);
        page->setSize (900, 700);
        list = std::make_unique<List> (*context, *windows, page.get(), "WSeq");
        list->setSize (1000, 400);
    }

    ~Instrument()
    {
        // A backup or restore still running uses the page and the connection, so it is allowed to
        // end before they are destroyed. The page exists whenever the context does.
        if (context != nullptr)
            runMessageLoopUntil ([&] { return page->getState() != Page::backingUp && page->getState() != Page::restoring; });
        // Released in reverse order of creation, each object before those it refers to, and the
        // client's context before the process it talks to.
        list.reset();
        page.reset();
        windows.reset();
        context.reset();
        if (process != nullptr)
        {
            // The process is asked to end and given up to a minute, so that it is done with the
            // data folder before that folder is removed.
            process->signal (SIGTERM);
            process->waitForExit (std::chrono::seconds (60));
        }
    }

    // Not a mere query: it also puts the page on the desktop, where the pointer can reach it.
    bool isReady() const { return context != nullptr && showOnDesktop (*page, { 60, 40 }); }
    Corvane::Client& client() const { return *context->getClient(); }
    juce::String message() const { return page->getMessageLabel().getText(); }
    fs::path bankFolder() const { return Corvane::Common::BackupFile::getUserSampleBankPath (data.path().string()); }

    // Declared first and so destroyed last, after the process that works in it.
    CorvaneTest::TemporaryFolder data;
    int port = 0;
    std::unique_ptr<CorvaneTest::InstrumentProcess> process;
    std::unique_ptr<TestInstrumentContext> context;
    std::unique_ptr<Corvane::Common::SetListWindowManager> windows;
    // Declared before the page, which is given a reference to it.
    QuietDelegate delegate;
    std::unique_ptr<Corvane::Sonavex::SonavexBackupRestoreComponent> page;
    std::unique_ptr<List> list;
    juce::StringArray alerts;
};

// Looks at direct children only, and returns null when none has the name.
juce::Component* findChildWithName (juce::Component& parent, const juce::String& name)
{
    for (auto* child : parent.getChildren())
        if (child->getName() == name)
            return child;
    return nullptr;
}

juce::String labelText (juce::Component& parent, const juce::String& name)
{
    for (auto* child : parent.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label->getName() == name)
            return label->getText();
    return "(no label " + name + ")";
}

/** Waits for the open file chooser titled title, clicks into its file name, types path as a user
    would and confirms with Return twice: the first takes the folder, the second the file. */
void typeIntoChooser (const juce::String& title, const juce::String& path)
{
    juce::FileChooserDialogBox* box = nullptr;
    ASSERT_TRUE (runMessageLoopUntil ([&] { return (box = findOpenChooser()) != nullptr && box->isShowing(); })) << title;
    EXPECT_EQ (box->getName(), title);
    // Keys from xdotool go to whichever window has the focus, so the chooser is raised and its
    // field's focus awaited before typing.
    box->toFront (true);
    auto* browser = findChild<juce::FileBrowserComponent> (*box);
    ASSERT_NE (browser, nullptr);
    auto* fileName = findChild<juce::TextEditor> (*browser);
    ASSERT_NE (fileName, nullptr);
    ASSERT_TRUE (clickOn (*fileName));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return fileName->hasKeyboardFocus (false); })) << title;
    // xdotool may drop a key of a long text on a busy display: the field is emptied and typed again.
    for (int attempt = 0; attempt < 3 && fileName->getText() != path; ++attempt)
    {
        // Emptied before each attempt, or a second try would append to what the first left behind.
        fileName->clear();
        ASSERT_TRUE (xdotool ("type --delay 20 " + path));
        runMessageLoopUntil ([&] { return fileName->getText() == path; }, 10000);
    }
    ASSERT_TRUE (runMessageLoopUntil ([&] { return fileName->getText() == path; })) << fileName->getText();
    ASSERT_TRUE (xdotool ("key Return"));
    // After the first Return the field shrinks from the full path to the name, for example to
    // "full.qxbackup". The open chooser is tested first because the field is gone once it has
    // closed.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return findOpenChooser() == nullptr || fileName->getText() == juce::File (path).getFileName(); }));
    ASSERT_TRUE (xdotool ("key Return"));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return findOpenChooser() == nullptr; })) << title;
}

/** Stores a sound of a stored type through the library, with the UUID of number n. */
std::int64_t addSound (Corvane::SoundLibrary& library, const char* typeName, const char* name, int n)
{
    ZubiProtocolMessage::ObjectInfo info;
    info.set_name (name);
    info.set_rating (4);
    // A UUID derived from n lets the test find the same sound again after the restore, through
    // uuidOf(n), whatever row it gets there.
    info.set_uuid (CorvaneTest::ThousandSounds::uuidBytesOf (n));
    std::string image;
    // The sound itself is an empty message, as only its type, name, rating and UUID matter here.
    EXPECT_TRUE (Corvane::writeMessageToBuffer (image, ZubiProtocolMessage::SoundList(), typeName, 0, &info)) << name;
    Corvane::SoundLibraryBase::ImportOptions options;
    Corvane::SoundLibraryBase::ImportResult result;
    EXPECT_TRUE (library.importFromBuffer (image, options, result)) << name;
    EXPECT_EQ (result.importedRecords.size(), 1u) << name;
    // Returns the row id, or 0 if nothing was imported. The checks above are EXPECTs because a
    // function with a return value cannot use ASSERT.
    return result.importedRecords.empty() ? 0 : result.importedRecords.front().rowId;
}

// Must use the same bytes as addSound(), or lookups by number would miss.
Corvane::Uuid uuidOf (int n)
{
    const auto bytes = CorvaneTest::ThousandSounds::uuidBytesOf (n);
    return Corvane::Uuid::fromBytes (bytes.data(), bytes.size());
}

/** Two performances, a program, an effect and a set list; a user sample bank of one
    multisample; a calibration block. Four of the seven categories hold sounds. */
void seedSource (const fs::path& folder)
{
    // This is the test process's own library object, opened directly on the folder while no
    // instrument runs there.
    auto* library = Corvane::SoundLibrary::getInstance();
    ASSERT_TRUE (library->open (folder.string()));
    addSound (*library, "Performance", "Warm Pad", 1);
    addSound (*library, "Performance", "Cold Lead", 2);
    addSound (*library, "Program", "Organ", 3);
    addSound (*library, "Effect", "Hall", 4);
    addSound (*library, "SoundList", "Gig", 5);
    // Closed before the instrument's process opens the same library.
    library->close();

    SampleBankTest::BankBuilder bank;
    bank.owner = "User";
    bank.index = 0;
    bank.name = "My Samples";
    bank.multiSamples = { { "Voice", { {} }, 0 } };
    bank.write ((folder / "Internal/Collections").string(), 300000);
    // The length is given because the text holds a zero byte: 3 characters, the zero and 8 more
    // make 12. Without it the string would end after "cal", and the test could not show that zero
    // bytes survive.
    std::ofstream (folder / "CalibrationData.bin", std::ios::binary) << std::string ("cal\0ibration", 12);
}

/** The type and item count of every payload entry of a backup file. */
std::vector<std::pair<std::string, int>> payloadsOf (const juce::String& file)
{
    // Reads the headers only. A file that cannot be opened or whose headers cannot be read gives
    // an empty list.
    Corvane::Common::BackupRecordReader reader;
    ZubiProtocolMessage::FileInfo info;
    std::vector<std::pair<std::string, int>> payloads;
    if (reader.open (file.toStdString()) && reader.readHeaders (info))
        for (const auto& payload : info.payload_info())
            payloads.emplace_back (payload.type(), payload.num_items());
    return payloads;
}
} // namespace

TEST (BackupRestoreAgainstTestInstrument, ABackupTypedIntoTheChooserRestoresIntoAFreshInstrument)
{
    // Held for the whole test, as its clicks and keys go to the real pointer and focus of the
    // display.
    const PointerLock pointer;
    // Declared before both instruments, so the backup files outlive them.
    CorvaneTest::TemporaryFolder files;
    Instrument source (seedSource);
    ASSERT_TRUE (source.isReady());
    auto& sourceLibrary = *source.client().getSoundLibrary();

    // Global settings a user changed: a system preference and the active set list with its slot.
    SD::Record gig;
    // The selected set list is stored as a row id, so the record is read first to learn which id
    // "Gig" was given.
    ASSERT_TRUE (sourceLibrary.readRecord (uuidOf (5), gig));
    setValueAndWait (source.client(), "|System Preferences|Velocity Curve", 1);
    setValueAndWait (source.client(), "|sonavex|Set List Slot", 3);
    auto select = source.client().getObject ("|sonavex|Set List Select");
    ASSERT_NE (select, nullptr);
    select->setValue (Corvane::Value::makeInt64 (gig.id()), Corvane::ChangeType::userAction);
    // The backup must find these changes on the instrument, so the test goes on only after this
    // checkpoint.
    ASSERT_TRUE (source.client().checkpoint (30000));

    // "Backup...": the file name typed into JUCE's chooser.
    const auto backup = juce::String ((files.path() / "full.qxbackup").string());
    // The command returns while the chooser is still to appear; typeIntoChooser() waits for it.
    ASSERT_TRUE (source.list->invokeDirectly (List::backupCommand, false));
    typeIntoChooser ("Save Backup File", backup);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return source.message() == "Press Start to begin backup to 'full.qxbackup'"; }))
        << source.message() << source.alerts.joinIntoString ("\n");
    auto& notes = source.page->getNotesEditor();
    ASSERT_TRUE (clickOn (notes));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return notes.hasKeyboardFocus (false); }));
    // The notes are typed so that the restore page can be checked for the same text at the end.
    ASSERT_TRUE (xdotool ("type --delay 40 TourNotes"));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return notes.getText() == "TourNotes"; })) << notes.getText();
    EXPECT_EQ (labelText (*source.page, "title"), "Backup");
    EXPECT_EQ (labelText (*source.page, "ConnectedHost"), "From connected device: " + source.context->getCurrentServiceName());
    // Samples are included by default, so this first backup carries the user bank without a click.
    EXPECT_TRUE (source.page->getIncludeSamplesToggle().getToggleState());
    snapshot (*source.page, "BackupPageAgainstTestInstrument");

    ASSERT_TRUE (clickOn (source.page->getStartButton()));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return source.page->getState() == Page::succeededState; }, 60000))
        << source.message() << source.alerts.joinIntoString ("\n");
    EXPECT_EQ (source.message(), "Backup successfully written to 'full.qxbackup'");
    EXPECT_TRUE (heldWithStealing (source.data.path(), "Backing up"));
    EXPECT_EQ (source.page->getCancelButton().getButtonText(), "Done");
    EXPECT_TRUE (source.alerts.isEmpty()) << source.alerts.joinIntoString ("\n");

    // Kept for two comparisons: the item count in the backup and, at the end, the restored files
    // byte for byte.
    const auto sourceSamples = filesIn (source.bankFolder());
    ASSERT_GE (sourceSamples.size(), 2u);
    // The order counts too, since the lists are compared as vectors. Categories without sounds
    // still get an entry, with 0 items; the sounds follow seedSource(), for example two
    // performances and one set list. The sample bank counts its files, not its multisamples.
    const std::vector<std::pair<std::string, int>> expected {
        { "ExtendedFileInfo", 0 }, { "Performances", 2 }, { "Programs", 1 }, { "Wave Sequence Presets", 0 },
        { "Wave Sequence Lane Presets", 0 }, { "Effect Presets", 1 }, { "Scales", 0 }, { "Set Lists", 1 },
        { "SystemPreferences", 1 }, { "Product", 1 }, { "Calibration", 1 }, { "UserSampleBank", static_cast<int> (sourceSamples.size()) }
    };
    EXPECT_EQ (payloadsOf (backup), expected);

    // The same again without the user sample bank, for the restore page's sample toggle.
    ASSERT_TRUE (clickOn (source.page->getCancelButton()));
    const auto noSamples = juce::String ((files.path() / "nosamples.qxbackup").string());
    // Hands the file straight to the page without the chooser. 0 prepares a backup here, while 1
    // below prepares a restore.
    ASSERT_TRUE (source.page->loadRestoreFileInfo (0, noSamples));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return source.message().endsWith ("'nosamples.qxbackup'"); }));
    ASSERT_TRUE (clickOn (source.page->getIncludeSamplesToggle()));
    ASSERT_FALSE (source.page->getIncludeSamplesToggle().getToggleState());
    ASSERT_TRUE (clickOn (source.page->getStartButton()));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return source.page->getState() == Page::succeededState; }, 60000)) << source.message();
    // Leaving the samples out keeps the entry and sets its count to 0.
    EXPECT_EQ (payloadsOf (noSamples).back(), (std::pair<std::string, int> ("UserSampleBank", 0)));
    ASSERT_TRUE (clickOn (source.page->getCancelButton()));
    // Both instruments place their page at the same spot, so this one has to go before the other
    // is clicked.
    source.page->removeFromDesktop();

    // "Restore..." on a fresh instrument.
    Instrument fresh;
    ASSERT_TRUE (fresh.isReady());
    ASSERT_TRUE (fresh.page->loadRestoreFileInfo (1, noSamples));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return fresh.message() == "Press Start to restore selected items"; }));
    // Without samples in the file, this item would empty the device's bank, so it is named
    // accordingly and starts switched off.
    EXPECT_EQ (fresh.page->getItemToggle (9).getButtonText(), "Clear User Sample Bank (no samples in this backup file)");
    EXPECT_FALSE (fresh.page->getItemToggle (9).getToggleState());
    // Called directly instead of clicked; this only takes the page back before the real restore.
    fresh.page->buttonClicked (&fresh.page->getCancelButton());

    ASSERT_TRUE (fresh.list->invokeDirectly (List::restoreCommand, false));
    typeIntoChooser ("Select File To Restore", backup);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return fresh.message() == "Press Start to restore selected items"; }))
        << fresh.message() << fresh.alerts.joinIntoString ("\n");
    EXPECT_EQ (fresh.page->getItemToggle (8).getButtonText(), "Calibration Data");
    // Calibration is left out unless the user asks for it. It is switched on below so that its
    // arrival can be checked.
    EXPECT_FALSE (fresh.page->getItemToggle (8).getToggleState());
    EXPECT_EQ (fresh.page->getItemToggle (9).getButtonText(), "User Sample Bank");
    EXPECT_TRUE (fresh.page->getItemToggle (9).getToggleState());
    ASSERT_TRUE (clickOn (fresh.page->getItemToggle (8)));
    ASSERT_TRUE (fresh.page->getItemToggle (8).getToggleState());
    snapshot (*fresh.page, "RestorePageAgainstTestInstrument");
    ASSERT_TRUE (clickOn (fresh.page->getStartButton()));
    // Waits for any state from canceledState on, so a canceled run ends the wait at once instead
    // of using up the two minutes; the message then tells which end it was.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return fresh.page->getState() >= Page::canceledState; }, 120000)) << fresh.message();
    EXPECT_EQ (fresh.message(), "Restored successfully from 'full.qxbackup'") << fresh.alerts.joinIntoString ("\n");
    EXPECT_TRUE (heldWithStealing (fresh.data.path(), "Restoring"));
    // The page still says what it restored: the file's version, date and notes.
    for (auto* name : { "Version", "date", "Notes" })
    {
        const auto* label = dynamic_cast<juce::Label*> (findChildWithName (*fresh.page, name));
        // Null both when no child has the name and when the child is not a label.
        ASSERT_NE (label, nullptr) << name;
        EXPECT_TRUE (label->isVisible()) << name;
    }
    EXPECT_TRUE (labelText (*fresh.page, "Version").startsWith ("Backup created on version: ")) << labelText (*fresh.page, "Version");
    // The prefix is 24 characters long, so a greater length proves that a date follows it.
    EXPECT_TRUE (labelText (*fresh.page, "date").startsWith ("Backup created on date: ") && labelText (*fresh.page, "date").length() > 24) << labelText (*fresh.page, "date");
    EXPECT_TRUE (fresh.page->getNotesEditor().isVisible());
    EXPECT_EQ (fresh.page->getNotesEditor().getText(), "TourNotes");
    snapshot (*fresh.page, "RestorePageAfterRestore");

    // A second client reads what arrived.
    auto reader = connectProductClient (fresh.port, "Restore Reader");
    ASSERT_NE (reader, nullptr);
    auto& library = *reader->getSoundLibrary();
    SD::Record record;
    for (const auto& [n, name] : std::vector<std::pair<int, std::string>> { { 1, "Warm Pad" }, { 2, "Cold Lead" }, { 3, "Organ" }, { 4, "Hall" }, { 5, "Gig" } })
    {
        // readRecord() looks up by UUID, which shows that the restore kept the identities and did
        // not create new sounds.
        ASSERT_TRUE (library.readRecord (uuidOf (n), record)) << name;
        EXPECT_EQ (record.info().name(), name);
        EXPECT_EQ (record.info().rating(), 4) << name;
    }
    EXPECT_EQ (reader->getObject ("|System Preferences|Velocity Curve")->getValue(), Corvane::Value::makeInt (1));
    // Read again from this library, because the row id of "Gig" here need not be the one it had on
    // the source.
    ASSERT_TRUE (library.readRecord (uuidOf (5), record));
    EXPECT_EQ (reader->getObject ("|sonavex|Set List Select")->getValue(), Corvane::Value::makeInt64 (record.id()))
        << "the active set list is found by its UUID";
    EXPECT_EQ (reader->getObject ("|sonavex|Set List Slot")->getValue(), Corvane::Value::makeInt (3));
    std::string calibration;
    // The cast to a reference throws if the client's file system is not the remote one, which ends
    // the test as a failure.
    ASSERT_TRUE (dynamic_cast<Corvane::RemoteFileSystem&> (*reader->getFileSystem()).getCalibrationData (calibration));
    EXPECT_EQ (calibration, std::string ("cal\0ibration", 12));
    // Compares names and contents, so a missing, extra or altered file fails.
    EXPECT_EQ (filesIn (fresh.bankFolder()), sourceSamples);
    // The bank's multisample was not stored through addSound(), so it is looked up by its reserved
    // UUID instead of uuidOf().
    const auto multiSample = Corvane::ReservedUuid (Corvane::ReservedUuid::user, Corvane::ReservedUuid::multiSample, 0, 0).toUuid();
    EXPECT_TRUE (library.readRecord (multiSample, record)) << "the bank is installed";

    // Cancel once the first category has been replaced: the page says the device may be incomplete.
    fresh.page->buttonClicked (&fresh.page->getCancelButton());
    ASSERT_TRUE (fresh.page->loadRestoreFileInfo (1, backup));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return fresh.message() == "Press Start to restore selected items"; }));
    ASSERT_TRUE (clickOn (fresh.page->getStartButton()));
    // Performances are the first sound category in the file. Canceling only once this message
    // appears makes sure that the restore has begun to change the device.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return fresh.message().startsWith ("Restoring Performances"); })) << fresh.message();
    ASSERT_TRUE (clickOn (fresh.page->getCancelButton()));
    // The click only asks for the cancel; the page reaches the state later, hence the wait.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return fresh.page->getState() == Page::canceledState; }, 60000)) << fresh.message();
    EXPECT_EQ (fresh.message(), "Restore canceled. Data on device may be incomplete.");
    EXPECT_EQ (fresh.page->getCancelButton().getButtonText(), "Done");
    // A cancel by the user is reported on the page alone, and none of the earlier steps raised an
    // alert either.
    EXPECT_TRUE (fresh.alerts.isEmpty()) << fresh.alerts.joinIntoString ("\n");
}
} // namespace CorvaneEditorTest
