// The product model's patch sections bound through a connected context against the running test
// instrument, with a second client reading back what the editor wrote.

#include "EditorTestEnvironment.h"
#include "BoundProductModelTest.h"

#include "common/Application/StartupTables.h"
#include "common/Parameter/ModulationParameters.h"
#include "product/Parameter/SonavexParameterModel.h"

#include "API/Client/RemoteObject.h"
#include "API/Client/RemoteUndoManager.h"
#include "API/Message/ObjectMessages.rpcz.h"
#include "Parameter/ParameterDescriptor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace CorvaneEditorTest
{
namespace
{
using Corvane::Common::filterTypeValues;
using Corvane::Common::ParameterConnection;
using Corvane::Common::processorTypeValues;
using Corvane::Common::ParameterModelSection;
using Corvane::Sonavex::SonavexParameterModel;

// The constants build on one another from the instrument's root, and initialisation runs top down
// within this unit, so layerA must stay above programA and programA above voiceA.
const std::string layerA = "|Current Performance|Object|Tracks|0|Object";
const std::string programA = layerA + "|Program";
const std::string voiceA = programA + "|Patches|0|Object|Voice";
// These are the first two characters of the keys made below. The first test cuts a key after two
// characters to find its layer again, so a longer name would break that lookup.
const char* const layerNames[] { "A:", "B:", "C:", "D:" };

/** One connection of a patch section with what names it: "A:|Filter|Cutoff" and its path. */
struct Filed
{
    std::string key;
    std::string path;
    // Borrowed from the model, which must outlive the list. The connection stays the same while
    // the object it is bound to comes and goes.
    ParameterConnection* connection = nullptr;
};

/** The connections of the patch sections of every layer (the oscillator's excepted). */
std::vector<Filed> patchConnections (SonavexParameterModel& model)
{
    // Nothing here depends on whether a connection is bound, so the list can be taken once and
    // examined again after type changes.
    std::vector<Filed> result;
    for (int layer = 0; layer < 4; ++layer)
    {
        auto& patch = model.getPerformance().getLayerModel (layer).getProgram().getPatch();
        for (const auto& child : patch.getSubsectionEntries())
        {
            // The oscillator's section is recognised by address, so renaming it would not let it
            // back in.
            if (child.section == &patch.getOscillatorModel())
                continue;
            // Takes the first path of an entry, so an entry needs at least one. The key has three
            // parts because section and connection names repeat across layers, and "Type" repeats
            // across the two processors.
            for (const auto& entry : child.section->getConnectionEntries())
                result.push_back ({ std::string (layerNames[layer]) + "|" + child.section->getName().toStdString() + "|"
                                        + entry.connection->getName().toStdString(),
                                    entry.paths[0].toStdString(), entry.connection });
        }
    }
    return result;
}

/** What a new program's patch leaves unbound by design, by section: the filter ("Quillon") lacks
    the settings of the other types, a processor that is off has none of a type's, and the
    velocity amounts name the first modulation of an envelope intensity that has none. */
const std::map<std::string, std::set<std::string>>& unboundByDesign()
{
    // Names of connections, not the last parts of their paths. The set is shared by both
    // processors, which start out off.
    static const std::set<std::string> processorSettings { "Control Source", "Gate Threshold", "Note On Only", "Below Mode",
                                                           "Below Fixed Value", "Below Source", "Above Mode", "Above Fixed Value",
                                                           "Above Source", "Offset Level", "Offset Value", "Input Amount",
                                                           "Scale Source", "Scale Src Amount", "Mode", "Curve Amount",
                                                           "Attack", "Decay", "Sum Source", "Sum Src Amount", "Steps" };
    // Sections with nothing unbound must be left out rather than given an empty set, since the
    // test compares whole maps and its own map gains a section only with the first unbound
    // connection.
    static const std::map<std::string, std::set<std::string>> names {
        { "Filter",
          { "Vel->Env", "Resonance Type", "Multi Filter Mode 1", "Multi Filter Mode 2", "Multi Filter Preset", "Multi Filter Xfade",
            "Manual 1 LP", "Manual 1 HP", "Manual 1 BP", "Manual 1 Dry", "Manual 2 LP", "Manual 2 HP", "Manual 2 BP", "Manual 2 Dry" } },
        { "Pitch", { "Tune Vel->Env" } },
        { "Mod Proc 1", processorSettings },
        { "Mod Proc 2", processorSettings },
    };
    return names;
}

/** The test instrument, the editor's model bound through a connected context, and a reader. */
class PatchSectionModelsTest : public BoundProductModelTest<>
{
protected:
    /** A section of layer A's patch. */
    ParameterModelSection& section (const char* name)
    {
        // The result is a reference, so a misspelt name cannot come back as null. The exception
        // ends the test and carries the name that was not found.
        auto* found = model.getPerformance().getLayerModel (0).getProgram().getPatch().getSubsection (name);
        if (found == nullptr)
            throw std::runtime_error (std::string ("no section ") + name);
        return *found;
    }
    /** A connection of a section of layer A's patch. */
    ParameterConnection& connection (const char* sectionName, const char* name)
    {
        auto* found = section (sectionName).getConnection (name);
        if (found == nullptr)
            throw std::runtime_error (std::string ("no connection ") + name);
        return *found;
    }
    /** The reader's proxy of a path below layer A's voice. */
    Corvane::ObjectReference<Corvane::RemoteObject> read (const std::string& below) { return reader->getObject (voiceA + "|" + below); }
    /** The id of the reader's object below layer A's voice; 0 when there is none. */
    std::int64_t idOf (const std::string& below) { return idOf (0, below); }
    /** The id of the reader's object below a layer's voice; 0 when there is none. */
    std::int64_t idOf (int layer, const std::string& below)
    {
        // Looks the path up anew on each call instead of keeping a proxy. After a filter or
        // processor type change the same path leads to another object, and callers want the id of
        // the one there now.
        auto object = reader->getObject ("|Current Performance|Object|Tracks|" + std::to_string (layer) + "|Object|Program|Patches|0|Object|Voice|"
                                         + below);
        return object != nullptr ? object->getId() : 0;
    }
    /** A layer's patch section. */
    SonavexParameterModel::Patch& patch (int layer) { return model.getPerformance().getLayerModel (layer).getProgram().getPatch(); }
    /** The id of a connection's target; 0 unbound. */
    static std::int64_t targetId (ParameterConnection& c)
    {
        // Editor and reader are separate clients, so tests compare ids rather than pointers. An
        // unbound connection and a missing object both give 0 and so compare equal; a wait that
        // must see a real binding also asks for a non-zero id.
        auto target = c.getObject();
        return target != nullptr ? target->getId() : 0;
    }
    /** Makes layer A's first processor a quantiser (the instrument's type 7) and waits until its "Steps" binds. */
    void makeFirstProcessorAQuantiser()
    {
        // The "Steps" setting exists only under a process of this type, so the bound connection
        // shows that the change went to the instrument and came back. A failed ASSERT leaves just
        // this helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
        connection ("Mod Proc 1", "Type").setIndex (7);
        ASSERT_TRUE (eventually ([&] { return connection ("Mod Proc 1", "Steps").getObject() != nullptr; }));
    }
    /** Runs the message loop until the condition holds (a minute at most). */
    static bool eventually (const std::function<bool()>& condition) { return runMessageLoopUntil (condition, 60000); }

};
} // namespace

TEST_F (PatchSectionModelsTest, TheFourPatchesBindTheirConnectionsAndEveryTypeBindsTheRest)
{
    // Collected once and kept for the whole test. The later steps change what the connections are
    // bound to, not the list.
    const auto filed = patchConnections (model);
    ASSERT_EQ (filed.size(), 804u) << "201 a patch";

    // One map per layer, so that a failure names the layer and shows the sections and connections
    // that differ.
    std::map<std::string, std::set<std::string>> unbound[4];
    std::size_t numUnbound = 0;
    for (const auto& f : filed)
        if (f.connection->getObject() == nullptr)
        {
            // Turns the key back into a layer index: "C:|Filter|Cutoff" gives "C:", found at
            // position 2. The searched value is a std::string, so the comparison is by characters
            // and not by pointer.
            const auto layer = std::find (std::begin (layerNames), std::end (layerNames), f.key.substr (0, 2)) - std::begin (layerNames);
            unbound[layer][f.connection->getSection()->getName().toStdString()].insert (f.connection->getName().toStdString());
            ++numUnbound;
        }
    // The comparison works in both directions: a connection that fails to bind breaks it, and so
    // does one that binds although it is listed as unbound.
    for (int layer = 0; layer < 4; ++layer)
        EXPECT_EQ (unbound[layer], unboundByDesign()) << "layer " << layerNames[layer];
    std::printf ("%zu of %zu patch connections bound\n", filed.size() - numUnbound, filed.size());

    // Stepping every layer's filter and processors through their types binds each of those.
    std::set<std::string> boundOnce;
    // Adds to the set and removes nothing, so in the end it holds the keys that were bound at one
    // or more of the moments it was called.
    const auto note = [&]
    {
        for (const auto& f : filed)
            if (f.connection->getObject() != nullptr)
                boundOnce.insert (f.key);
    };
    // Taken before the first type change, so that whatever a new program binds already counts.
    note();

    for (int item = 0; item < 12; ++item)
    {
        // All four layers are changed before the first wait, so their updates can run side by side
        // instead of one after another.
        for (int layer = 0; layer < 4; ++layer)
            patch (layer).getFilterModel().getConnection ("Filter Type")->setIndex (item);
        for (int layer = 0; layer < 4; ++layer)
            ASSERT_TRUE (eventually (
                [&]
                {
                    // The type's new value can arrive before the section has moved to the new
                    // filter object. Comparing the Cutoff target with the object now at the path
                    // waits for that second step too; without it the note below could record the
                    // old bindings.
                    const auto frequency = idOf (layer, "Filter|Object|Frequency");
                    auto type = patch (layer).getFilterModel().getConnection ("Filter Type")->getObject();
                    // setIndex took the position in the box, while the object holds the
                    // instrument's raw value, hence the table. Item 1, for example, is raw value 5
                    // and item 11 is 15.
                    return type != nullptr && type->getValue().toInt64() == filterTypeValues[item]
                           && targetId (*patch (layer).getFilterModel().getConnection ("Cutoff")) == frequency;
                }))
                << "layer " << layer << ", filter item " << item;
        // Must come before the next item, which replaces the filter object and unbinds the
        // settings particular to this type.
        note();
    }

    for (int item = 0; item < 7; ++item)
    {
        // Unlike the filter, the processor's box uses the raw type values as its indices, so the
        // table's value is passed and not the item's position.
        for (int layer = 0; layer < 4; ++layer)
            for (int p = 0; p < 2; ++p)
                patch (layer).getModProcessorModel (p)->getConnection ("Type")->setIndex (processorTypeValues[item]);
        // Every processor type has a setting, which the section binds once it follows the new process.
        for (int layer = 0; layer < 4; ++layer)
            for (int p = 0; p < 2; ++p)
                ASSERT_TRUE (eventually (
                    [&]
                    {
                        auto& processor = *patch (layer).getModProcessorModel (p);
                        auto type = processor.getConnection ("Type")->getObject();
                        // Checked before the settings, because until the new type has arrived the
                        // old process's settings could still be bound and match.
                        if (type == nullptr || type->getValue().toInt64() != processorTypeValues[item])
                            return false;
                        // The two processors are modulators 8 and 9 of the voice, so p = 1 gives
                        // "Modulators|9|Object|". The connection's own path, such as
                        // "Processors|0|Object|Steps", is appended to it.
                        const auto slot = "Modulators|" + std::to_string (8 + p) + "|Object|";
                        // One match is enough, since the types differ in the settings they have.
                        // Just the paths below the process object count: "Type" sits beside that
                        // object and stays bound whatever the process is.
                        for (const auto& entry : processor.getConnectionEntries())
                            if (entry.paths[0].startsWith ("Processors|0|Object|") && entry.connection->getObject() != nullptr
                                && targetId (*entry.connection) == idOf (layer, slot + entry.paths[0].toStdString()))
                                return true;
                        return false;
                    }))
                    << "layer " << layer << ", processor " << p << ", item " << item;
        note();
    }

    std::vector<std::string> neverBound;
    // The two velocity amounts are exempt because they depend on an entry in a modulation list,
    // which stepping through types does not create. The processors test covers them.
    for (const auto& f : filed)
        if (boundOnce.count (f.key) == 0 && f.connection->getName() != "Vel->Env" && f.connection->getName() != "Tune Vel->Env")
            neverBound.push_back (f.key);
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty vector.
    EXPECT_TRUE (neverBound.empty()) << neverBound.size() << " never bound, the first " << neverBound.front();
}

TEST_F (PatchSectionModelsTest, OneEditPerSectionFamilyIsReadBackWithItsUndoName)
{
    // Has to come before the proxies are fetched, because the last row's path leads into the
    // quantiser's process.
    ASSERT_NO_FATAL_FAILURE (makeFirstProcessorAQuantiser());

    const struct
    {
        const char* section;
        const char* name;
        // Relative to layer A's voice and used by the reader alone; the editor finds its
        // connection by section and name. The two can differ, as with "Cutoff" and "Frequency".
        const char* path;
    } edits[] {
        { "Filter Env", "Attack", "Modulators|2|Object|Attack Time" },
        { "Amp", "Level", "Amp|Level" },
        { "Output", "Pan", "Output|Pan" },
        { "Pitch", "Tune", "Pitch|Tune" },
        { "Pitch", "Portamento Time", "Pitch|Portamento Time" },
        { "Filter KT", "Low Slope", "Modulators|0|Object|Low Slope" },
        { "Pan LFO", "Frequency", "Modulators|7|Object|Frequency" },
        { "Filter", "Cutoff", "Filter|Object|Frequency" },
        { "Mod Proc 1", "Steps", "Modulators|8|Object|Processors|0|Object|Steps" },
    };

    // Fetched and checkpointed before the first edit, so the reader already holds its objects when
    // the editor starts to write.
    std::vector<Corvane::ObjectReference<Corvane::RemoteObject>> readBacks;
    for (const auto& edit : edits)
    {
        readBacks.push_back (read (edit.path));
        ASSERT_NE (readBacks.back(), nullptr) << edit.path;
    }
    ASSERT_TRUE (reader->checkpoint (30000));

    for (std::size_t i = 0; i < std::size (edits); ++i)
    {
        auto& c = connection (edits[i].section, edits[i].name);
        ASSERT_NE (c.getObject(), nullptr) << edits[i].name;
        auto* descriptor = c.getObject()->getParameterDescriptor();
        ASSERT_NE (descriptor, nullptr);
        const auto before = c.getIndex();
        // Picks a neighbour that differs from the current value, since an unchanged value would
        // pass without any write. With a maximum of 100, a value of 40 becomes 41 and a value of
        // 100 becomes 99.
        const auto wanted = before + 1 <= descriptor->getMaxInt() ? before + 1 : before - 1;
        c.beginGestureAndSetIndex (wanted);

        auto& readBack = readBacks[i];
        // The undo text carries the connection's name, not the path's: editing the filter's
        // "Frequency" object reads "Value Change: Cutoff".
        const auto undoName = "Value Change: " + std::string (edits[i].name);
        EXPECT_TRUE (eventually ([&] { return readBack->getValue().toInt64() == wanted; }))
            << edits[i].path << ": " << before << " to " << wanted << ", read " << readBack->getValue().toInt64();
        ASSERT_NE (readBack->getUndoManager(), nullptr);
        // Waited for separately, as the description need not reach the reader together with the
        // value.
        EXPECT_TRUE (eventually ([&] { return readBack->getUndoManager()->getUndoDescription() == undoName; }))
            << edits[i].path << ": " << readBack->getUndoManager()->getUndoDescription();
    }
}

TEST_F (PatchSectionModelsTest, FilterTypeAndCutoffTextsAndTheObjectFollowingATypeChange)
{
    auto& filterType = connection ("Filter", "Filter Type");
    auto& cutoff = connection ("Filter", "Cutoff");
    auto type = read ("Filter|Type");
    ASSERT_NE (type, nullptr);

    // The change comes from the second client, so the editor has to follow an edit it did not
    // make. Raw value 15 is the box's item 11.
    type->setValue (Corvane::Value::makeInt (15), Corvane::ChangeType::userAction);
    ASSERT_TRUE (eventually ([&] { return filterType.getIndex() == 11; }));
    EXPECT_EQ (filterType.getText (false), "Multi Filter");
    // The multi filter's own settings bind to the new object after the asynchronous update.
    ASSERT_TRUE (eventually ([&] { return targetId (connection ("Filter", "Manual 1 LP")) == idOf ("Filter|Object|Manual 1 LP"); }));
    EXPECT_EQ (targetId (cutoff), idOf ("Filter|Object|Frequency"));
    // "Bass" is bound in a new program, as it is missing from the list of unbound names, so null
    // here shows that a setting the new type lacks is let go.
    EXPECT_EQ (connection ("Filter", "Bass").getObject(), nullptr);

    type->setValue (Corvane::Value::makeInt (7), Corvane::ChangeType::userAction);
    // Both halves matter: the multi filter's setting has to be released and the shared Cutoff has
    // to move to the new object.
    ASSERT_TRUE (eventually ([&] { return connection ("Filter", "Manual 1 LP").getObject() == nullptr && targetId (cutoff) == idOf ("Filter|Object|Frequency"); }));
    EXPECT_EQ (filterType.getIndex(), 0) << "a raw value outside the items reads as the first";
    // The items run from 0 to 11, so 12 is the first index past the end.
    EXPECT_EQ (filterType.getItemText (12, false), "n/a");

    filterType.setIndex (1);
    EXPECT_TRUE (eventually ([&] { return type->getValue().toInt64() == 5; }));
    ASSERT_TRUE (eventually ([&] { return targetId (connection ("Filter", "Resonance Type")) == idOf ("Filter|Object|Resonance Type"); }));

    // Fetched after the last type change has settled, because that change put a new object at this
    // path.
    auto frequency = read ("Filter|Object|Frequency");
    frequency->setValue (Corvane::Value::makeInt (1380), Corvane::ChangeType::userAction);
    ASSERT_TRUE (eventually ([&] { return cutoff.getIndex() == 1380; }));
    // The index counts hundredths: 1380 reads "+13.80" and -50 reads "-0.50". The second text is
    // asked for by index and leaves the parameter as it is.
    EXPECT_EQ (cutoff.getText (false), "+13.80");
    EXPECT_EQ (cutoff.getItemText (-50, false), "-0.50");
}

TEST_F (PatchSectionModelsTest, ProcessorsFollowTheirTypeAndVelocityAmountsFollowTheirModulation)
{
    auto& type = connection ("Mod Proc 2", "Type");
    // The references are kept through the type changes below; what changes is the object behind
    // them.
    auto& steps = connection ("Mod Proc 2", "Steps");
    auto& offset = connection ("Mod Proc 2", "Offset Level");
    EXPECT_EQ (steps.getObject(), nullptr);

    // The box's items are the instrument's own types.
    type.setIndex (7);
    EXPECT_TRUE (eventually ([&] { return read ("Modulators|9|Object|Processors|0|Type")->getValue().toInt64() == 7; }));
    // The non-zero check keeps the wait from succeeding while neither the connection nor the path
    // has an object, when both ids are 0.
    ASSERT_TRUE (eventually ([&] { return targetId (steps) != 0 && targetId (steps) == idOf ("Modulators|9|Object|Processors|0|Object|Steps"); }));
    EXPECT_EQ (offset.getObject(), nullptr);

    type.setIndex (2);
    // The connection "Offset Level" is bound to the process's "Level". The quantiser's "Steps" has
    // to be gone by the time this one is bound.
    ASSERT_TRUE (eventually ([&] { return targetId (offset) != 0 && targetId (offset) == idOf ("Modulators|9|Object|Processors|0|Object|Level"); }));
    EXPECT_EQ (steps.getObject(), nullptr);
    EXPECT_EQ (type.getIndex(), 2);
    EXPECT_EQ (type.getText (false), "Offset");

    // The filter envelope's velocity amount follows the intensity's modulation list.
    auto& velocity = connection ("Filter", "Vel->Env");
    EXPECT_EQ (velocity.getObject(), nullptr);
    auto modulations = read ("Filter|Object|Frequency EG Modulation|Intensity Modulations");
    ASSERT_NE (modulations, nullptr);
    // Inserts one child at position 0. The velocity amount binds to the "Intensity" of that first
    // entry and is released again when the entry is deleted.
    modulations->createChildren (0, 1, Corvane::ChangeType::userAction);
    ASSERT_TRUE (eventually (
        [&] { return targetId (velocity) != 0 && targetId (velocity) == idOf ("Filter|Object|Frequency EG Modulation|Intensity Modulations|0|Intensity"); }));
    modulations->deleteChildren (0, 1, Corvane::ChangeType::userAction);
    EXPECT_TRUE (eventually ([&] { return velocity.getObject() == nullptr; }));

    // The pitch envelope's binds at the next binding only.
    auto& tuneVelocity = connection ("Pitch", "Tune Vel->Env");
    auto tuneModulations = read ("Pitch|Tune EG Modulation|Intensity Modulations");
    ASSERT_NE (tuneModulations, nullptr);
    tuneModulations->createChildren (0, 1, Corvane::ChangeType::userAction);
    // Something that must not happen cannot be waited for. Both clients pass a checkpoint and the
    // message loop runs for 100 ms, so that a binding triggered by the new child would have had
    // time to appear.
    ASSERT_TRUE (reader->checkpoint (30000));
    ASSERT_TRUE (context->getClient()->checkpoint (30000));
    runMessageLoopFor (100);
    EXPECT_EQ (tuneVelocity.getObject(), nullptr);
    // Rebinds from the root as seen by the editor's own client. The next expectation does not
    // wait, so it relies on the binding being complete when the call returns.
    model.rebindObjects (context->getClient()->getObject ("|"));
    EXPECT_EQ (targetId (tuneVelocity), idOf ("Pitch|Tune EG Modulation|Intensity Modulations|0|Intensity"));
}

TEST_F (PatchSectionModelsTest, ResetsPortamentoTypesAndPanModulationsAsTheEditorSeesThem)
{
    // Resets write the descriptor's conversion of the stored default.
    ASSERT_NO_FATAL_FAILURE (makeFirstProcessorAQuantiser());
    const struct
    {
        const char* section;
        const char* name;
        const char* path;
        // Differs from the default, so that the reset has a visible effect.
        std::int64_t away;
        std::int64_t reset; // -1: the descriptor's conversion, read from the instrument
        // The default in stored units, which differ from the index by a factor that depends on the
        // parameter: 138.0 is index 13800 for Cutoff, 0.5 is 50 for Portamento Time, and 100.0
        // stays 100 for Level.
        Corvane::Value stored;
    } resets[] {
        { "Filter", "Cutoff", "Filter|Object|Frequency", 500, 13800, Corvane::Value::makeFloat (138.0f) },
        { "Filter", "Input Trim", "Filter|Object|Input Trim", 20, 100, Corvane::Value::makeFloat (100.0f) },
        { "Filter", "Resonance", "Filter|Object|Resonance", 300, 0, Corvane::Value::makeFloat (0.0f) },
        { "Pitch", "Portamento Time", "Pitch|Portamento Time", 400, 50, Corvane::Value::makeFloat (0.5f) },
        { "Pitch", "Pitch Bend Up", "Pitch|Pitch Bend Range Up", 7, -1, Corvane::Value::makeInt (2) },
        { "Pitch", "Pitch Bend Down", "Pitch|Pitch Bend Range Down", -7, -1, Corvane::Value::makeInt (-2) },
        { "Pitch", "Slope", "Pitch|Slope", 0, -1, Corvane::Value::makeFloat (1.0f) },
        { "Amp", "Level", "Amp|Level", 30, 100, Corvane::Value::makeFloat (100.0f) },
        { "Filter KT", "Low Slope", "Modulators|0|Object|Low Slope", 0, -1, Corvane::Value::makeFloat (-1.0f) },
        { "Filter KT", "High Slope", "Modulators|0|Object|High Slope", 0, -1, Corvane::Value::makeFloat (1.0f) },
        { "Pan LFO", "Frequency", "Modulators|7|Object|Frequency", 100, -1, Corvane::Value::makeFloat (2.0f) },
        { "Pan LFO", "Note Length", "Modulators|7|Object|MIDI Sync|Note Length", 9, -1, Corvane::Value::makeInt (3) },
        { "Mod Proc 1", "Steps", "Modulators|8|Object|Processors|0|Object|Steps", 9, 2, Corvane::Value::makeInt (2) },
    };
    for (const auto& r : resets)
    {
        auto object = read (r.path);
        ASSERT_NE (object, nullptr) << r.path;
        // Any negative entry selects the conversion, so a default that is itself negative cannot
        // be written in the table. Pitch Bend Down, stored as -2, therefore uses -1 and asks the
        // descriptor.
        const auto expected = r.reset >= 0 ? r.reset : object->getParameterDescriptor()->convertValueFromStorage (r.stored).getInt();
        setValueAndWait (*reader, voiceA + "|" + r.path, r.away);
        auto& c = connection (r.section, r.name);
        // The reset starts once the editor itself sees the other value, which also shows that the
        // connection is bound. For Cutoff the value goes to 500 and the reset brings it to 13800.
        ASSERT_TRUE (eventually ([&] { return c.getObject() != nullptr && c.getObject()->getValue().toInt64() == r.away; })) << r.name;
        c.resetToDefault();
        EXPECT_TRUE (eventually ([&] { return object->getValue().toInt64() == expected; }))
            << r.section << " " << r.name << ": " << object->getValue().toInt64() << ", expected " << expected;
    }

    // Only the first two portamento types are offered.
    auto& portamentoType = connection ("Pitch", "Portamento Type");
    setValueAndWait (*reader, voiceA + "|Pitch|Portamento Type", 3);
    // The object keeps the raw value 3 although the box has no such item; the box then reads as
    // its first item, 0, without writing that back.
    ASSERT_TRUE (eventually ([&] { return portamentoType.getObject()->getValue().toInt64() == 3; }));
    EXPECT_EQ (portamentoType.getIndex(), 0);
    portamentoType.setIndex (1);
    EXPECT_TRUE (eventually ([&] { return read ("Pitch|Portamento Type")->getValue().toInt64() == 1; }));

    // Pan's modulation list starts at its second child: the first is the pan LFO's.
    auto& pan = connection ("Output", "Pan");
    auto panObject = read ("Output|Pan");
    // A new program's pan has one child, whose intensity the "Pan LFO" connection uses. The list
    // offered for Pan leaves it out, so its entry 0 is child 1.
    ASSERT_EQ (panObject->getNumChildren(), 1);
    EXPECT_EQ (targetId (connection ("Output", "Pan LFO")), idOf ("Output|Pan|0|Intensity"));
    EXPECT_EQ (pan.getNumModulations(), 0);
    pan.addModulation (255);
    // Two children but one modulation, because of that offset. Deleting modulation 0 must remove
    // child 1; the source checked at the end shows that child 0 was left alone.
    ASSERT_TRUE (eventually ([&] { return panObject->getNumChildren() == 2 && pan.getNumModulations() == 1; }));
    pan.deleteModulation (0);
    ASSERT_TRUE (eventually ([&] { return panObject->getNumChildren() == 1; }));
    EXPECT_EQ (read ("Output|Pan|0|Source")->getValue().toInt64(), 731) << "the pan LFO stays";
}

TEST_F (PatchSectionModelsTest, AProgramStoredAndReadBackKeepsEveryPatchParameter)
{
    // Away from every default, in each part the patch sections bind.
    const std::vector<std::pair<std::string, std::int64_t>> values {
        { "Filter|Type", 15 },
        { "Filter|Object|Manual 2 Dry", 40 },
        { "Filter|Object|Mode 2", 7 },
        { "Filter|Object|Crossfade", 25 },
        { "Filter|Object|Frequency", 9000 },
        { "Filter|Object|Frequency LFO Modulation|Intensity", 30 },
        { "Pitch|Portamento", 1 },
        { "Pitch|Portamento Fingered", 1 },
        { "Pitch|Portamento Type", 4 },
        { "Pitch|Portamento Time", 250 },
        { "Output|Random Pan", 1 },
        { "Output|Pan|0|Intensity", 60 },
        { "Modulators|8|Object|Processors|0|Type", 7 },
        { "Modulators|8|Object|Processors|0|Object|Steps", 5 },
        { "Modulators|1|Object|Low Key", 40 },
        { "Modulators|5|Object|MIDI Sync|Note Length", 8 },
        { "Modulators|3|Object|Trigger|Trigger Threshold", 20 },
        { "Amp EG|Attack Time", 300 },
    };
    // Applied in list order, which matters: a type has to be set before the settings below its
    // object. "Manual 2 Dry" needs filter type 15, and "Steps" needs processor type 7.
    for (const auto& [path, value] : values)
        setValueAndWait (*reader, voiceA + "|" + path, value);
    // Comes after the filter type is set, since the list belongs to the filter object and a type
    // change replaces that object.
    read ("Filter|Object|Frequency EG Modulation|Intensity Modulations")->createChildren (0, 1, Corvane::ChangeType::userAction);
    ASSERT_TRUE (reader->checkpoint (30000));

    auto program = reader->getObject (programA);
    std::string stored;
    // Keeps the whole program as bytes, the reference for the comparison after reading back.
    ASSERT_TRUE (program->writeToBuffer (stored));
    // One helper for both directions, so that writing and reading use the same object path and
    // file name. It returns the result code from the response for the caller to check.
    const auto transfer = [&] (bool write)
    {
        auto& objects = *reader->getObjectService();
        if (write)
        {
            ZubiProtocolMessage::WriteToFileRequest request;
            request.mutable_object_path()->set_path (programA);
            request.set_file_path ("patch.qxprog");
            ZubiProtocolMessage::WriteToFileResponse response;
            objects.WriteToFile (request, &response, 30000);
            return response.result();
        }
        ZubiProtocolMessage::ReadFromFileRequest request;
        request.mutable_object_path()->set_path (programA);
        request.set_file_path ("patch.qxprog");
        ZubiProtocolMessage::ReadFromFileResponse response;
        objects.ReadFromFile (request, &response, 30000);
        return response.result();
    };
    ASSERT_EQ (transfer (true), ZubiProtocolMessage::RESULT_OK);

    // Moves the program away from what was stored. Changing the two types also replaces the
    // objects that hold the crossfade, the steps and other listed values, so reading back has to
    // rebuild them and not just set numbers.
    setValueAndWait (*reader, voiceA + "|Filter|Type", 6);
    setValueAndWait (*reader, voiceA + "|Pitch|Portamento Time", 0);
    setValueAndWait (*reader, voiceA + "|Modulators|8|Object|Processors|0|Type", 0);
    std::string changed;
    ASSERT_TRUE (program->writeToBuffer (changed));
    // Guards the later comparison: if the program had not changed, equal bytes after reading would
    // prove nothing.
    ASSERT_NE (changed, stored);

    ASSERT_EQ (transfer (false), ZubiProtocolMessage::RESULT_OK);
    ASSERT_TRUE (reader->checkpoint (30000));
    std::string readBack;
    ASSERT_TRUE (program->writeToBuffer (readBack));
    // Equal bytes also cover parameters missing from the list above. The loop that follows adds
    // the path and value when one of the listed ones is wrong.
    EXPECT_EQ (readBack, stored);
    for (const auto& [path, value] : values)
        EXPECT_EQ (read (path)->getValue().toInt64(), value) << path;
    // The modulation entry and the pan LFO's source are not in the list of values, so they are
    // checked on their own.
    EXPECT_EQ (read ("Filter|Object|Frequency EG Modulation|Intensity Modulations")->getNumChildren(), 1);
    EXPECT_EQ (read ("Output|Pan|0|Source")->getValue().toInt64(), 731);

    // The editor's connections follow the objects read back.
    EXPECT_TRUE (eventually ([&] { return targetId (connection ("Filter", "Manual 2 Dry")) == idOf ("Filter|Object|Manual 2 Dry"); }));
    EXPECT_TRUE (eventually ([&] { return connection ("Filter", "Manual 2 Dry").getIndex() == 40; }));
}
} // namespace CorvaneEditorTest
