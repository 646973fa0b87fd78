// The effect slot models bound through a connected context against the running test instrument:
// the product's reverb slot, and three program slots filed as the program's model files them,
// with a second client reading back what the editor wrote.

#include "EditorTestEnvironment.h"
#include "TestEffectTables.h"
#include "TestInstrumentFixture.h"
#include "TestInstrumentSession.h"

#include "common/Parameter/EffectAlgorithmParameterModelBase.h"
#include "common/Parameter/EffectParameterModel.h"
#include "product/Parameter/SonavexParameterModel.h"

#include "API/Client/RemoteObject.h"
#include "Catalogue/Mixer/EffectTypeList.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace CorvaneEditorTest
{
namespace
{
using Corvane::Common::EffectAlgorithmParameterModelBase;
using Corvane::Common::EffectParameterModel;
using Corvane::Common::EffectParameterModelBase;
using Corvane::Common::ParameterConnection;
using Corvane::Common::ParameterModelSection;
using Corvane::Sonavex::SonavexParameterModel;
using Corvane::TestInstrument::RowTable;

// Written without a leading bar because sections are filed with paths relative to their root;
// slotPath() adds the bar where a full path is needed.
const std::string programA = "Current Performance|Object|Tracks|0|Object|Program";
const std::string reverbSlot = "|Current Performance|Object|Audio Outputs|Main|Pre-Fader Effects|Insert Effects|0";
// Relative to the slot's object. From "Effect Rack|Insert Effects|0" the three steps up lead to
// the program, and "Macro Modifiers|Assignable" is found below it.
const char* const programMacros = "..|..|..|Macro Modifiers|Assignable";
// Levels that every slot has a connection for but that only some effect types carry; the binding
// test looks each one up in the type's row table.
const char* const levels[] { "Input Trim", "Output Level", "Gain Adjust", "Volume" };

/** The names the internal list gives a type's parameters: the effect's own two, the row table's
    parameters directly below the effect, then those of each group, depth first. */
std::vector<std::string> walkOrder (const RowTable& rows)
{
    // A small tree of parameter names. Each node keeps its own parameters apart from its groups,
    // which is what lets emit() list them first even when the rows mix the two.
    struct Group
    {
        std::vector<std::string> parameters;
        std::vector<std::pair<std::string, Group>> groups;

        // Groups are kept in a vector and searched in turn, so they stay in the order in which the
        // rows first name them; a map would sort them by name.
        Group& group (const std::string& name)
        {
            for (auto& g : groups)
                if (g.first == name)
                    return g.second;
            return groups.emplace_back (name, Group {}).second;
        }
        void add (const std::string& path)
        {
            // Splits at the first bar and hands the rest to the group, so "A|B|C" ends as
            // parameter C in group B of group A.
            const auto bar = path.find ('|');
            if (bar == std::string::npos)
                parameters.push_back (path);
            else
                group (path.substr (0, bar)).add (path.substr (bar + 1));
        }
        void emit (const std::string& prefix, std::vector<std::string>& out) const
        {
            // Rows "X", "G|Y", "Z" therefore come out as X, Z, G|Y: the parameters of this level
            // first, then each group with its name put in front.
            for (const auto& p : parameters)
                out.push_back (prefix + p);
            for (const auto& g : groups)
                g.second.emit (prefix + g.first + "|", out);
        }
    } top;

    // These two belong to the effect itself and lead the list, ahead of the rows. setType() relies
    // on "Enable" being at index 0.
    top.parameters = { "Enable", "Wet/Dry" };
    for (const auto& row : rows)
        top.add (row.path);
    std::vector<std::string> names;
    top.emit ({}, names);
    return names;
}

/** The row of a path, or null. */
const Corvane::TestInstrument::ParameterRow* rowOf (const RowTable& rows, const std::string& path)
{
    for (const auto& row : rows)
        if (path == row.path)
            return &row;
    return nullptr;
}

/** The rows of a type name of the test instrument. */
const RowTable& rowsOf (const std::string& typeName)
{
    for (const auto& type : Corvane::TestInstrument::getEffectTypeRows())
        if (typeName == Corvane::EffectTypeList::nameOfType (type.typeIndex))
            return type.rows();
    // The function returns a reference and has no empty table to fall back on, so an unknown name
    // throws, which GoogleTest reports as a failure of the running test.
    throw std::runtime_error ("no test effect type " + typeName);
}

/** The editor's product model and three program slots bound against the test instrument, and a reader. */
class EffectSlotModelsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (testInstrument.isRunning()) << testInstrument.getOutput();
        auto editorClient = connectProductClient (testInstrument.getPort(), "Editor");
        reader = connectProductClient (testInstrument.getPort(), "Reader");
        ASSERT_NE (editorClient, nullptr);
        ASSERT_NE (reader, nullptr);
        // The context takes over the editor's client; from here on it is reached through
        // context->getClient().
        context = std::make_unique<TestInstrumentContext> (std::move (editorClient));

        // The index into slots is also the index of the insert effect, so preFx, modFx and delay
        // land on objects 0, 1 and 2.
        for (int i = 0; i < 3; ++i)
            program.addSubsection (slots[i], juce::String (programA) + "|Effect Rack|Insert Effects|" + juce::String (i));

        // Points at the same object as modFx but under a root of its own, so the typed slot and
        // the generic slot can both be bound to one effect.
        typedRoot.addSubsection (&typed, juce::String (programA) + "|Effect Rack|Insert Effects|1");

        for (auto* root : { static_cast<ParameterModelSection*> (&model), &program, &typedRoot })
        {
            // The context is set before the rebinding, and each root is bound from the
            // instrument's top object, as the paths filed above begin there.
            root->setContext (context.get());
            root->rebindObjects (context->getClient()->getObject ("|"));
        }
    }

    void TearDown() override
    {
        // Undoes SetUp() in reverse for each root: objects are let go first, then the context.
        // GoogleTest also calls this after a failed SetUp(), so it may run on roots that were
        // never bound.
        for (auto* root : { static_cast<ParameterModelSection*> (&model), &program, &typedRoot })
        {
            root->rebindObjects (nullptr);
            root->setContext (nullptr);
        }
    }

    /** The full path of a program slot's object. */
    static std::string slotPath (int slot) { return "|" + programA + "|Effect Rack|Insert Effects|" + std::to_string (slot); }

    /** The reader's ids of full paths, 0 for those that do not resolve. */
    std::vector<std::int64_t> idsOf (const std::vector<std::string>& paths)
    {
        // All paths go out in one request, which matters for effects with many parameters.
        // Unresolved paths become 0 instead of being dropped, so ids[i] still belongs to paths[i].
        std::vector<Corvane::ObjectReference<Corvane::Object>> objects;
        reader->findObjectsByPaths (paths, objects);
        std::vector<std::int64_t> ids;
        for (const auto& object : objects)
            ids.push_back (object != nullptr ? object->getId() : 0);
        return ids;
    }
    /** The reader's id of a full path; 0 when it does not resolve. */
    std::int64_t idOf (const std::string& path) { return idsOf ({ path })[0]; }
    /** The id of a connection's target; 0 unbound. */
    static std::int64_t targetId (ParameterConnection& c)
    {
        // Object ids come from the instrument, so the id seen through the editor's client can be
        // compared directly with the one the reader gets for a path.
        auto target = c.getObject();
        return target != nullptr ? target->getId() : 0;
    }

    /** Sets a slot's type by name through its "Type" connection and waits until the internal list
        follows the new effect object. */
    void setType (EffectParameterModel& slot, const std::string& slotObject, const std::string& typeName)
    {
        auto& type = slot.getTypeConnection();
        // Until "Type" is bound there is no list of types to search, so this wait has to come
        // before the index range is read.
        ASSERT_TRUE (eventually ([&] { return type.getObject() != nullptr; }));
        int item = -1;
        const auto [low, high] = type.getIndexRange();
        // The index is found by its text, so the tests do not depend on the order of the types;
        // the loop ends at the first match.
        for (int i = low; i <= high && item < 0; ++i)
            if (type.getItemText (i, false) == juce::String (typeName))
                item = i;
        ASSERT_GE (item, 0) << typeName;
        type.setIndex (item);

        auto& list = slot.getInternalParameters();
        ASSERT_TRUE (eventually (
            [&]
            {
                // The type's name may change before the list follows it. A new type brings a new
                // effect object, so the first connection must also point to the "Enable" that the
                // reader finds now, not to the one of the previous effect.
                return type.getText (false) == juce::String (typeName) && list.getNumAssigned() > 0
                       && targetId (list.getConnectionAt (0)) == idOf (slotObject + "|Object|Enable");
            }))
            << typeName;
    }

    /** Runs the message loop until the condition holds (a minute at most). */
    static bool eventually (const std::function<bool()>& condition) { return runMessageLoopUntil (condition, 60000); }

    // Members are destroyed in reverse order, so the models go first, then the context with the
    // editor's client, then the reader, and the instrument last.
    CorvaneTest::TestInstrumentFixture testInstrument;
    std::unique_ptr<Corvane::Sonav8::SonavexClient> reader;
    std::unique_ptr<TestInstrumentContext> context;
    SonavexParameterModel model;
    ParameterModelSection program { nullptr, "Program" };
    // The number after the slot index is the slot's first edit macro. Each slot uses three in a
    // row: 16 to 18 here, 19 to 21 for "Mod FX" and 22 to 24 for "Delay".
    EffectParameterModel preFx { &program, "Pre FX", programMacros, 0, 16, 277 };
    EffectParameterModel modFx { &program, "Mod FX", programMacros, 1, 19, 277 };
    EffectParameterModel delay { &program, "Delay", programMacros, 2, 22, 277 };
    EffectParameterModel* slots[3] { &preFx, &modFx, &delay };
    // A slot that binds algorithm models, on the object of "Mod FX".
    ParameterModelSection typedRoot { nullptr, "Typed" };
    EffectParameterModelBase typed { &typedRoot, "Typed FX", 1 };
};

/** Every connection of a section's tree with its path below the section's object. */
void collectConnections (const ParameterModelSection& section, const std::string& prefix,
                         std::vector<std::pair<ParameterConnection*, std::string>>& out)
{
    // Takes the first path of each connection and recurses into the subsections with their path
    // and a bar added, so parameter P of child G is listed as "G|P".
    for (const auto& entry : section.getConnectionEntries())
        out.emplace_back (entry.connection, prefix + entry.paths[0].toStdString());
    for (const auto& child : section.getSubsectionEntries())
        collectConnections (*child.section, prefix + child.relativePath.toStdString() + "|", out);
}
} // namespace

TEST_F (EffectSlotModelsTest, TheInternalListFollowsEveryTestTypeWithoutStaleHooks)
{
    auto& list = preFx.getInternalParameters();
    const auto slotObject = slotPath (0);

    // Every type in turn, then back to the first: a connection that held a multiplier, a note value
    // or a level before must show nothing of it now.
    std::vector<std::string> typeNames;
    for (const auto& type : Corvane::TestInstrument::getEffectTypeRows())
        typeNames.push_back (Corvane::EffectTypeList::nameOfType (type.typeIndex));
    ASSERT_EQ (typeNames.size(), 35u);
    // The first type comes round again after all the others, which makes 36 passes and also covers
    // the change from the last type back to it.
    typeNames.push_back (typeNames.front());

    for (const auto& typeName : typeNames)
    {
        ASSERT_NO_FATAL_FAILURE (setType (preFx, slotObject, typeName));
        const auto& rows = rowsOf (typeName);
        const auto expected = walkOrder (rows);
        // The list has 100 connections, indices 0 to 99; a type with more parameters could not be
        // shown in full.
        ASSERT_LE (expected.size(), 100u) << typeName;
        ASSERT_EQ (list.getNumAssigned(), (int) expected.size()) << typeName;

        std::vector<std::string> paths;
        for (const auto& name : expected)
            paths.push_back (slotObject + "|Object|" + name);
        // Looked up after setType() has returned, since the ids belong to the effect object of the
        // present type.
        const auto ids = idsOf (paths);

        for (int i = 0; i < (int) expected.size(); ++i)
        {
            auto& c = list.getConnectionAt (i);
            const juce::String name (expected[(size_t) i]);
            SCOPED_TRACE (typeName + ": " + expected[(size_t) i]);
            EXPECT_EQ (c.getName(), name);
            // The lookup by name must lead to the same connection as the index, which shows that
            // the names were renewed along with the targets.
            EXPECT_EQ (list.getConnection (name), &c);
            EXPECT_EQ (targetId (c), ids[(size_t) i]);
            // Needed beside the comparison above: two unresolved objects would both give 0 and
            // count as equal.
            EXPECT_NE (ids[(size_t) i], 0);

            // The three kinds exclude each other in this order. A name with "Base Note" is a note
            // value even if it also contains "Times", and a multiplier is not a level even if it
            // contains "Output".
            const bool noteValue = name.contains ("Base Note");
            const bool multiplier = ! noteValue && (name.contains ("Times") || name.contains ("Multiplier"));
            const bool level = ! noteValue && ! multiplier
                               && (name.contains ("Trim") || name.contains ("Output") || name.contains ("Level") || name == "Gain Adjust");
            // Note values and multipliers both show their own texts, but only multipliers can be
            // typed in, and only levels have a default value.
            EXPECT_EQ (c.hasItemTextFunction(), noteValue || multiplier);
            EXPECT_EQ (c.hasTextParser(), multiplier);
            EXPECT_EQ (c.hasDefaultValue(), level);
            // "Wet/Dry" and the trigger sources carry no list of their own; the other connections
            // must point to the very list the slot holds, not to a copy.
            const bool sectionSources = name == "Wet/Dry" || name.contains ("Trigger Source");
            EXPECT_EQ (c.getAllowedModulationSources(), sectionSources ? nullptr : &preFx.getAllowedSources());
            // "Enable" and "Wet/Dry" are put in by walkOrder() and need not have a row, so
            // modulation is compared just where the table describes the parameter.
            if (const auto* row = rowOf (rows, expected[(size_t) i]))
            {
                EXPECT_EQ (c.isModulatable(), row->range.modulatable);
            }
        }
        // The connections past the type's last parameter must be back in their reserved state.
        // This catches a short type that follows a longer one and leaves old names, targets or
        // hooks behind.
        for (int i = (int) expected.size(); i < 100; ++i)
        {
            auto& c = list.getConnectionAt (i);
            EXPECT_EQ (c.getName(), "Reserved " + juce::String (i)) << typeName;
            EXPECT_EQ (c.getObject(), nullptr) << typeName << " " << i;
            EXPECT_FALSE (c.isModulatable() || c.hasItemTextFunction() || c.hasTextParser() || c.hasDefaultValue()) << typeName << " " << i;
        }
    }
}

TEST_F (EffectSlotModelsTest, TheSlotsBindTheirFixedConnectionsButTheLevelsTheirTypeLacks)
{
    const char* const types[] { "Guitar Amp", "Black Phase", "Tape Echo" };
    for (int i = 0; i < 3; ++i)
        ASSERT_NO_FATAL_FAILURE (setType (*slots[i], slotPath (i), types[i]));

    auto& reverb = model.getPerformance().getReverbModel();
    // The reverb slot belongs to the product's own model and already has a type, so the test waits
    // for its list instead of choosing one.
    ASSERT_TRUE (eventually ([&] { return reverb.getInternalParameters().getNumAssigned() > 0; }));
    ASSERT_EQ (reverb.getTypeConnection().getText (false), "Halcyra");

    const struct
    {
        EffectParameterModel* slot;
        std::string object;
        std::string macros;
        int firstMacro;
    } filed[] {
        { &preFx, slotPath (0), "|" + programA + "|Macro Modifiers|Assignable|", 16 },
        { &modFx, slotPath (1), "|" + programA + "|Macro Modifiers|Assignable|", 19 },
        { &delay, slotPath (2), "|" + programA + "|Macro Modifiers|Assignable|", 22 },
        { &reverb, reverbSlot, "|Current Performance|Object|Macro Modifiers|", 0 },
    };

    int bound = 0;
    for (const auto& f : filed)
    {
        const auto typeName = f.slot->getTypeConnection().getText (false).toStdString();
        const auto& rows = rowsOf (typeName);
        // "Type" and "Name" sit on the slot itself, while "Enable" and "Wet/Dry" belong to the
        // effect below "Object", which is replaced when the type changes.
        std::map<std::string, std::string> paths {
            { "Enable", f.object + "|Object|Enable" },
            { "Type", f.object + "|Type" },
            { "Name", f.object + "|Name" },
            { "Wet/Dry", f.object + "|Object|Wet/Dry" },
        };
        // "Edit 2" of "Mod FX", for example, leads to macro 19 + 1 = 20. The reverb counts from 0
        // in the performance's macros instead of the program's.
        for (int e = 0; e < 3; ++e)
            paths["Edit " + std::to_string (e + 1)] = f.macros + std::to_string (f.firstMacro + e) + "|Value";
        std::set<std::string> lacking;
        for (const auto* level : levels)
        {
            // A level the type has no row for must stay unbound, so it goes to the lacking names
            // instead of getting a path that would not resolve.
            if (rowOf (rows, level) != nullptr)
                paths[level] = f.object + "|Object|" + level;
            else
                lacking.insert (level);
        }

        for (const auto& entry : f.slot->getConnectionEntries())
        {
            const auto name = entry.connection->getName().toStdString();
            SCOPED_TRACE (f.slot->getName().toStdString() + " (" + typeName + "): " + name);
            if (lacking.count (name) != 0)
            {
                EXPECT_EQ (entry.connection->getObject(), nullptr);
                continue;
            }
            // A connection this test has no path for ends it here, so a new fixed connection has
            // to be added to the map above.
            ASSERT_EQ (paths.count (name), 1u);
            const auto id = idOf (paths[name]);
            EXPECT_NE (id, 0);
            EXPECT_EQ (targetId (*entry.connection), id);
            bound += targetId (*entry.connection) != 0 ? 1 : 0;
        }
    }
    // Four slots with eleven connections each give the 44: four basic ones, three edits and four
    // levels. Levels a type lacks keep the number below that, so it is printed and not checked.
    std::printf ("%d of 44 fixed slot connections bound\n", bound);
}

TEST_F (EffectSlotModelsTest, EditsOfTheSlotsAreReadBackByASecondClient)
{
    // "Wet/Dry" lies on the effect object, so the slot needs an effect before that edit; the macro
    // of "Edit 1" exists without one.
    ASSERT_NO_FATAL_FAILURE (setType (modFx, slotPath (1), "Black Phase"));
    auto& reverb = model.getPerformance().getReverbModel();

    const struct
    {
        ParameterConnection* connection;
        std::string path;
    } edits[] {
        { modFx.getConnection ("Wet/Dry"), slotPath (1) + "|Object|Wet/Dry" },
        { preFx.getConnection ("Edit 1"), "|" + programA + "|Macro Modifiers|Assignable|16|Value" },
        { reverb.getConnection ("Input Trim"), reverbSlot + "|Object|Input Trim" },
    };
    for (const auto& e : edits)
    {
        auto& c = *e.connection;
        SCOPED_TRACE (c.getName().toStdString());
        ASSERT_TRUE (eventually ([&] { return c.getObject() != nullptr; }));
        auto before = reader->getObject (e.path);
        ASSERT_NE (before, nullptr);
        const auto old = before->getValue().toInt64();
        const auto [low, high] = c.getIndexRange();
        // Picks whichever end of the range is not the present value, so the edit is a real change
        // wherever the parameter starts.
        const int item = c.getIndex() != high ? high : low;
        c.setIndex (item);
        EXPECT_TRUE (eventually (
            [&]
            {
                auto object = reader->getObject (e.path);
                // The value must have left its old state, the editor must still show the chosen
                // item, and both clients must hold the same raw value. The item is not compared
                // with the raw value, as the two may count differently.
                return object != nullptr && object->getValue().toInt64() != old && c.getIndex() == item
                       && object->getValue().toInt64() == c.getObject()->getValue().toInt64();
            }));
    }
}

TEST_F (EffectSlotModelsTest, ATypedSlotFilesAndBindsTheModelOfEveryTestType)
{
    const auto slotObject = slotPath (1);
    auto& type = typed.getTypeConnection();
    ASSERT_TRUE (eventually ([&] { return type.getObject() != nullptr; }));

    const auto selectType = [&] (const std::string& typeName)
    {
        const auto [low, high] = type.getIndexRange();
        // Returns after the first match and gives false if no item has the name. It does not wait
        // for the change, so each caller polls for what it needs.
        for (int i = low; i <= high; ++i)
            if (type.getItemText (i, false) == juce::String (typeName))
                return type.setIndex (i), true;
        return false;
    };

    std::map<std::string, EffectAlgorithmParameterModelBase*> models;
    for (const auto& typeRows : Corvane::TestInstrument::getEffectTypeRows())
    {
        const std::string typeName = Corvane::EffectTypeList::nameOfType (typeRows.typeIndex);
        // Two types share one algorithm model, so the 35 types lead to 34 entries in models, as
        // checked after the loop.
        const std::string algorithmName = typeName == "Orange Phase V2" ? "Orange Phase" : typeName;
        SCOPED_TRACE (typeName);
        ASSERT_TRUE (selectType (typeName));
        ASSERT_TRUE (eventually (
            [&]
            {
                auto* current = typed.getCurrentAlgorithm();
                // The algorithm's name cannot tell the two "Orange Phase" types apart, so the
                // type's text and the id of the present "Enable" must match as well before the
                // model is examined.
                return current != nullptr && current->getAlgorithmName() == juce::String (algorithmName)
                       && type.getText (false) == juce::String (typeName)
                       && targetId (*current->getConnection ("Enable")) == idOf (slotObject + "|Object|Enable");
            }));

        auto* algorithm = typed.getCurrentAlgorithm();
        // Exactly one child means that the previous algorithm was taken out when the new one was
        // filed.
        ASSERT_EQ (typed.getSubsectionEntries().size(), 1);
        EXPECT_EQ (typed.getSubsectionEntries()[0].section, algorithm);
        EXPECT_EQ (typed.getSubsectionEntries()[0].relativePath, "Object");
        if (models.count (algorithmName) != 0)
        {
            // A model met before under the same algorithm name must be the same object, so models
            // are kept and reused instead of being built again.
            EXPECT_EQ (models[algorithmName], algorithm) << "a second model for the same algorithm";
        }
        models[algorithmName] = algorithm;

        // The model binds exactly the parameters the type's object carries, each of the same kind.
        std::vector<std::pair<ParameterConnection*, std::string>> connections;
        collectConnections (*algorithm, {}, connections);
        std::vector<std::string> paths;
        for (const auto& c : connections)
            paths.push_back (slotObject + "|Object|" + c.second);
        const auto ids = idsOf (paths);

        int unresolved = 0;
        std::set<std::string> bound;
        for (size_t i = 0; i < connections.size(); ++i)
        {
            auto& [connection, path] = connections[i];
            SCOPED_TRACE (path);
            EXPECT_NE (ids[i], 0);
            EXPECT_EQ (targetId (*connection), ids[i]);
            // Counts for the printed line alone; the two expectations above already report each
            // mismatch.
            unresolved += ids[i] == 0 || targetId (*connection) != ids[i] ? 1 : 0;
            if (auto target = connection->getObject(); target != nullptr)
            {
                EXPECT_EQ (connection->isModulatable(), target->getParameterDescriptor()->canModulate());
                // A parameter shown through the model's texts offers exactly the texts' entries.
                if (connection->hasItemTextFunction())
                {
                    const auto [low, high] = connection->getIndexRange();
                    // The last item must have a text and the one after it none, or "n/a". A text
                    // table longer or shorter than the parameter's range fails one of the two.
                    EXPECT_TRUE (connection->getItemText (high, false).isNotEmpty());
                    const auto past = connection->getItemText (high + 1, false);
                    EXPECT_TRUE (past.isEmpty() || past == "n/a") << "no value shows " << past;
                    // For string lists the instrument knows the texts itself, so every item of the
                    // model is compared with what the instrument shows for that value.
                    if (target->getParameterDescriptor()->getType() == Corvane::ParameterDescriptor::STRING_LIST)
                    {
                        for (int item = low; item <= high; ++item)
                            EXPECT_EQ (connection->getItemText (item, false), juce::String (target->getTextForValue (Corvane::Value::makeInt (item))));
                    }
                }
            }
            bound.insert (path);
        }
        const auto carried = walkOrder (rowsOf (typeName));
        // Compared as sets because the model may order its parameters differently. A path missing
        // from the model fails as much as one the effect does not carry.
        EXPECT_EQ (bound, std::set<std::string> (carried.begin(), carried.end()));
        std::printf ("%s: %d connections bound, %d unresolved\n", typeName.c_str(), (int) connections.size() - unresolved, unresolved);
    }
    EXPECT_EQ (models.size(), 34u);

    // A type no model serves leaves the slot without an algorithm child.
    ASSERT_TRUE (selectType ("Off"));
    // The slot's type is awaited first, so that an algorithm still missing from an earlier moment
    // cannot be taken for the answer to "Off".
    ASSERT_TRUE (eventually ([&] { return type.getText (false) == "Off"; }));
    EXPECT_TRUE (eventually ([&] { return typed.getCurrentAlgorithm() == nullptr && typed.getSubsectionEntries().isEmpty(); }));
}

TEST_F (EffectSlotModelsTest, LoadingAStoredEffectPutsTheEditsOfABoundSlotBackToTheirFirstValue)
{
    ASSERT_NO_FATAL_FAILURE (setType (preFx, slotPath (0), "Black Phase"));
    auto stored = reader->getObject (slotPath (0));
    ASSERT_NE (stored, nullptr);
    auto& wetDry = *preFx.getConnection ("Wet/Dry");
    ASSERT_TRUE (eventually ([&] { return wetDry.getObject() != nullptr; }));
    // Remembered before the effect is stored, so this is the value the stored row holds and the
    // one loading must bring back.
    const int storedWetDry = wetDry.getIndex();
    const auto row = stored->writeToDatabase (0, nullptr);
    ASSERT_GT (row, 0) << "the test instrument stores no effect";

    // After the effect was stored, its wet/dry and the three edit macros move away from it.
    std::vector<ParameterConnection*> edits;
    for (const auto* name : { "Edit 1", "Edit 2", "Edit 3" })
        edits.push_back (preFx.getConnection (name));
    for (auto* c : edits)
    {
        ASSERT_TRUE (eventually ([&] { return c->getObject() != nullptr; })) << c->getName();
        const int high = c->getIndexRange().second;
        // The edits must be able to leave 0, or finding them at 0 after the load would prove
        // nothing.
        ASSERT_GT (high, 0);
        c->setIndex (high);
        ASSERT_TRUE (eventually ([&] { return c->getIndex() == high; })) << c->getName();
    }
    const auto [low, high] = wetDry.getIndexRange();
    // Moves to an end of the range that differs from the stored value, so its return can only come
    // from loading the row.
    wetDry.setIndex (storedWetDry != high ? high : low);
    ASSERT_TRUE (eventually ([&] { return wetDry.getIndex() != storedWetDry; }));

    // A slot bound to nothing has nowhere to load the effect into.
    ParameterModelSection looseRoot (nullptr, "Loose");
    EffectParameterModel loose (&looseRoot, "Pre FX", programMacros, 0, 16, 277);
    // Built like preFx but neither filed nor bound. It gets the same valid row, so the missing
    // target is what makes it return false.
    EXPECT_FALSE (loose.selectDatabaseId (row));

    EXPECT_TRUE (preFx.selectDatabaseId (row));
    // "Wet/Dry" is part of the stored effect and returns to its stored value, whereas the three
    // edits go to 0 and not to the high values they had just before the load.
    EXPECT_TRUE (eventually ([&] { return wetDry.getIndex() == storedWetDry; }));
    for (int e = 0; e < 3; ++e)
    {
        auto* c = edits[(size_t) e];
        const auto macro = "|" + programA + "|Macro Modifiers|Assignable|" + std::to_string (16 + e) + "|Value";
        EXPECT_TRUE (eventually (
            [&]
            {
                auto object = reader->getObject (macro);
                // The editor's index and the reader's raw value are checked together, so resetting
                // the edits in the editor alone would not be enough.
                return c->getIndex() == 0 && object != nullptr && object->getValue().toInt64() == c->getObject()->getValue().toInt64();
            }))
            << c->getName();
    }
}
} // namespace CorvaneEditorTest
