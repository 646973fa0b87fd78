// The product model's performance, layer, program, mod-knob, EQ and global sections bound through a
// connected context against the running test instrument, with a second client reading back.

#include "EditorTestEnvironment.h"
#include "BoundProductModelTest.h"

#include "common/Parameter/GlobalParameterModel.h"
#include "common/Widgets/PopupMenuLabelModSource.h"
#include "product/Modulation/Sonav8ModulationSources.h"
#include "product/Parameter/SonavexParameterModel.h"

#include "API/Client/RemoteObject.h"
#include "API/Client/RemoteUndoManager.h"
#include "Parameter/ParameterDescriptor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace CorvaneEditorTest
{
namespace
{
using Corvane::Common::ParameterConnection;
using Corvane::Common::ParameterModelSection;
using Corvane::Sonavex::SonavexParameterModel;

const std::string performancePath = "|Current Performance|Object";
// Builds the absolute path of one track. The layer number is zero-based, so layerPath (2) gives
// "|Current Performance|Object|Tracks|2|Object"; the leading bar starts at the instrument's root,
// and the tests append the rest with another bar.
std::string layerPath (int layer) { return performancePath + "|Tracks|" + std::to_string (layer) + "|Object"; }
const std::string globalPath = "|System Preferences";

/** Counts the bindings of a section to an object (a re-binding also tells of its unbinding pass). */
struct BindingCounter : ParameterModelSection::Listener
{
    // Registers for its whole lifetime and deregisters in the destructor, so the section must
    // outlive the counter. The tests get this by making the counter a local variable while the
    // model belongs to the fixture.
    explicit BindingCounter (ParameterModelSection& s) : section (s) { section.addListener (this); }
    ~BindingCounter() override { section.removeListener (this); }
    void sectionObjectsChanged (ParameterModelSection& changed) override
    {
        // The unbinding pass arrives with a null object and is skipped, so one re-binding adds 1
        // to the count and not 2.
        if (changed.getObject() != nullptr)
            ++count;
    }
    ParameterModelSection& section;
    int count = 0;
};

/** The test context with the product's table of modulation sources, as the product's context has. */
class ProductSourcesContext : public TestInstrumentContext
{
public:
    using TestInstrumentContext::TestInstrumentContext;
    // Hands out a pointer to the member below; it stays owned by the context and is valid only as
    // long as the context lives.
    Corvane::CommonPanel::ModulationSources* getModulationSources() override { return &sources; }

private:
    Corvane::Sonav8Panel::Sonav8ModulationSources sources;
};

// Sets two clients against one instrument: the model is bound through the context's client, while
// the reader looks up the same objects by path. The tests change a value on one side and wait for
// it on the other, because changes travel asynchronously and an immediate comparison could still
// see the old state.
class PerformanceSectionModelsTest : public BoundProductModelTest<ProductSourcesContext>
{
protected:
    // The system preferences start without scale slots; the user makes the two the global scale edits.
    void prepareInstrument() override
    {
        auto scales = reader->getObject (globalPath + "|Scale List");
        ASSERT_NE (scales, nullptr);
        // Appends only what is missing: with no slots it creates two from position 0, with one
        // slot it creates one at position 1. Running it against an instrument that already has
        // both leaves the list alone.
        if (scales->getNumChildren() < 2)
            scales->createChildren (scales->getNumChildren(), 2 - scales->getNumChildren(), Corvane::ChangeType::userAction);
        ASSERT_TRUE (reader->checkpoint (30000));
        // The tests address the slots by index 0 and 1, so setup ends only once the reader itself
        // sees exactly two children. A list with more than two would fail here after the minute's
        // wait.
        ASSERT_TRUE (runMessageLoopUntil ([&] { return scales->getNumChildren() == 2; }, 60000));
    }

    /** The sections this test binds, by family, each with its own connections only. */
    std::map<std::string, std::vector<ParameterModelSection*>> families()
    {
        auto& performance = model.getPerformance();
        // The pointers refer to sections owned by the model and must not be kept beyond it. The
        // list is flat: nested sections such as the scale or the arpeggiator have to be named
        // here, because the test that uses it does not descend into subsections.
        std::map<std::string, std::vector<ParameterModelSection*>> result {
            { "performance", { &performance, &performance.getScaleModel() } },
            { "mod knobs", { &performance.getModKnobsModel() } },
            { "EQ", { &performance.getEqModel() } },
            { "global", { &model.getGlobalModel(), &model.getGlobalModel().getScaleModel() } },
        };
        for (int layer = 0; layer < 4; ++layer)
        {
            auto& l = performance.getLayerModel (layer);
            // "layers" and "programs" are not in the initial table; the map's index operator
            // creates their empty lists on the first pass. "mod knobs" already holds the
            // performance's section and grows to five with one program per layer.
            result["layers"].push_back (&l);
            result["layers"].push_back (&l.getArpeggiatorModel());
            result["programs"].push_back (&l.getProgram());
            result["mod knobs"].push_back (&l.getProgram().getModKnobsModel());
        }
        return result;
    }

    /** The ids of the reader's object at a path; 0 when there is none. */
    std::int64_t idOf (const std::string& path)
    {
        auto object = reader->getObject (path);
        return object != nullptr ? object->getId() : 0;
    }
    // Uses 0 for an unbound connection just as idOf does for a missing path, so the two results
    // can be compared directly. Where both could be missing, the caller has to check for 0 as
    // well.
    static std::int64_t targetId (ParameterConnection& c)
    {
        auto target = c.getObject();
        return target != nullptr ? target->getId() : 0;
    }
    /** Runs the message loop until the condition holds (a minute at most). */
    static bool eventually (const std::function<bool()>& condition) { return runMessageLoopUntil (condition, 60000); }
    /** Runs the message loop until both clients' traffic so far has been handled. */
    void settle()
    {
        // A failing assertion in this helper leaves only the helper, not the calling test; the
        // failure is still recorded.
        ASSERT_TRUE (context->getClient()->checkpoint (30000));
        ASSERT_TRUE (reader->checkpoint (30000));
        // The condition is never true, so the loop runs for the whole 200 ms and the result is
        // ignored on purpose. Tests that expect nothing to happen rely on this time for a late
        // change to show itself.
        runMessageLoopUntil ([] { return false; }, 200);
    }

};
} // namespace

TEST_F (PerformanceSectionModelsTest, TheSectionsBindEveryConnectionButTheCcAssignments)
{
    // Failures are gathered instead of reported one at a time, so a single run names every
    // connection that has lost its object, along with its family and section.
    std::size_t filed = 0;
    std::size_t bound = 0;
    std::vector<std::string> unbound;
    for (const auto& [family, sections] : families())
        for (auto* section : sections)
            for (const auto& entry : section->getConnectionEntries())
            {
                ++filed;
                if (entry.connection->getObject() != nullptr)
                    ++bound;
                // The product has no physics pad, so its instrument has no physics CC setting.
                if (entry.connection->getName() == "Orrery Physics CC Assignment")
                    EXPECT_EQ (entry.connection->getObject(), nullptr);
                else if (entry.connection->getObject() == nullptr)
                    unbound.push_back (family + ": " + section->getName().toStdString() + "|" + entry.connection->getName().toStdString());
            }
    // The CC assignments have no object on the instrument: filed, never bound.
    std::vector<ParameterConnection*> ccAssignments;
    // A std::function is needed because the lambda calls itself by name. It takes a section's own
    // connections first and then descends, which gives the section's single own assignment plus
    // five groups of eight, 41 in all.
    std::function<void (ParameterModelSection&)> collect = [&] (ParameterModelSection& section)
    {
        for (const auto& entry : section.getConnectionEntries())
            ccAssignments.push_back (entry.connection);
        for (const auto& child : section.getSubsectionEntries())
            collect (*child.section);
    };
    collect (model.getCcAssignModel());

    std::printf ("%zu of %zu connections bound; unbound by design: the %zu CC assignments and the physics CC setting\n", bound,
                 filed + ccAssignments.size(), ccAssignments.size());
    // The families file 329 connections: performance 7 + 6, knobs 5 x 24, EQ 16, global 14 + 6,
    // layers 4 x (16 + 9) and programs 4 x 15. One of them, the physics setting, stays unbound,
    // which leaves 328; with the 41 CC assignments the total is 329 + 41 = 370. Filing a new
    // connection in one of these sections means changing these numbers.
    EXPECT_EQ (bound, 328u);
    EXPECT_EQ (filed + ccAssignments.size(), 370u);
    std::string names;
    for (const auto& name : unbound)
        names += " [" + name + "]";
    EXPECT_TRUE (unbound.empty()) << unbound.size() << " unbound:" << names;
    EXPECT_EQ (ccAssignments.size(), 41u);
    for (auto* c : ccAssignments)
        EXPECT_EQ (c->getObject(), nullptr) << c->getName();

    // A few targets checked against the reader: the paths lead where they should.
    auto& performance = model.getPerformance();
    // The performance's knobs start at child 2 of the macro modifiers: knob 8 is child 10 here,
    // and knob 3 is child 5 in the edit test. Comparing ids shows that both clients reached the
    // same object, and the check above for unbound connections rules out a match of 0 with 0.
    EXPECT_EQ (targetId (*performance.getModKnobsModel().getConnection ("Mod Knob 8 Name")), idOf (performancePath + "|Macro Modifiers|10|Name"));
    EXPECT_EQ (targetId (*performance.getLayerModel (3).getArpeggiatorModel().getConnection ("Sort")),
               idOf (layerPath (3) + "|Arpeggiator|Object|Sort"));
    EXPECT_EQ (targetId (*model.getGlobalModel().getConnection ("Set List Name")), idOf ("|sonavex|Set List|Name"));
    EXPECT_EQ (targetId (*model.getGlobalModel().getConnection ("Transpose Type")), idOf (globalPath + "|Patch/Prog/Perf Transpose"));
    // Names count the scales from 1 and paths from 0, so "Scale 2 Key" is found under child 1.
    EXPECT_EQ (targetId (*performance.getScaleModel().getConnection ("Scale 2 Key")), idOf (performancePath + "|Scale List|1|Base Key"));
}

TEST_F (PerformanceSectionModelsTest, OneEditPerSectionFamilyIsReadBackWithItsUndoName)
{
    auto& performance = model.getPerformance();
    auto& global = model.getGlobalModel();
    // Each row pairs a connection with the path by which the reader must find the same object.
    // Except for "Midi Clock Source", a row's parameter must have an index equal to its raw value,
    // because the loop below expects the index it sets to be read back unchanged.
    const struct
    {
        ParameterConnection* connection;
        std::string path;
    } edits[] {
        { performance.getLayerModel (1).getConnection ("Layer Volume"), layerPath (1) + "|Output|Volume" },
        { performance.getLayerModel (2).getArpeggiatorModel().getConnection ("Gate"), layerPath (2) + "|Arpeggiator|Object|Gate" },
        { performance.getLayerModel (0).getProgram().getConnection ("Unison Detune"), layerPath (0) + "|Program|Voice Assign|Unison Detune" },
        { performance.getModKnobsModel().getConnection ("Mod Knob 3"), performancePath + "|Macro Modifiers|5|Value" },
        { performance.getEqModel().getConnection ("Low Gain"), performancePath + "|Audio Outputs|Main|Pre-Fader Effects|Insert Effects|1|Object|Band 1|Gain" },
        { global.getConnection ("Master Tune"), globalPath + "|Master Tune" },
        { global.getConnection ("Midi Clock Source"), globalPath + "|Midi Clock Source" },
        { performance.getScaleModel().getConnection ("Scale 1 Key"), performancePath + "|Scale List|0|Base Key" },
    };

    for (const auto& edit : edits)
    {
        auto& c = *edit.connection;
        auto readBack = reader->getObject (edit.path);
        ASSERT_NE (readBack, nullptr) << edit.path;
        ASSERT_NE (c.getObject(), nullptr) << c.getName();
        // Establishes that both sides look at one object before anything is edited; otherwise a
        // wrong path would only show up later as a value that never arrives.
        EXPECT_EQ (c.getObject()->getId(), readBack->getId()) << c.getName();

        // "Midi Clock Source" goes to item 0, which is raw 1; the others one step away.
        const auto before = c.getIndex();
        const auto high = c.getIndexRange().second;
        // Steps up by one unless that would leave the range, and then steps down: with a top index
        // of 127, a start of 64 goes to 65 and a start of 127 goes to 126. This makes the edit
        // valid whatever value the instrument starts with.
        const auto wanted = c.getName() == "Midi Clock Source" ? 0 : (before + 1 <= high ? before + 1 : before - 1);
        const std::int64_t raw = c.getName() == "Midi Clock Source" ? 1 : wanted;
        // Setting the value already held would send nothing, and the read-back below would then
        // pass without an edit having been made.
        ASSERT_NE (wanted, before) << c.getName();
        // The edit is made as a complete gesture, so the begin and end calls must stay paired
        // around it.
        c.beginGestureAndSetIndex (wanted);
        c.endChangeGesture();

        EXPECT_TRUE (eventually ([&] { return readBack->getValue().toInt64() == raw; }))
            << edit.path << ": " << before << " to " << wanted << ", read " << readBack->getValue().toInt64();
        // The system preferences keep no undo history on the instrument.
        if (edit.path.rfind (globalPath, 0) == 0)
            continue;
        ASSERT_NE (readBack->getUndoManager(), nullptr) << edit.path;
        const auto undoName = "Value Change: " + c.getName().toStdString();
        // The description is polled separately from the value, since the two need not reach the
        // reader at the same moment. For the first row the expected text is "Value Change: Layer
        // Volume".
        EXPECT_TRUE (eventually ([&] { return readBack->getUndoManager()->getUndoDescription() == undoName; }))
            << edit.path << ": " << readBack->getUndoManager()->getUndoDescription();
    }
}

TEST_F (PerformanceSectionModelsTest, ResetsIndexMapsAndTextsOnTheInstrument)
{
    auto& performance = model.getPerformance();
    // "away" is the raw integer the reader writes to move the parameter off its default; "stored"
    // is the default in its storage form, which may be a float. The two are in different units and
    // cannot be compared until the descriptor has converted the stored one.
    const struct
    {
        ParameterConnection* connection;
        std::string path;
        std::int64_t away;
        Corvane::Value stored;
    } resets[] {
        { performance.getLayerModel (0).getConnection ("Layer Volume"), layerPath (0) + "|Output|Volume", -200, Corvane::Value::makeFloat (0.0f) },
        { performance.getLayerModel (1).getArpeggiatorModel().getConnection ("Gate"), layerPath (1) + "|Arpeggiator|Object|Gate", 20,
          Corvane::Value::makeFloat (80.0f) },
        { performance.getLayerModel (1).getArpeggiatorModel().getConnection ("Octave"), layerPath (1) + "|Arpeggiator|Object|Octave", 2,
          Corvane::Value::makeInt (0) },
        { performance.getLayerModel (2).getProgram().getConnection ("Unison Voices"), layerPath (2) + "|Program|Voice Assign|# of Unison Voices", 5,
          Corvane::Value::makeInt (1) },
        { performance.getLayerModel (2).getProgram().getConnection ("Random Pitch"), layerPath (2) + "|Program|Random Pitch Range", 7,
          Corvane::Value::makeFloat (0.0f) },
        { performance.getEqModel().getConnection ("Mid 2 Frequency"),
          performancePath + "|Audio Outputs|Main|Pre-Fader Effects|Insert Effects|1|Object|Band 3|Frequency", 100, Corvane::Value::makeFloat (6300.0f) },
        { performance.getConnection ("Volume"), performancePath + "|Audio Outputs|Main|Volume", -100, Corvane::Value::makeFloat (0.0f) },
    };
    for (const auto& r : resets)
    {
        auto object = reader->getObject (r.path);
        ASSERT_NE (object, nullptr) << r.path;
        ASSERT_NE (object->getParameterDescriptor(), nullptr) << r.path;
        // Lets the instrument's own descriptor turn the stored default into the raw integer, so
        // the table can give 80.0 for the gate without knowing how the parameter is scaled.
        const auto expected = object->getParameterDescriptor()->convertValueFromStorage (r.stored).getInt();
        // If the away value were the default itself, the reset would have nothing to change and
        // the test would prove nothing.
        ASSERT_NE (expected, r.away) << r.path;
        setValueAndWait (*reader, r.path, r.away);
        auto& c = *r.connection;
        // The reset is made from the editor's side, so its own object must have heard the away
        // value first. Resetting earlier could compare the default with an old value and send
        // nothing.
        ASSERT_TRUE (eventually ([&] { return c.getObject() != nullptr && c.getObject()->getValue().toInt64() == r.away; })) << c.getName();
        c.resetToDefault();
        EXPECT_TRUE (eventually ([&] { return object->getValue().toInt64() == expected; }))
            << c.getName() << ": " << object->getValue().toInt64() << ", expected " << expected;
    }

    // Raw channel 16 and above is no item: it reads as item 0; item 15 writes 15.
    auto& channel = *performance.getLayerModel (3).getConnection ("MIDI Channel");
    const auto channelPath = layerPath (3) + "|MIDI Input Channel";
    auto channelObject = reader->getObject (channelPath);
    ASSERT_NE (channelObject, nullptr);
    // Raw 16 can be written only where the instrument's range reaches that far; with a lower
    // maximum this half is skipped and the write of item 15 is still checked.
    if (channelObject->getParameterDescriptor()->getMaxInt() >= 16)
    {
        setValueAndWait (*reader, channelPath, 16);
        EXPECT_TRUE (eventually ([&] { return channel.getObject()->getValue().toInt64() == 16; }));
        EXPECT_EQ (channel.getIndex(), 0);
    }
    channel.setIndex (15);
    EXPECT_TRUE (eventually ([&] { return channelObject->getValue().toInt64() == 15; }));

    // The arpeggiator's resolution shows the swing resolutions; the program's trigger its two texts.
    auto& resolution = *performance.getLayerModel (0).getArpeggiatorModel().getConnection ("Resolution");
    setValueAndWait (*reader, layerPath (0) + "|Arpeggiator|Object|Resolution", 3);
    // Waits on the connection's index and not on the reader's value, because the text is taken
    // from the connection and would otherwise still be that of the earlier index.
    ASSERT_TRUE (eventually ([&] { return resolution.getIndex() == 3; }));
    EXPECT_EQ (resolution.getText (false), "1/16");
    auto& trigger = *performance.getLayerModel (0).getProgram().getConnection ("Trigger");
    // The trigger is a connection of the program section, but its object lies in the program's
    // first patch, hence the longer path.
    setValueAndWait (*reader, layerPath (0) + "|Program|Patches|0|Object|Trigger on Key Off", 1);
    ASSERT_TRUE (eventually ([&] { return trigger.getIndex() == 1; }));
    EXPECT_EQ (trigger.getText (false), "Key-Off");
}

TEST_F (PerformanceSectionModelsTest, AddingATrackRebindsThePerformanceOnceAndALoadedPerformanceEveryLayer)
{
    auto& performance = model.getPerformance();
    BindingCounter bindings (performance);
    // Lets bindings still under way from the setup arrive before the count is cleared; otherwise
    // one of them could be counted as the result of adding the track.
    settle();
    bindings.count = 0;

    auto tracks = reader->getObject (performancePath + "|Tracks");
    ASSERT_NE (tracks, nullptr);
    // The new track is appended, so the old number of tracks is also its index, and the same
    // number deletes it again further down. Tracks 0 to 3, which the layers use, keep their
    // places.
    const auto numTracks = tracks->getNumChildren();
    ASSERT_EQ (tracks->createChildren (numTracks, 1, Corvane::ChangeType::userAction), 1);
    ASSERT_TRUE (eventually ([&] { return bindings.count >= 1; }));
    // The wait above ends at the first binding. Only after settling does the comparison with
    // exactly 1 show that no second one follows.
    settle();
    EXPECT_EQ (bindings.count, 1);

    // Unbound, the section follows no tracks.
    model.rebindObjects (nullptr);
    settle();
    bindings.count = 0;
    ASSERT_TRUE (tracks->deleteChildren (numTracks, 1, Corvane::ChangeType::userAction));
    ASSERT_TRUE (eventually ([&] { return tracks->getNumChildren() == numTracks; }));
    settle();
    EXPECT_EQ (bindings.count, 0);
    EXPECT_EQ (performance.getLayerModel (0).getConnection ("Enable")->getObject(), nullptr);

    // A stored performance loaded on the instrument: every layer binds to the new one's tracks.
    model.rebindObjects (context->getClient()->getObject ("|"));
    auto current = reader->getObject (performancePath);
    ASSERT_NE (current, nullptr);
    // Stored twice: the current performance follows the second row, so selecting the first loads another.
    const auto row = current->writeToDatabase (0, nullptr);
    ASSERT_GT (row, 0) << "the test instrument stores no performance";
    const auto secondUuid = Corvane::Uuid::parseOrNull ("6f1c2a9e-3b4d-4e5f-8a7b-1c2d3e4f5a6b");
    // The second store uses a uuid of its own and must land in a later row, which leaves two rows
    // to choose between. Were there only one, selecting it would not count as loading another
    // performance.
    ASSERT_GT (current->writeToDatabase (0, &secondUuid), row);
    std::vector<std::int64_t> before;
    for (int layer = 0; layer < 4; ++layer)
        before.push_back (targetId (*performance.getLayerModel (layer).getConnection ("Tune")));
    auto select = reader->getObject ("|Current Performance|Select");
    ASSERT_NE (select, nullptr);
    select->setValue (Corvane::Value::makeInt64 (row), Corvane::ChangeType::userAction);
    for (int layer = 0; layer < 4; ++layer)
        EXPECT_TRUE (eventually (
            [&]
            {
                const auto id = targetId (*performance.getLayerModel (layer).getConnection ("Tune"));
                // Three things must hold: the layer is bound, its object is not the one from
                // before the load, and it is the one now found at the layer's path. The path is
                // looked up again on every poll, because the new performance brings new objects
                // under the same path.
                return id != 0 && id != before[(size_t) layer] && id == idOf (layerPath (layer) + "|Tune");
            }))
            << "layer " << layer;
}

TEST_F (PerformanceSectionModelsTest, TheScaleMacroSelectsTheSlotOfTheScaleInUse)
{
    auto& macro = model.getScaleSelectMacro();
    const auto globalSelect = globalPath + "|Scale";
    const auto performanceSelect = performancePath + "|Scale";
    auto globalScale = reader->getObject (globalSelect);
    auto performanceScale = reader->getObject (performanceSelect);
    ASSERT_NE (globalScale, nullptr);
    ASSERT_NE (performanceScale, nullptr);
    // Remembers both slots so that the steps below can show which selection was left untouched,
    // whatever the instrument started with.
    const auto globalBefore = globalScale->getValue().toInt64();
    const auto performanceBefore = performanceScale->getValue().toInt64();

    // Both off: nothing is sent.
    setValueAndWait (*reader, globalPath + "|Use Global Scale", 0);
    setValueAndWait (*reader, performancePath + "|Use Performance Scale", 0);
    ASSERT_TRUE (eventually ([&] { return model.getGlobalModel().getScaleModel().getUseConnection().getIndex() == 0; }));
    macro.setIndex (1);
    ASSERT_TRUE (eventually ([&] { return macro.getIndex() == 1; }));
    // Nothing can be waited for when no change is expected, so the traffic is given time to finish
    // before both slots are compared with their earlier values.
    settle();
    EXPECT_EQ (globalScale->getValue().toInt64(), globalBefore);
    EXPECT_EQ (performanceScale->getValue().toInt64(), performanceBefore);

    // The global scale wins whatever the performance's says.
    macro.setIndex (0);
    settle();
    setValueAndWait (*reader, performancePath + "|Use Performance Scale", 1);
    setValueAndWait (*reader, globalPath + "|Use Global Scale", 1);
    // Starts the global slot at 0, so that the macro's move to 1 can be seen on the instrument.
    setValueAndWait (*reader, globalSelect, 0);
    ASSERT_TRUE (eventually ([&]
                             {
                                 return model.getGlobalModel().getScaleModel().getUseConnection().getIndex() == 1
                                        && model.getPerformance().getScaleModel().getUseConnection().getIndex() == 1;
                             }));
    // The editor must know the reader's slot first: a set to the value it last heard of sends nothing.
    settle();
    macro.setIndex (1);
    EXPECT_TRUE (eventually ([&] { return globalScale->getValue().toInt64() == 1; }));
    settle();
    EXPECT_EQ (performanceScale->getValue().toInt64(), performanceBefore);
    EXPECT_EQ (macro.getIndex(), 1) << "the macro keeps its own position";

    // With only the performance's on, the macro moves the performance's slot.
    setValueAndWait (*reader, globalPath + "|Use Global Scale", 0);
    // Puts the performance's slot at 1, the opposite of where the macro is about to go. The macro
    // still stands at 1 from the step before, so its move to 0 is a change too.
    setValueAndWait (*reader, performanceSelect, 1);
    ASSERT_TRUE (eventually ([&] { return model.getGlobalModel().getScaleModel().getUseConnection().getIndex() == 0; }));
    settle();
    macro.setIndex (0);
    EXPECT_TRUE (eventually ([&] { return performanceScale->getValue().toInt64() == 0; }));

    // Typed slot numbers: "2" selects slot index 1, "0" the first slot, never -1.
    auto& select = model.getPerformance().getScaleModel().getSelectConnection();
    // The typed number counts from 1 and the index from 0: "2" becomes 2 - 1 = 1, while "0" would
    // become -1 and is held at 0. Reading back works the other way, so index 0 is shown as "1".
    select.setText ("2");
    EXPECT_TRUE (eventually ([&] { return performanceScale->getValue().toInt64() == 1; }));
    select.setText ("0");
    EXPECT_TRUE (eventually ([&] { return performanceScale->getValue().toInt64() == 0; }));
    // The editor shows what it last heard, which may still be its own earlier slot.
    EXPECT_TRUE (eventually ([&] { return select.getText (false) == "1"; })) << select.getText (false);
}

TEST_F (PerformanceSectionModelsTest, SourceMenusShowTheProductsNames)
{
    auto& cutoff = *model.getPerformance().getLayerModel (0).getProgram().getPatch().getFilterModel().getConnection ("Cutoff");
    ASSERT_NE (cutoff.getObject(), nullptr);
    Corvane::Common::PopupMenuLabelModSource label (nullptr, &cutoff, 11, juce::Justification::centredLeft);
    // Fills the menu without opening it, so its contents can be read directly. The connection must
    // be bound by now, which the assertion above makes sure of.
    label.buildMenu();

    std::map<std::string, std::vector<std::string>> groups;
    // Collects only entries that have a submenu, filed under the submenu's title; plain entries at
    // the top level are passed over.
    for (juce::PopupMenu::MenuItemIterator it (label.getMenu()); it.next();)
        if (auto* submenu = it.getItem().subMenu.get())
            for (juce::PopupMenu::MenuItemIterator item (*submenu); item.next();)
                groups[it.getItem().text.toStdString()].push_back (item.getItem().text.toStdString());

    const auto offers = [&] (const char* group, const char* name)
    {
        // Looking up a group that is not in the map adds an empty list, so a missing group gives
        // false and not an exception.
        const auto& names = groups[group];
        return std::find (names.begin(), names.end(), name) != names.end();
    };
    EXPECT_TRUE (offers ("Generators", "Filter Env"));
    EXPECT_TRUE (offers ("Generators", "Step Seq Lane"));
    EXPECT_TRUE (offers ("Controllers", "VectrJSX CC 16"));
    EXPECT_TRUE (offers ("Mod Knobs", "Master Knob"));
    EXPECT_FALSE (offers ("FX", "Pre FX Edit 2")) << "the patch refuses the insert slots' edit sources";
}

TEST_F (PerformanceSectionModelsTest, TheSetListSelectorTakesAStoredSetListsRow)
{
    auto setList = reader->getObject ("|sonavex|Set List");
    ASSERT_NE (setList, nullptr);
    // Storing the current set list supplies a row that is known to exist, so the test does not
    // depend on what the database already holds.
    const auto setListRow = setList->writeToDatabase (0, nullptr);
    ASSERT_GT (setListRow, 0) << "the test instrument stores no set list";
    auto& selector = *model.getGlobalModel().getConnection ("Set List");
    ASSERT_NE (selector.getObject(), nullptr);
    EXPECT_TRUE (selector.selectDatabaseId (setListRow));
    // The chosen row is read from a separate object beside the set list and not from the set list
    // itself. It holds the row number, which is what the selector was given.
    auto selected = reader->getObject ("|sonavex|Set List Select");
    EXPECT_TRUE (eventually ([&] { return selected->getValue().toInt64() == setListRow; })) << selected->getValue().toInt64();
}
} // namespace CorvaneEditorTest
