// The internal list of an effect slot assigned from a local effect object: the walk's order and
// names, what it skips, the hooks and defaults it sets and clears, and an effect with more
// parameters than the list holds.

#include "common/Parameter/EffectParameterModel.h"

#include "Object/ServerObject.h"
#include "Parameter/DummyParameterDescriptor.h"
#include "Parameter/IntParameter.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

using Corvane::Common::EffectParameterModel;
using Corvane::Common::ParameterConnection;
using Corvane::Common::ParameterModelSection;

namespace
{
/** A descriptor of a chosen type that says whether routings may drive it. */
class TypedDescriptor : public Corvane::DummyParameterDescriptor
{
public:
    // The type and the flag are fixed at construction because one descriptor is shared by many
    // parameters.
    TypedDescriptor (ParameterType t, bool modulatable) : type (t), canBeModulated (modulatable) {}
    ParameterType getType() const override { return type; }
    bool canModulate() const override { return canBeModulated; }

private:
    ParameterType type;
    bool canBeModulated;
};

TypedDescriptor& intModulatable()
{
    // Static, so the descriptor outlives each effect whose parameters were given its address. The
    // three functions below do the same for the other kinds.
    static TypedDescriptor d (Corvane::ParameterDescriptor::NUMERIC_INT, true);
    return d;
}
TypedDescriptor& intFixed()
{
    static TypedDescriptor d (Corvane::ParameterDescriptor::NUMERIC_INT, false);
    return d;
}
TypedDescriptor& floating()
{
    static TypedDescriptor d (Corvane::ParameterDescriptor::NUMERIC_FLOAT, true);
    return d;
}
TypedDescriptor& text()
{
    static TypedDescriptor d (Corvane::ParameterDescriptor::STRING, false);
    return d;
}

/** A local effect object: parameters added by path ("EQ|Gain"), groups made on the way. */
class LocalEffect
{
public:
    LocalEffect() = default;
    ~LocalEffect()
    {
        // Parameters go first, while the groups and the root they were added to still exist.
        // Groups then go from newest to oldest: a parent is always made before its child, so
        // popping from the back removes "EQ|Band" before "EQ".
        parameters.clear();
        while (! groups.empty())
            groups.pop_back();
    }

    void add (const std::string& path, Corvane::ParameterDescriptor& descriptor = intModulatable())
    {
        // Splits at the last bar: "EQ|Band|Q" becomes the group "EQ|Band" and the name "Q".
        // Without a bar the parameter goes to the root.
        const auto bar = path.rfind ('|');
        auto& parent = bar == std::string::npos ? root : group (path.substr (0, bar));
        // The name is stored first because its character pointer is passed on below. A deque
        // doesn't move its elements when it grows at the end, so that pointer stays valid.
        auto& name = names.emplace_back (bar == std::string::npos ? path : path.substr (bar + 1));
        auto& parameter = parameters.emplace_back (std::make_unique<Corvane::IntParameter>());
        parent.addParameter (*parameter, name.c_str(), &descriptor, Corvane::Value::makeInt (0), 1);
    }

    Corvane::ServerObject& group (const std::string& path)
    {
        // An existing group is returned, so "EQ|Gain" and "EQ|Trigger Source" end up in the same
        // object.
        for (auto& [groupPath, object] : groups)
            if (groupPath == path)
                return *object;
        const auto bar = path.rfind ('|');
        // Recurses for missing parents before this group is stored, which gives the parent-first
        // order the destructor relies on.
        auto& parent = bar == std::string::npos ? root : group (path.substr (0, bar));
        auto& name = names.emplace_back (bar == std::string::npos ? path : path.substr (bar + 1));
        auto& made = groups.emplace_back (path, std::make_unique<Corvane::ServerObject> (name.c_str())).second;
        parent.addChild (made.get());
        return *made;
    }

    Corvane::ServerObject root { "Object" };

private:
    std::deque<std::string> names;
    std::deque<std::pair<std::string, std::unique_ptr<Corvane::ServerObject>>> groups;
    std::vector<std::unique_ptr<Corvane::IntParameter>> parameters;
};

/** Collects what is logged while it lives. */
class LogCapture : public juce::Logger
{
public:
    // The previous logger is read before this one takes its place, so the destructor can put it
    // back. Nested captures have to end in reverse order.
    LogCapture() : previous (juce::Logger::getCurrentLogger()) { juce::Logger::setCurrentLogger (this); }
    ~LogCapture() override { juce::Logger::setCurrentLogger (previous); }
    void logMessage (const juce::String& message) override { lines.add (message); }

    juce::StringArray lines;

private:
    juce::Logger* previous;
};

/** A "Pre FX" slot whose internal list is bound to local effects. */
struct Slot
{
    void bind (LocalEffect& effect)
    {
        // The index is passed by reference and starts at zero for each binding, so a new effect
        // fills the list from its first connection again.
        size_t index = 0;
        slot.getInternalParameters().bindObjects (&effect.root, {}, index, false);
    }
    /** The names of the assigned connections. */
    std::vector<std::string> assigned()
    {
        std::vector<std::string> names;
        for (int i = 0; i < list().getNumAssigned(); ++i)
            names.push_back (list().getConnectionAt (i).getName().toStdString());
        return names;
    }
    EffectParameterModel::InternalParameters& list() { return slot.getInternalParameters(); }

    // Declared before the slot, which takes it as its parent.
    ParameterModelSection root { nullptr, "Program" };
    EffectParameterModel slot { &root, "Pre FX", "..|..|..|Macro Modifiers|Assignable", 0, 16, 277 };
};
} // namespace

TEST (EffectInternalParameters, WalksParametersBeforeGroupsAndNamesNestedOnesByPath)
{
    LocalEffect effect;
    effect.add ("Wet/Dry");
    effect.add ("EQ|Gain");
    effect.add ("Time", intFixed());
    effect.add ("Phase Offset");
    effect.add ("Sync to Common FX LFO");
    effect.add ("Rate", floating());
    effect.add ("Label", text());
    effect.add ("EQ|Band|Q");
    effect.add ("EQ|Trigger Source");
    effect.add ("LFO|Phase Offset");

    Slot s;
    s.bind (effect);
    // "Trigger Source" was added after "EQ|Band|Q" but precedes it, since a group's own parameters
    // come before its subgroups. Left out are the float, the string, both "Phase Offset"
    // parameters and the common LFO sync, the last three although they are modulatable integers.
    EXPECT_EQ (s.assigned(), (std::vector<std::string> { "Wet/Dry", "Time", "EQ|Gain", "EQ|Trigger Source", "EQ|Band|Q" }));

    auto& list = s.list();
    EXPECT_EQ (list.getConnection ("EQ|Gain"), &list.getConnectionAt (2));
    EXPECT_EQ (list.getConnectionAt (2).getObject().get(), effect.group ("EQ").getChildByName ("Gain"));
    // "Wet/Dry" gets no sources although its descriptor allows modulation, and "Time" gets the
    // slot's sources although its descriptor doesn't. The list of sources and the modulatable flag
    // are set independently.
    EXPECT_EQ (list.getConnectionAt (0).getAllowedModulationSources(), nullptr);
    EXPECT_EQ (list.getConnectionAt (1).getAllowedModulationSources(), &s.slot.getAllowedSources());
    EXPECT_EQ (list.getConnectionAt (3).getAllowedModulationSources(), nullptr);
    EXPECT_TRUE (list.getConnectionAt (0).isModulatable());
    EXPECT_FALSE (list.getConnectionAt (1).isModulatable());
    // Five connections are assigned, so 5 to 99 keep their placeholder names and have no object.
    for (int i = 5; i < 100; ++i)
    {
        EXPECT_EQ (list.getConnectionAt (i).getName(), "Reserved " + juce::String (i));
        EXPECT_EQ (list.getConnectionAt (i).getObject(), nullptr);
    }

    // Unbinding keeps the last assignment until the next binding.
    size_t index = 0;
    list.bindObjects (nullptr, {}, index, false);
    EXPECT_EQ (list.getConnectionAt (2).getName(), "EQ|Gain");
}

TEST (EffectInternalParameters, ReassignmentLeavesNoHookOrDefaultOfTheParameterBefore)
{
    LocalEffect first;
    // All of these sit in the root, so their order here is their index in the list and in the
    // table of expected hooks below.
    for (const auto* name : { "Base Note", "LFO Times", "Input Trim", "Delay Multiplier", "Output", "Gain Adjust", "Speed" })
        first.add (name);
    LocalEffect second;
    // "Base Note" moves from index 0 to index 6, where "Speed" had no hooks before. The second
    // binding therefore has to set a hook there as well as clear the old ones at 0 to 5.
    for (const auto* name : { "Speed", "Depth", "Feedback", "Gain", "Mix", "Tone", "Base Note" })
        second.add (name);

    Slot s;
    s.bind (first);
    const struct
    {
        bool itemText, parser, defaultValue;
    } before[] { { true, false, false }, { true, true, false }, { false, false, true }, { true, true, false },
                 { false, false, true }, { false, false, true }, { false, false, false } };
    for (int i = 0; i < 7; ++i)
    {
        auto& c = s.list().getConnectionAt (i);
        EXPECT_EQ (c.hasItemTextFunction(), before[i].itemText) << c.getName();
        EXPECT_EQ (c.hasTextParser(), before[i].parser) << c.getName();
        EXPECT_EQ (c.hasDefaultValue(), before[i].defaultValue) << c.getName();
    }
    // "LFO Times" turns the index into a multiplier, so 4 reads "x4".
    EXPECT_EQ (s.list().getConnectionAt (1).getItemText (4, false), "x4");

    s.bind (second);
    for (int i = 0; i < 6; ++i)
    {
        auto& c = s.list().getConnectionAt (i);
        EXPECT_FALSE (c.hasItemTextFunction() || c.hasTextParser() || c.hasDefaultValue()) << c.getName();
    }
    EXPECT_TRUE (s.list().getConnectionAt (6).hasItemTextFunction());
    EXPECT_FALSE (s.list().getConnectionAt (6).hasTextParser());
}

TEST (EffectInternalParameters, ParametersPastTheHundredthAreDroppedAndLoggedOncePerBinding)
{
    LocalEffect effect;
    for (int i = 0; i < 98; ++i)
        effect.add ("P" + std::to_string (i));
    for (int i = 0; i < 5; ++i)
        effect.add ("Group|G" + std::to_string (i));

    Slot s;
    LogCapture log;
    s.bind (effect);
    // 98 root parameters and five in the group make 103. The root ones take 0 to 97, "G0" and "G1"
    // take 98 and 99, and the three from "G2" on find no place.
    EXPECT_EQ (s.list().getNumAssigned(), 100);
    EXPECT_EQ (s.list().getConnectionAt (99).getName(), "Group|G1");
    EXPECT_EQ (s.list().getConnection ("Group|G2"), nullptr);
    // One line covers all three dropped parameters, with the slot's name, their number and the
    // first one's path. The check ends the test if it fails, because the line is indexed next.
    ASSERT_EQ (log.lines.size(), 1);
    EXPECT_TRUE (log.lines[0].contains ("\"Pre FX\"")) << log.lines[0];
    EXPECT_TRUE (log.lines[0].contains ("3 parameters")) << log.lines[0];
    EXPECT_TRUE (log.lines[0].contains ("\"Group|G2\"")) << log.lines[0];

    s.bind (effect);
    // Binding the same effect again reports the loss again, so the single line holds per binding
    // and not per slot.
    EXPECT_EQ (log.lines.size(), 2);
}
