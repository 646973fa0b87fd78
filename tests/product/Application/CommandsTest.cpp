// The application's commands and menus: the enabled rules, zoom, the Device, Window, Edit and
// Help menus, undo routing and the reset of the instrument's global settings.
#include "EditorApplicationFixture.h"

#include "InstrumentProcess.h"
#include "PointerLock.h"
#include "TemporaryFolder.h"

#include "API/Client/RemoteObject.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>

namespace CorvaneEditorTest
{
namespace
{
using Corvane::Common::ApplicationBase;
using Corvane::Common::ClientEditorLibrarianBase;
namespace Ids = juce::StandardApplicationCommandIDs;

// A plain copy of what the tests check in a menu entry, so that a whole menu can be compared with
// one EXPECT_EQ. The tests fill it by position, as in { 299, "No connected devices", true, false
// }, so the order of the fields must not change.
struct MenuItem
{
    int id;
    juce::String text;
    bool enabled;
    bool ticked;

    bool operator== (const MenuItem& other) const
    {
        return id == other.id && text == other.text && enabled == other.enabled && ticked == other.ticked;
    }
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MenuItem; without it a failed comparison prints raw bytes. The two flags print as 0 or 1.
std::ostream& operator<< (std::ostream& stream, const MenuItem& item)
{
    return stream << "{" << item.id << ", \"" << item.text << "\", " << item.enabled << ", " << item.ticked << "}";
}

// A rule reads as id 0.
std::vector<MenuItem> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<MenuItem> items;
    // The iterator does not descend into submenus by default, and next() has to be called before
    // the first getItem().
    juce::PopupMenu::MenuItemIterator iterator (menu);

    while (iterator.next())
    {
        const auto& item = iterator.getItem();
        // The text of a rule is blanked but its flags are kept, so a rule compares equal to { 0,
        // {}, true, false }.
        items.push_back ({ item.isSeparator ? 0 : item.itemID, item.isSeparator ? juce::String() : item.text, item.isEnabled, item.isTicked });
    }

    return items;
}

std::vector<int> idsOf (const juce::PopupMenu& menu)
{
    std::vector<int> ids;
    for (const auto& item : itemsOf (menu))
        ids.push_back (item.id);
    return ids;
}

// Keeps the order given, so a test can pass an unsorted list and see the application sort it.
juce::Array<ClientEditorLibrarianBase::Device> devicesOf (std::initializer_list<ClientEditorLibrarianBase::Device> devices)
{
    juce::Array<ClientEditorLibrarianBase::Device> list;
    for (const auto& device : devices)
        list.add (device);
    return list;
}

// A librarian operation that takes no time.
struct Rename : juce::UndoableAction
{
    // The undo manager keeps an action in its history only if perform() returns true.
    bool perform() override { return true; }
    // Returning false here would make the undo manager clear its history, and there would be
    // nothing to redo.
    bool undo() override { return true; }
};

class CommandsTest : public EditorApplicationTest
{
protected:
    // Asks the application afresh on each call, so names and flags follow the current state. The
    // info starts without flags, so a command for which none is set reads as enabled.
    juce::ApplicationCommandInfo infoOf (int id)
    {
        juce::ApplicationCommandInfo info (id);
        application->getCommandInfo (id, info);
        return info;
    }

    bool isEnabled (int id) { return (infoOf (id).flags & juce::ApplicationCommandInfo::isDisabled) == 0; }

    // Gathers the states in a map so that one comparison covers the whole table and a failure
    // prints all of it. The map sorts by id, so the order of the ids passed does not matter.
    std::map<int, bool> statesOf (std::initializer_list<int> ids)
    {
        std::map<int, bool> states;
        for (const int id : ids)
            states[id] = isEnabled (id);
        return states;
    }

    // The menu is built for this call and is not updated later: ask again after each change of
    // state.
    juce::PopupMenu menu (const char* name) { return application->getMenuForIndex (application->getMenuBarNames().indexOf (name), name); }
};

TEST_F (CommandsTest, TheCommandListAndTheMenuBar)
{
    juce::Array<juce::CommandID> commands;
    application->getAllCommands (commands);
    // The arrays are compared element by element, so this fixes the order of the commands as well
    // as their number.
    juce::Array<juce::CommandID> expected { Ids::quit, 23, 24, 25, 27, 28, 11, Ids::undo, Ids::redo, 20, 22, 30, 31 };
    for (int id = 40; id <= 50; ++id)
        expected.add (id);
    expected.add (1);
    EXPECT_EQ (commands, expected);
    EXPECT_EQ (application->getMenuBarNames(), (juce::StringArray { "File", "Edit", "View", "Device", "Window", "Help" }));

    const auto preferences = infoOf (11);
    EXPECT_EQ (preferences.shortName, "Preferences...");
    EXPECT_EQ (preferences.categoryName, "General");
    ASSERT_EQ (preferences.defaultKeypresses.size(), 1);
    EXPECT_EQ (preferences.defaultKeypresses[0], juce::KeyPress (',', juce::ModifierKeys::commandModifier, 0));
    EXPECT_EQ (infoOf (Ids::redo).defaultKeypresses.size(), 2);
    EXPECT_EQ (infoOf (24).shortName, "About sonavex Editor Librarian");
    EXPECT_EQ (infoOf (45).shortName, "Zoom 100%");
    EXPECT_EQ (infoOf (1).description, "Resets all global Utility settings to defaults");
    // An id that is not in the command list is reported as not handled.
    EXPECT_FALSE (application->perform (juce::ApplicationCommandTarget::InvocationInfo (999)));
}

TEST_F (CommandsTest, EnabledStatesWhenDisconnectedConnectedAndSwitching)
{
    // The same ids are asked in all three states, so the tables below differ only by what the
    // state changes.
    const std::initializer_list<int> ids { 1, 11, 20, 22, 23, 24, 25, 27, 28, 30, 31, Ids::undo, Ids::redo };

    // Not connected.
    EXPECT_EQ (statesOf (ids), (std::map<int, bool> { { 1, false }, { 11, true }, { 20, true }, { 22, false }, { 23, true },
                                                      { 24, true }, { 25, true }, { 27, false }, { 28, false }, { 30, false },
                                                      { 31, false }, { Ids::undo, false }, { Ids::redo, false } }));

    IdentityInstrument instrument ("SNVX", "2.1.0");
    ASSERT_TRUE (connect (instrument));
    // The name of the transaction is what the undo and redo commands show after the colon.
    context().getLibrarianUndoManager()->beginNewTransaction ("Rename");
    // The undo manager takes ownership of the action and deletes it.
    context().getLibrarianUndoManager()->perform (new Rename());

    // Connected, on the LIBRARIAN page: the librarian's history is the one undone.
    ASSERT_FALSE (application->isEditorModeActive());
    // Connecting turns on 1, 30 and 31, and the action just performed turns on undo. Redo stays
    // off until something has been undone.
    EXPECT_EQ (statesOf (ids), (std::map<int, bool> { { 1, true }, { 11, true }, { 20, true }, { 22, false }, { 23, true },
                                                      { 24, true }, { 25, true }, { 27, false }, { 28, false }, { 30, true },
                                                      { 31, true }, { Ids::undo, true }, { Ids::redo, false } }));
    EXPECT_EQ (infoOf (Ids::undo).shortName, "Librarian Undo: Rename");
    EXPECT_EQ (infoOf (Ids::redo).shortName, "Librarian Redo");
    // With false the command runs within the call, so the next line already sees the action on the
    // redo side.
    EXPECT_TRUE (context().getCommandManager()->invokeDirectly (Ids::undo, false));
    EXPECT_EQ (infoOf (Ids::redo).shortName, "Librarian Redo: Rename");
    EXPECT_TRUE (isEnabled (Ids::redo));

    // Switching: everything that checks the flag, and the Device menu's items.
    application->updateDevices (devicesOf ({ { "Zubi sonavex", "127.0.0.1" } }), 0);
    context().setSwitching (true);
    // The instrument is still connected here, so the flag alone turns off 1, 11, 30 and 31. Redo
    // was enabled a moment ago and shows the same; undo has nothing left to take back in any case.
    EXPECT_EQ (statesOf (ids), (std::map<int, bool> { { 1, false }, { 11, false }, { 20, true }, { 22, false }, { 23, true },
                                                      { 24, true }, { 25, true }, { 27, false }, { 28, false }, { 30, false },
                                                      { 31, false }, { Ids::undo, false }, { Ids::redo, false } }));
    // The device reported above gives this loop an entry to check.
    for (const auto& item : itemsOf (menu ("Device")))
        EXPECT_FALSE (item.enabled) << item;
    context().setSwitching (false);
    disconnect();
}

TEST_F (CommandsTest, ZoomStepsStoreTheScaleAndTickTheirItem)
{
    // The sizes are literal because they are not plain rounding of 1400 x 983: at 60% the exact
    // product is 840 x 589.8 and the content is 839 x 589, while at 70% it is 980 x 688.
    const std::pair<int, juce::Rectangle<int>> steps[] = {
        { 40, { 700, 491 } },  { 41, { 839, 589 } },   { 42, { 980, 688 } },   { 43, { 1119, 786 } },
        { 44, { 1260, 884 } }, { 45, { 1400, 983 } },  { 46, { 1540, 1081 } }, { 47, { 1679, 1179 } },
        { 48, { 1819, 1277 } }, { 49, { 1960, 1376 } }, { 50, { 2100, 1474 } },
    };

    for (const auto& [id, size] : steps)
    {
        // The ids run in steps of ten percent: 40 gives 50, 45 gives 100 and 50 gives 150.
        const int percent = 10 * id - 350;
        SCOPED_TRACE (percent);
        ASSERT_TRUE (context().getCommandManager()->invokeDirectly (id, false));
        EXPECT_EQ (context().getSettings()->getIntValue ("MainWindowScale"), percent);
        EXPECT_EQ (application->getMainWindow()->getContent()->getWidth(), size.getWidth());
        EXPECT_EQ (application->getMainWindow()->getContent()->getHeight(), size.getHeight());

        // Collects every ticked entry instead of testing just one, so a tick left over from the
        // previous step fails the comparison.
        std::vector<int> ticked;
        for (const auto& item : itemsOf (menu ("View")))
            if (item.ticked)
                ticked.push_back (item.id);
        EXPECT_EQ (ticked, std::vector<int> { id });
    }

    EXPECT_EQ (idsOf (menu ("View")), (std::vector<int> { 30, 31, 0, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50 }));
}

TEST_F (CommandsTest, TheDeviceMenuListsTheInstrumentsSortedAndTicksTheConnectedOne)
{
    // With no device the menu holds one placeholder. Its id, 299, lies just below 300, where the
    // device entries start.
    EXPECT_EQ (itemsOf (menu ("Device")), (std::vector<MenuItem> { { 299, "No connected devices", true, false } }));

    IdentityInstrument instrument ("SNVX", "2.1.0");
    ASSERT_TRUE (connect (instrument, "Zubi sonavex #2"));
    // The list is passed unsorted on purpose. Ids follow the sorted position, so "Zubi sonavex #2"
    // comes first here but gets 301, and the tick has to move with it.
    application->updateDevices (devicesOf ({ { "Zubi sonavex #2", "127.0.0.1" }, { "Zubi sonavex", "127.0.0.2" } }), 0);
    EXPECT_EQ (itemsOf (menu ("Device")), (std::vector<MenuItem> { { 300, "Zubi sonavex", true, false },
                                                                   { 301, "Zubi sonavex #2", true, true } }));
    disconnect();
}

TEST_F (CommandsTest, TheFileEditWindowAndHelpMenusShowWhatTheirTargetsProvide)
{
    // The librarian's and the set-list editor's commands have no target yet: their places stay empty.
    EXPECT_EQ (idsOf (menu ("File")), (std::vector<int> { 27, 28, 0, 1, 0, Ids::quit }));
    EXPECT_EQ (idsOf (menu ("Edit")), (std::vector<int> { Ids::undo, Ids::redo, 0, 11 }));
    // No set-list window: the main window, one rule, and the command to close them all (disabled).
    EXPECT_EQ (itemsOf (menu ("Window")), (std::vector<MenuItem> { { 20, "Main Window", true, false }, { 0, {}, true, false },
                                                                   { 22, "Close All Set List Windows", false, false } }));

    juce::StringArray opened;
    // Records the address instead of starting a browser; returning true reports it as opened.
    context().setBrowserOpener ([&opened] (const juce::String& address)
                                {
                                    opened.add (address);
                                    return true;
                                });
    // The manual is there without an instrument and without settings, at the maker's address.
    EXPECT_EQ (itemsOf (menu ("Help")), (std::vector<MenuItem> { { 24, "About sonavex Editor Librarian", true, false },
                                                                 { 25, "Check For Updates...", true, false },
                                                                 { 23, "Open Online Manual", true, false } }));
    EXPECT_TRUE (context().getCommandManager()->invokeDirectly (23, false));
    EXPECT_EQ (opened, juce::StringArray { juce::String (ClientEditorLibrarianBase::defaultManualBaseAddress)
                                           + "sonavex_Editor_Librarian/sonavex_Editor_Librarian_E.pdf" });
    EXPECT_TRUE (opened[0].startsWith ("https://"));

    // The settings may name another base; only http: and https: addresses are opened.
    const struct
    {
        // The fixed path is appended directly, which is why the http: and https: bases end with a
        // slash.
        const char* base;
        // Null means that nothing may be opened for this base.
        const char* opened;
    } bases[] = {
        { "https://support.zubi.invalid/manuals/", "https://support.zubi.invalid/manuals/sonavex_Editor_Librarian/sonavex_Editor_Librarian_E.pdf" },
        { "http://intranet.invalid/", "http://intranet.invalid/sonavex_Editor_Librarian/sonavex_Editor_Librarian_E.pdf" },
        { "file:///etc/", nullptr },
        { "javascript:alert(1)//", nullptr },
    };

    for (const auto& base : bases)
    {
        // Each case starts from an empty list, so an address left from the previous one cannot
        // hide a refusal.
        opened.clear();
        context().getSettings()->setValue (ClientEditorLibrarianBase::manualBaseAddressKey, base.base);
        EXPECT_EQ (idsOf (menu ("Help")), (std::vector<int> { 24, 25, 23 })) << base.base;
        // The command counts as handled even when the address is refused; only the recorded list
        // tells the two apart.
        EXPECT_TRUE (context().getCommandManager()->invokeDirectly (23, false));
        EXPECT_EQ (opened, base.opened != nullptr ? juce::StringArray { base.opened } : juce::StringArray()) << base.base;
    }
}

//==============================================================================
// Against the instrument program, which announces itself by DNS-SD: these take the daemon's turn.
class CommandsDaemonTest : public CommandsTest
{
protected:
    // The application has to exist before the port can be set, and the port is known only once the
    // instrument process has started. The last wait ends when the synth runs, so the tests can use
    // its objects straight away.
    void SetUp() override
    {
        // Its windows and dialogs would take the clicks of widget tests on the same display.
        pointer = std::make_unique<CorvaneEditorTest::PointerLock>();
        EditorApplicationTest::SetUp();
        instrument = CorvaneTest::InstrumentProcess::startOnFreePort (data.path().string(), port);
        ASSERT_NE (instrument, nullptr);
        application->setPort (port);
        ASSERT_TRUE (application->connectToDevice ("127.0.0.1", "Zubi sonavex"));
        ASSERT_TRUE (runMessageLoopUntil ([this] { return ! application->isWaitingForSynth(); }));
    }

    // The editor is taken down first, while its instrument still runs. The null check is needed
    // because GoogleTest calls TearDown even when an assertion in SetUp failed before the process
    // started.
    void TearDown() override
    {
        EditorApplicationTest::TearDown();
        if (instrument != nullptr)
        {
            instrument->signal (SIGTERM);
            instrument->waitForExit (CorvaneTest::eventDeadline);
        }
    }

    // Answers the question box: OK or Cancel.
    void answerQuestion (const juce::String& button)
    {
        // The box is opened from the message loop, so it may not exist yet when the command has
        // returned. A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE (runMessageLoopUntil ([] { return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent()) != nullptr; }));
        auto* box = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
        EXPECT_EQ (box->getName(), "Reset Global Utility Settings");
        juce::TextButton* chosen = nullptr;
        for (auto* child : box->getChildren())
            if (auto* textButton = dynamic_cast<juce::TextButton*> (child); textButton != nullptr && textButton->getButtonText() == button)
                chosen = textButton;
        ASSERT_NE (chosen, nullptr) << button;
        // triggerClick() only posts the click, so the box is still open here and closes while the
        // loop below runs.
        chosen->triggerClick();
        ASSERT_TRUE (runMessageLoopUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
    }

    juce::File preferencesFile() const { return juce::File (data.path().string()).getChildFile ("Internal/Corvane.preferences"); }
    juce::MemoryBlock storedPreferences() const
    {
        // The block stays empty if the file cannot be read.
        juce::MemoryBlock bytes;
        preferencesFile().loadFileAsData (bytes);
        return bytes;
    }

    // Members are destroyed in reverse order: the process object goes before the folder its data
    // lies in, and the pointer lock is released last.
    std::unique_ptr<CorvaneEditorTest::PointerLock> pointer;
    CorvaneTest::TemporaryFolder data;
    std::unique_ptr<CorvaneTest::InstrumentProcess> instrument;
    int port = 0;
};

TEST_F (CommandsDaemonTest, ResetGlobalUtilitySettingsLoadsTheDefaultsOnOkAndNothingOnCancel)
{
    auto tune = client().getObject ("|System Preferences|Master Tune");
    ASSERT_NE (tune, nullptr);
    const auto defaultTune = tune->getValue().toInt64();
    // The file clock has the file system's resolution; JUCE's file times count whole seconds.
    const auto sent = std::filesystem::file_time_type::clock::now();
    tune->setValue (Corvane::Value::makeInt (static_cast<std::int32_t> (defaultTune + 25)), Corvane::ChangeType::userAction);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return tune->getValue().toInt64() == defaultTune + 25; }));
    // The instrument stores a change a second after it: let that happen first, however late.
    ASSERT_TRUE (runMessageLoopUntil ([&] {
        // The overload with an error code does not throw while the file does not exist yet.
        std::error_code error;
        const auto written = std::filesystem::last_write_time (preferencesFile().getFullPathName().toStdString(), error);
        // The 900 ms leave a margin below the delay of one second. A file written 300 ms after the
        // change, for instance, is an earlier store and does not end the wait.
        return ! error && written >= sent + std::chrono::milliseconds (900);
    }));
    const auto changed = storedPreferences();

    ASSERT_TRUE (isEnabled (1));
    EXPECT_TRUE (context().getCommandManager()->invokeDirectly (1, false));
    answerQuestion ("Cancel");
    // Longer than the store delay of one second, so a change made in spite of Cancel would have
    // reached the file by now.
    runMessageLoopFor (1500);
    EXPECT_EQ (tune->getValue().toInt64(), defaultTune + 25);
    EXPECT_EQ (storedPreferences(), changed);

    const auto before = juce::Time::getCurrentTime();
    EXPECT_TRUE (context().getCommandManager()->invokeDirectly (1, false));
    answerQuestion ("OK");
    EXPECT_TRUE (runMessageLoopUntil ([&] { return tune->getValue().toInt64() == defaultTune; }));
    // A file written at 5.4 s reads as 5.0 s, which may lie before a start at 5.2 s; the 1000 ms
    // allow for that.
    EXPECT_GE (preferencesFile().getLastModificationTime().toMilliseconds(), before.toMilliseconds() - 1000);
    EXPECT_NE (storedPreferences(), changed) << "the defaults are stored at once";
}
} // namespace
} // namespace CorvaneEditorTest
