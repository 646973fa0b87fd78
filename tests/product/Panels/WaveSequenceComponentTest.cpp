// The wave sequence editor of layer A bound to the running test instrument: its state after
// construction, the sample and gate rows under real input, the multisample names, the playing
// steps, and a second client reading back what the editor wrote.

#include "../Sequencer/SequencerEditorTestBase.h"
#include "DesktopInput.h"
#include "PointerLock.h"
#include "Snapshots.h"

#include "common/Sequencer/SelectLaneButton.h"
#include "common/Sequencer/SequencerOutlineAddStepButton.h"
#include "product/Panels/WaveSequenceComponent.h"
#include "product/Panels/WaveSequenceGateStepEditComponent.h"
#include "product/Panels/WaveSequenceSampleLaneEditComponent.h"
#include "product/Panels/WaveSequenceSampleSelector.h"
#include "product/Panels/WaveSequenceSampleStepEditComponent.h"
#include "product/Panels/WaveSequenceStepListsComponent.h"

#include "Database/SoundDatabase.h"

namespace CorvaneEditorTest
{
namespace
{
using Corvane::Sonavex::WaveSequenceComponent;
using Corvane::Sonavex::WaveSequenceSampleStepListComponent;
using Corvane::Sonavex::WaveSequenceStepListsComponent;
using SampleSelector = WaveSequenceSampleStepListComponent::SampleStepComponent::SampleSelector;

// Fixture for the tests that run against the live instrument. The instrument, the reader client,
// wave(), owner and manager are inherited. Call makeWaveEditor() before lists(), row() or
// sampleRow(), since these dereference waveEditor without a check.
class WaveSequenceComponentTest : public SequencerEditorTestBase
{
protected:
    // The editor goes before the base class tears down, because its constructor was handed owner,
    // manager and wave(), which belong to the base. A test that built no editor leaves waveEditor
    // null, so only the desktop call needs the check.
    void TearDown() override
    {
        if (waveEditor != nullptr)
            waveEditor->removeFromDesktop();
        waveEditor.reset();
        SequencerEditorTestBase::TearDown();
    }

    WaveSequenceComponent& makeWaveEditor()
    {
        waveEditor = std::make_unique<WaveSequenceComponent> (owner, &dragContainer, &manager, wave(), 0);
        // JUCE lays a component out inside setSize(), so tests can read bounds straight after
        // makeWaveEditor() without running the message loop.
        waveEditor->setSize (1400, 360);
        return *waveEditor;
    }

    WaveSequenceStepListsComponent& lists() { return waveEditor->getWaveSequenceStepLists(); }
    SequencerStepListComponentBase& row (int lane) { return *lists().getRow (lane); }
    // The cast is unchecked and relies on lane 1 being the sample lane; any other row index here
    // would be undefined behaviour.
    WaveSequenceSampleStepListComponent& sampleRow() { return static_cast<WaveSequenceSampleStepListComponent&> (row (1)); }

    /** Lets every lane hold count steps. */
    void setAllStepCounts (int count)
    {
        for (int lane = 0; lane < 6; ++lane)
        {
            setStepCount (lane, count);
            // A fatal assertion inside setStepCount() only leaves that function, so the failure is
            // looked up here to stop the remaining lanes from being set as well.
            if (HasFatalFailure())
                return;
        }
    }

    /** The gate length of a step, read by the second client. */
    double gateLengthOf (int step)
    {
        reader->checkpoint (30000);
        auto object = stepValue (4, step, "Step Value");
        // A step that does not resolve gives -1, below the lengths the tests wait for, so a poll
        // such as gateLengthOf (2) > 10.0 simply goes on until the object is there.
        return object != nullptr ? (double) object->getValue().toFloat() : -1.0;
    }

    /** Whether the command is enabled now. */
    static bool enabled (SequencerStepListComponentBase& r, int command)
    {
        // A fresh ApplicationCommandInfo has no flags set, so the answer depends on
        // getCommandInfo() raising isDisabled. A command the row does not fill in would count as
        // enabled.
        juce::ApplicationCommandInfo result (command);
        r.getCommandInfo (command, result);
        return (result.flags & juce::ApplicationCommandInfo::isDisabled) == 0;
    }

    // JUCE looks for the drag container among the parents of the component being dragged. The
    // editor gets a pointer to this one in every test, but just the routing test makes it the
    // editor's parent, which a real drag and drop needs.
    struct DragContainer : juce::Component, juce::DragAndDropContainer
    {
    } dragContainer;
    // Declared after dragContainer so that it is destroyed first; the editor was given the
    // container's address.
    std::unique_ptr<WaveSequenceComponent> waveEditor;
};
} // namespace

TEST_F (WaveSequenceComponentTest, AfterConstructionTheTimingLaneIsSelectedAtZoomSixteenWithOnlyItsPanelShown)
{
    setAllStepCounts (8);
    auto& e = makeWaveEditor();

    // Lane 0 is the timing lane. Its button is on and its lane panel visible, while the other five
    // lanes are off; no step is selected yet, so all six step panels stay hidden.
    for (int lane = 0; lane < 6; ++lane)
    {
        EXPECT_EQ (row (lane).getLaneIndex(), lane);
        EXPECT_EQ (row (lane).getLaneButton()->getToggleState(), lane == 0) << lane;
        EXPECT_EQ (e.getLaneEditPanel (lane)->isVisible(), lane == 0) << lane;
        EXPECT_FALSE (e.getStepEditPanel (lane)->isVisible()) << lane;
        EXPECT_EQ (row (lane).getNumSelectedSteps(), 0) << lane;
        EXPECT_EQ (&row (lane).getContainer(), &lists());
    }

    EXPECT_TRUE (e.getZoomButton (0)->getToggleState());
    EXPECT_FALSE (e.getZoomButton (1)->getToggleState());
    EXPECT_FALSE (e.getZoomButton (2)->getToggleState());
    // The factor belongs to the first zoom button, the one for sixteen slots. The width below
    // follows from the zoom and not from the step count: with eight steps set, the list still has
    // room for sixteen.
    EXPECT_EQ (lists().getZoomFactor(), 4);
    EXPECT_EQ (lists().getHeight(), 236);
    EXPECT_EQ (lists().getWidth(), 1076); // sixteen slots: 16 x 61 + 15 x 3 + 55
    // Rows lie 39 px apart after a 3 px margin, so lane 4 starts at 4 x 39 + 3 = 159 and, being 34
    // px high, ends at 193.
    EXPECT_EQ (row (4).getBounds(), juce::Rectangle<int> (0, 4 * 39 + 3, 1076, 34));
    EXPECT_EQ (e.getViewport()->getViewedComponent(), &lists());
    // The type names differ between the sample and the gate lane; the paste test further down
    // relies on steps of one lane being refused by the other.
    EXPECT_EQ (row (1).getStepTypeName(), "VeskStep");
    EXPECT_EQ (row (4).getStepTypeName(), "PulseWidthStep");
    EXPECT_EQ (WaveSequenceComponent::getLightAccentColour(), juce::Colour (0xff2a7adb));

    // The master control's selector stands beside "Master" while Use Master is on.
    ASSERT_NE (e.getMasterControlComponent(), nullptr);
    EXPECT_NE (dynamic_cast<Corvane::Common::DatabaseSaveLoadIncDecComponent*> (e.getMasterControlComponent()), nullptr);
}

TEST_F (WaveSequenceComponentTest, TheSampleLanesButtonTogglesWhetherThePitchLaneAffectsTheSampleMap)
{
    auto& e = makeWaveEditor();
    // Casting to a reference makes a wrong panel type throw std::bad_cast here instead of going on
    // with a null pointer.
    auto& panel = dynamic_cast<WaveSequenceComponent::SampleLaneEditComponent&> (*e.getLaneEditPanel (1));
    auto* connection = wave().getSampleLaneModel().getConnection ("Use Pitch Lane For Sample Select");
    ASSERT_TRUE (eventually ([&] { return connection->getObject() != nullptr; }));
    // The parameter is first forced to 0 and the editor must have seen it. A JUCE button that is
    // already on sends no notification when it is switched on again, so without this the click
    // below might write nothing.
    setValueAndWait (*reader, lanePath (1) + "|Use Pitch Lane For Sample Select", 0);
    ASSERT_TRUE (eventually ([&] { return connection->getIndex() == 0; }));

    // With sendNotificationSync the button's listeners have run by the time the call returns; what
    // remains to wait for is the way through the instrument to the reader.
    panel.getPitchLaneAffectsSampleMap().setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (eventually ([&] {
        reader->checkpoint (30000);
        auto object = reader->getObject (lanePath (1) + "|Use Pitch Lane For Sample Select");
        return object != nullptr && object->getValue().toInt64() == 1;
    }));
    EXPECT_TRUE (eventually ([&] { return connection->getText (false) == "Affects Sample Map"; })) << connection->getText (false);
}

TEST_F (WaveSequenceComponentTest, HoldingAnUnselectedSampleStepOpensTheMultisampleMenuAndAQuickClickOnlySelects)
{
    // Taken first and held to the end of the test. The tests here that move the real pointer
    // through xdotool all begin with this lock.
    const PointerLock pointer;
    setAllStepCounts (8);
    auto& e = makeWaveEditor();
    ASSERT_TRUE (eventually ([&] { return sampleRow().getNumSteps() == 8; }));
    ASSERT_TRUE (showOnDesktop (e, { 20, 20 }));
    auto& quick = sampleRow().getSampleStep (2);
    auto& held = sampleRow().getSampleStep (5);

    ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (quick, quick.getLocalBounds().getCentre())));
    ASSERT_TRUE (xdotool ("click 1"));
    // A menu that came late would need the message loop to appear, so the loop runs for a while
    // after the release before the menu is checked to be absent. Checking at once would pass even
    // if the click had started one.
    runMessageLoopFor (900);
    EXPECT_TRUE (quick.isSelected());
    EXPECT_FALSE (quick.isMultisampleMenuShown());
    EXPECT_TRUE (e.getStepEditPanel (1)->isVisible());

    ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (held, held.getLocalBounds().getCentre())));
    ASSERT_TRUE (xdotool ("mousedown 1"));
    // Selection comes with the press itself, whereas the menu follows while the button is still
    // down. That is why this line checks at once and the next one polls.
    EXPECT_TRUE (held.isSelected());
    EXPECT_TRUE (eventually ([&] { return held.isMultisampleMenuShown(); }));
    ASSERT_TRUE (xdotool ("mouseup 1"));
    // JUCE dismisses menus asynchronously, so the step's menu flag has to be polled afterwards
    // instead of read directly.
    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE (eventually ([&] { return ! held.isMultisampleMenuShown(); }));
    // The press on step 5 moved the selection: step 2, selected by the quick click, is no longer
    // part of it.
    EXPECT_FALSE (quick.isSelected());
}

TEST_F (WaveSequenceComponentTest, ChoosingAMultisampleWritesItsUuidWhileTheInstrumentHoldsOffActivity)
{
    const PointerLock pointer;
    // Multisample rows written beside the running instrument into its library's database: two of
    // "Bass" (one by its sub-category "Ac Bass"), one of "Pad", one sound that is no multisample.
    const auto uuidBytesOf = [] (char n) { return std::string (15, '\x51') + n; };
    std::int64_t rowId = 0;
    {
        // The inner scope destroys this database object before the editor is built, so the test
        // does not keep its own handle open while the editor works with the same library.
        Corvane::SoundDatabase database;
        database.open (testInstrument.getDataFolder().path().string() + "/Internal/Database/corvane.db", false, false);
        const auto add = [&] (ZubiProtocolMessage::SoundDatabase::DataType type, const char* name, char n, const char* category)
        {
            ZubiProtocolMessage::SoundDatabase::Record record;
            record.set_data_type (type);
            record.mutable_info()->set_name (name);
            // Each UUID is fifteen equal bytes followed by n, sixteen in all, so the last byte
            // alone tells the records apart: 1 is "Deep Bass", 2 "Acoustic Upright", 3 "Warm Pad".
            record.mutable_info()->set_uuid (uuidBytesOf (n));
            record.mutable_info()->add_instrument_main_category (category);
            database.writeRecord (record);
        };
        add (ZubiProtocolMessage::SoundDatabase::DATA_TYPE_MULTISAMPLE, "Deep Bass", 1, "Bass");
        add (ZubiProtocolMessage::SoundDatabase::DATA_TYPE_MULTISAMPLE, "Acoustic Upright", 2, "Ac Bass");
        add (ZubiProtocolMessage::SoundDatabase::DATA_TYPE_MULTISAMPLE, "Warm Pad", 3, "Pad");
        add (ZubiProtocolMessage::SoundDatabase::DATA_TYPE_PERFORMANCE, "Bass Performance", 4, "Bass");
        ZubiProtocolMessage::SoundDatabase::Record written;
        const auto bytes = uuidBytesOf (1);
        // The row id is assigned by the database, not chosen here, so the record is read back by
        // its UUID to learn it. selectMultisampleRow() takes this id, while the step's parameter
        // ends up holding the UUID.
        ASSERT_TRUE (database.readRecordByUuid (Corvane::Uuid::fromBytes (bytes.data(), bytes.size()), written));
        rowId = written.id();
    }
    const std::string uuidBytes = uuidBytesOf (1);
    ASSERT_NE (rowId, 0);

    setAllStepCounts (4);
    makeWaveEditor();
    auto& step = sampleRow().getSampleStep (1);
    ASSERT_TRUE (eventually ([&] { return step.isBound(); }));
    // Calls are counted after the step is bound and just before the choice, so that calls made
    // while the editor was being set up do not enter the comparison below.
    const auto callsBefore = testInstrument.readProductServiceCalls().size();

    step.selectMultisampleRow (rowId);

    EXPECT_TRUE (eventually ([&] {
        reader->checkpoint (30000);
        const auto value = stepValue (1, 1, "MultiSample")->getValue();
        // The type is tested before getUuid() so that a value of another kind, such as one from
        // before the write, just fails this round of the poll.
        return value.getType() == Corvane::Value::Type::Uuid && value.getUuid() == Corvane::Uuid::fromBytes (uuidBytes.data(), uuidBytes.size());
    }));
    const auto calls = testInstrument.readProductServiceCalls();
    std::vector<std::string> recorded;
    for (auto i = callsBefore; i < calls.size(); ++i)
        recorded.push_back (calls[i].method + ": " + calls[i].request);
    // Comparing the whole list checks number and order together: one call that sets prevent, then
    // one with an empty request text, and no other product service call around them.
    EXPECT_EQ (recorded, (std::vector<std::string> { "PreventActivity: prevent: true", "PreventActivity: " }));

    // The menu: the fifteen main categories in order, each with its multisamples by name, ids
    // running across the submenus, the step's own ticked.
    int currentId = -1;
    // currentId is filled by the call. It starts at -1 and must come back as the id of the item
    // that matches the step's present multisample.
    const auto menu = step.createMultisampleMenu (currentId);
    juce::StringArray categories;
    std::map<juce::String, juce::StringArray> items;
    juce::String ticked;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& category = it.getItem();
        categories.add (category.text);
        // The JUCE iterator does not descend into submenus by itself, hence the second loop.
        // Categories without a submenu still enter the category list but add no key to items,
        // which the size check below depends on.
        if (category.subMenu != nullptr)
            for (juce::PopupMenu::MenuItemIterator sub (*category.subMenu); sub.next();)
            {
                items[category.text].add (sub.getItem().text + " " + juce::String (sub.getItem().itemID));
                if (sub.getItem().isTicked)
                    ticked = sub.getItem().text;
            }
    }
    EXPECT_EQ (categories, juce::StringArray ({ "Bass", "Lead", "Pad", "Synth", "Bell/Mallet", "Pluck", "Perc", "Keys", "Brass", "Woodwind",
                                                "Strings", "Vocal", "Seq/Attack", "SFX/Hits", "User" }));
    // "Acoustic Upright" was written second and under "Ac Bass", yet it comes first under "Bass":
    // sub-categories are folded into their main category and the names sorted. The ids run on, so
    // "Warm Pad" gets 3, and "Bass Performance" appears nowhere because it is no multisample.
    EXPECT_EQ (items["Bass"], juce::StringArray ({ "Acoustic Upright 1", "Deep Bass 2" }));
    EXPECT_EQ (items["Pad"], juce::StringArray ({ "Warm Pad 3" }));
    EXPECT_EQ (items.size(), 2u);
    EXPECT_EQ (ticked, "Deep Bass");
    // Step 1 was given "Deep Bass" above, which is the second item over all submenus, so both the
    // tick and currentId must point at it.
    EXPECT_EQ (currentId, 2);

    // By real input: holding another step opens the menu; the keys pick "Bass", then its first item.
    auto& other = sampleRow().getSampleStep (2);
    ASSERT_TRUE (showOnDesktop (*waveEditor, { 20, 20 }));
    ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (other, other.getLocalBounds().getCentre())));
    ASSERT_TRUE (xdotool ("mousedown 1"));
    // The step's own flag is not enough here. The keys sent below need a menu that JUCE has
    // already made modal, so both conditions must hold before the button is released.
    ASSERT_TRUE (eventually ([&] { return other.isMultisampleMenuShown() && juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0; }));
    ASSERT_TRUE (xdotool ("mouseup 1"));
    runMessageLoopFor (300);
    ASSERT_TRUE (xdotool ("key Down Right Return"));
    // The first item under "Bass" is "Acoustic Upright", the record whose UUID ends in 2, so this
    // is the value step 2 must receive.
    const auto upright = uuidBytesOf (2);
    EXPECT_TRUE (eventually ([&] {
        reader->checkpoint (30000);
        const auto value = stepValue (1, 2, "MultiSample")->getValue();
        return value.getType() == Corvane::Value::Type::Uuid && value.getUuid() == Corvane::Uuid::fromBytes (upright.data(), upright.size());
    }));
    EXPECT_FALSE (other.isMultisampleMenuShown());
    // Closes whatever menu is left if the keys did not reach it, so that none stays open into the
    // next test.
    juce::PopupMenu::dismissAllActiveMenus();
}

TEST_F (WaveSequenceComponentTest, ARowThatCannotBeReadWritesNothingAndHoldsNoActivity)
{
    setAllStepCounts (4);
    makeWaveEditor();
    auto& step = sampleRow().getSampleStep (1);
    ASSERT_TRUE (eventually ([&] { return step.isBound(); }));
    const auto before = stepValue (1, 1, "MultiSample")->getValue();
    const auto callsBefore = testInstrument.readProductServiceCalls().size();

    // Two ids without a readable record: 0 and a number far beyond the few rows in the library.
    // Both go through the same call that succeeds in the test above.
    for (std::int64_t rowId : { std::int64_t (0), std::int64_t (987654321) })
        step.selectMultisampleRow (rowId);

    reader->checkpoint (30000);
    EXPECT_EQ (stepValue (1, 1, "MultiSample")->getValue(), before);
    // An unchanged call count means more than a balanced pair: a failed read must not even begin
    // to hold off activity, so the record has to be read before the first PreventActivity call.
    EXPECT_EQ (testInstrument.readProductServiceCalls().size(), callsBefore);
}

TEST_F (WaveSequenceComponentTest, GateStepsCannotBePastedIntoTheSampleRow)
{
    setAllStepCounts (4);
    makeWaveEditor();
    auto& gate = row (4);
    ASSERT_TRUE (eventually ([&] { return gate.getNumSteps() == 4 && sampleRow().getNumSteps() == 4; }));

    gate.selectStep (1);
    ASSERT_TRUE (gate.cutSteps (false));
    // Shows that the cut left something that can be pasted. Without this check the refusals below
    // could come from an empty clipboard.
    EXPECT_TRUE (enabled (gate, SequencerStepListComponentBase::pasteCommand));

    // No lane has the index -1, so this clears the selection of every row.
    lists().clearStepSelectionExcept (-1);
    // With a step selected in the sample row, a missing target cannot be the reason why the paste
    // commands are disabled.
    sampleRow().selectStep (2);
    EXPECT_FALSE (enabled (sampleRow(), SequencerStepListComponentBase::pasteCommand));
    EXPECT_FALSE (enabled (sampleRow(), SequencerStepListComponentBase::insertAfterCommand));
    // The method is called directly as well, because it must refuse on its own and not rely on the
    // disabled command.
    EXPECT_FALSE (sampleRow().pasteOverSteps());
}

TEST_F (WaveSequenceComponentTest, DraggingAGateBarUpChangesTheStepsGateLengthOnTheInstrument)
{
    const PointerLock pointer;
    setAllStepCounts (8);
    // A known start of 10 leaves room above it, so that the upward drag can show as a larger
    // value.
    setValueAndWait (*reader, lanePath (4) + "|Step List|2|Step Value", 10);
    auto& e = makeWaveEditor();
    auto& cell = row (4).getStep (2);
    // isBound() stands first because the rest of the condition follows the connection to its
    // object. Waiting for the value 10 as well keeps the drag from starting at an older length.
    ASSERT_TRUE (eventually ([&] { return cell.isBound() && cell.getConnection()->getObject()->getValue().toFloat() == 10.0f; })) << gateLengthOf (2);
    ASSERT_TRUE (showOnDesktop (e, { 20, 20 }));
    const auto from = cell.getLocalBounds().getCentre();

    ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (cell, from)));
    ASSERT_TRUE (xdotool ("mousedown 1"));
    // Screen y grows downwards, so the negative offsets of 8, 16, 24 and 32 px move the pointer
    // up. Separate moves give the cell a series of drag events instead of one jump.
    for (int step = 1; step <= 4; ++step)
        ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (cell, from + juce::Point<int> (0, -8 * step))));
    ASSERT_TRUE (xdotool ("mouseup 1"));

    // Just the direction is checked, as the exact length depends on how pixels are turned into a
    // value.
    EXPECT_TRUE (eventually ([&] { return gateLengthOf (2) > 10.0; })) << gateLengthOf (2);
    EXPECT_TRUE (cell.isSelected());
}

TEST_F (WaveSequenceComponentTest, DraggingTheStepSequenceLaneButtonOntoAControlAddsARoutingFromTheLane)
{
    const PointerLock pointer;
    setAllStepCounts (4);
    auto& e = makeWaveEditor();
    dragContainer.setSize (e.getWidth(), e.getHeight());
    // From here the container is the editor's parent, so the container and not the editor is put
    // on the desktop below.
    dragContainer.addAndMakeVisible (e);
    ASSERT_TRUE (eventually ([&] { return sampleRow().getNumSteps() == 4; }));
    lists().clearStepSelectionExcept (-1);
    // Selecting a sample step brings up the step panel with the trim knob; without it the drop
    // target would not be visible.
    sampleRow().selectStep (0);
    auto& panel = dynamic_cast<WaveSequenceComponent::SampleStepEditComponent&> (*e.getStepEditPanel (1));
    ASSERT_TRUE (panel.isVisible());
    auto& trim = panel.getKnob (0);
    auto* trimConnection = trim.getConnection();
    ASSERT_NE (trimConnection, nullptr);
    ASSERT_TRUE (eventually ([&] { return trimConnection->getObject() != nullptr; }));
    // The step may already have routings, so the result is compared with this count and not with a
    // fixed number.
    const int before = trimConnection->getNumModulations();

    ASSERT_TRUE (showOnDesktop (dragContainer, { 20, 20 }));
    auto& button = *row (5).getLaneButton();
    const auto from = button.getLocalBounds().getCentre();
    ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (button, from)));
    ASSERT_TRUE (xdotool ("mousedown 1"));
    // A short first move that stays near the lane button, so that the button itself receives the
    // drag before the pointer travels to the knob.
    ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (button, from + juce::Point<int> (5, 0))));
    const auto target = trim.getLocalBounds().getCentre();
    // The offsets are -3, -2, -1 and 0 px, so the pointer moves within the knob and comes to rest
    // on its centre before the release.
    for (int i = 1; i <= 4; ++i)
        ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (trim, target + juce::Point<int> (i - 4, 0))));
    runMessageLoopFor (200);
    ASSERT_TRUE (xdotool ("mouseup 1"));

    EXPECT_TRUE (eventually ([&] { return trimConnection->getNumModulations() == before + 1; })) << trimConnection->getNumModulations();
    // TearDown() takes just the editor off the desktop. The container was shown by this test, so
    // it is removed here, and the editor is then detached from it.
    dragContainer.removeFromDesktop();
    dragContainer.removeChildComponent (&e);
}

TEST_F (WaveSequenceComponentTest, AnimationRecordsMarkExactlyThePlayingStepOfEachRow)
{
    setAllStepCounts (16);
    auto& e = makeWaveEditor();

    // Records by lane: timing 7, then sample, pitch, shape, gate and step sequence 0 to 4.
    Corvane::CommonProduct::CommonProductClient::SequencerLaneStatus status {};
    // Every lane gets a different step, so a record read for the wrong lane would mark a visibly
    // wrong step.
    const int playing[6] { 11, 3, 5, 8, 13, 1 };
    status[7].currentStep = playing[0];
    // The record index is the lane less one: lane 1 reads record 0 and must show step 3, lane 5
    // reads record 4 and must show step 1. Lane 0 is the exception with record 7.
    for (int lane = 1; lane < 6; ++lane)
        status[(size_t) lane - 1].currentStep = playing[lane];
    // The records are handed to the manager directly, so the test does not depend on the
    // instrument playing.
    manager.setLaneStatus (0, status);
    e.layoutChanged();

    // The loop goes to 64 although each lane holds 16 steps, so the step components past the end
    // are checked to be unmarked too.
    for (int lane = 0; lane < 6; ++lane)
        for (int i = 0; i < 64; ++i)
            EXPECT_EQ (row (lane).getStep (i).isPlaying(), i == playing[lane]) << "lane " << lane << " step " << i;
}

TEST_F (WaveSequenceComponentTest, SnapshotAtZoomSixteenWithASelectedSampleStepAndItsPanel)
{
    setAllStepCounts (16);
    auto& e = makeWaveEditor();
    e.setSize (1400, 330);
    ASSERT_TRUE (eventually ([&] { return sampleRow().getNumSteps() == 16; }));
    lists().clearStepSelectionExcept (-1);
    sampleRow().selectStep (3);
    auto* panel = dynamic_cast<WaveSequenceComponent::SampleStepEditComponent*> (e.getStepEditPanel (1));
    ASSERT_NE (panel, nullptr);
    EXPECT_TRUE (panel->isVisible());
    EXPECT_FALSE (e.getLaneEditPanel (0)->isVisible());
    EXPECT_EQ (panel->getMultisampleSelector().getWidth(), 142);
    // The offsets add up to 69, so the first knob lies at y 69, with a size of 61 by 69 px.
    EXPECT_EQ (panel->getKnob (0).getBounds(), juce::Rectangle<int> (0, 23 + 18 + 5 + 18 + 5, 61, 69));

    juce::Array<Corvane::Common::ParameterConnection*> modulatable;
    panel->getModulatableConnections (modulatable);
    ASSERT_EQ (modulatable.size(), 3);
    EXPECT_EQ (modulatable[0]->getName(), "Trim");
    EXPECT_EQ (modulatable[1]->getName(), "Octave");

    runMessageLoopFor (300);
    snapshot (e, "WaveSequenceEditorZoom16SampleStep");
}

TEST (WaveSequenceSampleSelectorText, ABankPrefixIsLeftOutUnlessTheTextStartsWithTheColon)
{
    // The first colon counts, so "A: B: C" keeps "B: C". Spaces at both ends of the rest are
    // trimmed, as "Factory:Grand Piano " shows, and a colon at index 0 leaves the text whole.
    const std::pair<const char*, const char*> cases[] {
        { "Bank: Name", "Name" }, { "Factory:Grand Piano ", "Grand Piano" }, { ":Name", ":Name" }, { "Plain", "Plain" },
        { "A: B: C", "B: C" }, { "", "" },
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ (SampleSelector::displayTextFor (text), shown) << text;
}

TEST (WaveSequenceSampleSelectorText, LongNamesBreakAtASeparatorInTheRightHalfElseAfterTheLastFittingCharacter)
{
    const juce::Font font (11.0f, juce::Font::plain);
    // Limits are measured with the same font the code under test gets, so the cases do not depend
    // on how wide the machine's font happens to be.
    const auto width = [&] (const char* text) { return font.getStringWidthFloat (text); };

    // Fits: one line.
    EXPECT_EQ (SampleSelector::breakIntoLines ("Short", font, 57.0f), juce::StringArray ("Short"));

    // A space in the right half: line 2 starts after it (the space trimmed away).
    {
        // Fifteen characters fit, up to "Bri". The space at index 11 lies in the right half and is
        // used; the one at index 5 is not. The extra half pixel lets the measured prefix fit
        // without making room for another letter.
        const float max = width ("Grand Piano Bri") + 0.5f;
        EXPECT_EQ (SampleSelector::breakIntoLines ("Grand Piano Bright", font, max), juce::StringArray ("Grand Piano", "Bright"));
    }
    // A dash, slash or full stop begins the second line.
    for (const char* separator : { "-", "/", "." })
    {
        // The separator sits at index 7, in front of "Legato". Unlike a space it is kept, so
        // "Strings-Legato" becomes "Strings" and "-Legato".
        const juce::String text = juce::String ("Strings") + separator + "Legato";
        const float max = width ((juce::String ("Strings") + separator + "Leg").toRawUTF8()) + 0.5f;
        EXPECT_EQ (SampleSelector::breakIntoLines (text, font, max), juce::StringArray ("Strings", juce::String (separator) + "Legato")) << text;
    }
    // A separator in the left half is not used: the cut falls after the last fitting character.
    {
        // The space at index 1 would leave a first line of just "A", so it is passed over and the
        // cut falls after the eleven characters that fit.
        const float max = width ("A BCDEFGHIJ") + 1.0f;
        const auto lines = SampleSelector::breakIntoLines ("A BCDEFGHIJKLMN", font, max);
        EXPECT_EQ (lines, juce::StringArray ("A BCDEFGHIJ", "KLMN"));
    }
    // Without a separator: after the last fitting character; what line 2 cannot hold is dropped.
    {
        const float max = width ("ABCDEFG") + 0.5f;
        // Each line holds seven of these letters: the first ends at G, the second at N, and
        // "OPQRS" is lost.
        EXPECT_EQ (SampleSelector::breakIntoLines ("ABCDEFGHIJKLMNOPQRS", font, max), juce::StringArray ("ABCDEFG", "HIJKLMN"));
    }
}
} // namespace CorvaneEditorTest

namespace CorvaneEditorTest
{
TEST (WaveSequenceSampleStepEditLayout, ANarrowPanelShrinksTheChannelEditFirstThenTheSelectorAndNeverGoesNegative)
{
    // Model and panel are built without a parent section or an instrument; the layout needs no
    // bound parameters.
    Corvane::Sonavex::WaveSequenceParameterModel wave (nullptr);
    Corvane::Common::DatabasePopupOwner owner;
    auto& lane = wave.getSampleLaneModel();
    WaveSequenceComponent::SampleStepEditComponent panel (owner, nullptr, lane, lane.getStepModel());

    struct Case
    {
        int width, selector, channel, startOffset, fixedPitch, lastKnob;
    };
    // The widths add up. At 260, caption 70 + selector 142 + gap 5 leaves 43 for the channel edit;
    // at 150, 70 leaves 80 for the selector and nothing for the channel. Fixed pitch gets what is
    // left after 114 + 5: 260 - 119 = 141 and 150 - 119 = 31, but at most 180. The last knob
    // starts at 4 x 61 = 244, so 16 px remain of it at 260.
    const Case cases[] {
        { 400, 142, 82, 114, 180, 61 }, // everything at full size
        { 260, 142, 43, 114, 141, 16 }, // the channel edit gives way first
        { 150, 80, 0, 114, 31, 0 },     // then the selector
        { 0, 0, 0, 0, 0, 0 },
    };
    for (const auto& c : cases)
    {
        panel.setSize (c.width, 200);
        EXPECT_EQ (panel.getMultisampleCaption().getWidth(), juce::jmin (c.width, 70)) << c.width;
        EXPECT_EQ (panel.getMultisampleSelector().getWidth(), c.selector) << c.width;
        EXPECT_EQ (panel.getChannel().getWidth(), c.channel) << c.width;
        EXPECT_EQ (panel.getStartOffset().getWidth(), c.startOffset) << c.width;
        EXPECT_EQ (panel.getFixedPitch().getWidth(), c.fixedPitch) << c.width;
        EXPECT_EQ (panel.getProbability().getWidth(), c.lastKnob) << c.width;
    }

    // The gate step's panel: gate length, then probability, each 67 px wide; both modulatable.
    auto& gateLane = wave.getGateLaneModel();
    WaveSequenceComponent::GateStepEditComponent gate (nullptr, gateLane, gateLane.getStepModel());
    // Gate length takes its 67 px first and probability gets the rest: 100 - 67 = 33. At 40 the
    // first is cut to 40 and the second is left with width 0, not a negative one.
    for (const auto& [width, second] : { std::pair { 400, 67 }, std::pair { 100, 33 }, std::pair { 40, 0 } })
    {
        gate.setSize (width, 80);
        EXPECT_EQ (gate.getGateLength().getBounds(), juce::Rectangle<int> (0, 23, juce::jmin (width, 67), 57)) << width;
        EXPECT_EQ (gate.getProbability().getBounds(), juce::Rectangle<int> (juce::jmin (width, 67), 23, second, 57)) << width;
    }
    juce::Array<Corvane::Common::ParameterConnection*> modulatable;
    gate.getModulatableConnections (modulatable);
    ASSERT_EQ (modulatable.size(), 2);
    EXPECT_EQ (modulatable[0]->getName(), "Gate Length");
    EXPECT_EQ (modulatable[1]->getName(), "Probability");
}
} // namespace CorvaneEditorTest


namespace CorvaneEditorTest
{
TEST (WaveSequenceAddStepButton, ThePlusIsGreenWhilePointedAtOrPressedElseTheStepTextColour)
{
    Corvane::Common::CommonLookAndFeel lookAndFeel;
    // Installed before any component exists. The default is a plain pointer to this local object,
    // so it must be taken back before the function ends.
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    {
        // The inner scope destroys the editor and the button while the look and feel is still
        // alive and installed.
        Corvane::Sonavex::WaveSequenceParameterModel wave (nullptr);
        Corvane::Common::DatabasePopupOwner owner;
        Corvane::Common::ModulationManagerComponent manager;
        WaveSequenceComponent editor (owner, nullptr, &manager, wave, 0);
        auto button = editor.getWaveSequenceStepLists().createAddStepButton (*editor.getWaveSequenceStepLists().getRow (1));
        auto& plus = dynamic_cast<Corvane::Common::SequencerOutlineAddStepButton&> (*button);
        plus.setSize (61, 34);

        for (const auto& [highlighted, down, colour] : { std::tuple { false, false, 0xffb3b3b3u }, std::tuple { true, false, 0xff008000u },
                                                         std::tuple { false, true, 0xff008000u } })
        {
            // The image starts fully transparent, so a pixel with alpha 0 is one the button did
            // not paint.
            juce::Image image (juce::Image::ARGB, 61, 34, true);
            juce::Graphics g (image);
            // Painting is called directly with the two states, so neither a pointer nor a window
            // is needed.
            plus.paintButton (g, highlighted, down);
            EXPECT_EQ (image.getPixelAt (30, 17).getARGB(), colour) << highlighted << down;
            // In a 61 by 34 button the centre is (30, 17). The arms reach 5 px to the left and up,
            // to x 25 and y 12, and x 24 must stay clear. Exact colours also mean that these edge
            // pixels are not blended.
            EXPECT_EQ (image.getPixelAt (25, 17).getARGB(), colour);
            EXPECT_EQ (image.getPixelAt (30, 12).getARGB(), colour);
            EXPECT_EQ (image.getPixelAt (24, 17).getAlpha(), 0);
        }
    }
    // A null pointer brings back JUCE's own default, so later tests do not use the local object
    // that is about to go.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
} // namespace CorvaneEditorTest
