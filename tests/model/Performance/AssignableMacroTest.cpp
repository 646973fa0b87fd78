/*
 * Checks assignable macros: how their values snap by type, how they are named and stored, and how
 * everything that refers to them by source id keeps up when the list changes. A test owner holds
 * the macro list and a modulation context that turns an id into a list position. Selectors added
 * to the owner find their macro through that context. Inserting, moving or deleting macros
 * therefore has to rewrite the selectors' ids and tell listeners of the source descriptor. Values
 * are whole numbers in tenths of a percent, so 1000 is 100 %.
 */
#include "LiveTree.h"

#include "Modulation/ModulationContext.h"
#include "Modulation/ModulationSourceData.h"
#include "Modulation/ModulationSourceSelector.h"
#include "Performance/AssignableMacroParameterModulationList.h"

#include <gtest/gtest.h>

namespace CorvaneTest
{
namespace
{
using MacroList = AssignableMacroParameterModulationList<PerformanceAssignableMacroParameterModulation, 12, 256>;

/** A performance-like owner whose macros are the sources 256 on, with routings' source
    selectors below it. */
class MacroOwner : public ServerObject
{
public:
    class Context : public ModulationContext
    {
    public:
        explicit Context (MacroOwner& owner) : ModulationContext (owner, nullptr, "Modulation Source Macro Test"), macroOwner (owner) {}
        ServerObject& getRootObject() const override { return getOwner(); }
        std::int32_t getLastSourceId() const override { return 446; }
        // Ids run on from the first one by list position, so 256 is macro 0 and 258 is macro 2. A
        // macro that moves therefore changes its id.
        ModulationSource* findOwnSource (std::int32_t id) const override { return macroOwner.macros.getMacro (id - MacroList::firstSourceId); }
        MacroOwner& macroOwner;
    };

    MacroOwner() : ServerObject ("Owner") { addChild (&macros); }
    // The selectors belong to the vector and the list is a member, so both are taken out of the
    // tree before the base class is destroyed.
    ~MacroOwner() override
    {
        // The index is looked up afresh for each selector, since every removal shifts the children
        // behind it.
        for (auto& selector : selectors)
            removeChildren (indexOfChild (selector.get()), 1, false);

        macros.setNumChildren (0);
        removeChildren (0, getNumChildren(), false);
    }

    ModulationContext* getModulationContext() const override { return &context; }

    // The selector joins the tree before its value is set. The returned reference survives later
    // additions, because the vector moves only the owning pointers.
    ModulationSourceSelector& addSelector (std::int32_t sourceId)
    {
        selectors.push_back (std::make_unique<ModulationSourceSelector> (&context));
        addChild (selectors.back().get());
        selectors.back()->setValue (Value::makeInt (sourceId), 2);
        return *selectors.back();
    }

    MacroList macros { "Macro Modifiers" };
    // Mutable because the const getter hands out a non-const pointer to it.
    mutable Context context { *this };
    // Declared last and so destroyed first, while the context the selectors point to still exists.
    std::vector<std::unique_ptr<ModulationSourceSelector>> selectors;
};

// The value is set before the type, so it is the type change itself that has to convert it.
std::int32_t valueAfter (std::int32_t startValue, std::int32_t type)
{
    MacroOwner owner;
    owner.macros.createChildren (0, 1, 2);
    auto& macro = *owner.macros.getMacro (0);
    macro.getValueParameter().setValue (Value::makeInt (startValue), 2);
    macro.getTypeParameter().setValue (Value::makeInt (type), 2);
    return macro.getValueParameter().getStoredInt();
}

// Two kinds of data differing only in the secondary flag. They have no performance, so reading a
// macro through them must not need one.
struct PrimaryData : ModulationSourceData
{
    Performance* getPerformance() const override { return nullptr; }
};

struct SecondaryData : ModulationSourceData
{
    Performance* getPerformance() const override { return nullptr; }
    bool isSecondary() const override { return true; }
};
} // namespace

TEST (AssignableMacro, TypeChangesSnapAndReRangeTheValue)
{
    struct Case { std::int32_t start, type, expected; };
    const Case cases[] = {
        { 300, 2, -1000 },  // +30 % turned "Switch (-/+)": below the 50 % threshold
        { 300, 3, 0 },      // "Switch (0/+)"
        { 300, 1, 300 },    // "Continuous (+)" keeps a positive value
        { -400, 1, 0 },     // and lifts a negative one to 0
        { 500, 2, 1000 },   // the threshold itself switches on
        { 0, 2, -1000 },
    };

    // A value of exactly 500 counts as on, so type 2 yields 1000 there, while 0 and 300 fall to
    // -1000.
    for (const auto& c : cases)
        EXPECT_EQ (valueAfter (c.start, c.type), c.expected) << c.start << " as type " << c.type;
}

TEST (AssignableMacro, SwitchValuesSnapWhenSet)
{
    MacroOwner owner;
    owner.macros.createChildren (0, 1, 2);
    auto& macro = *owner.macros.getMacro (0);
    // The type comes first here: the value is already restricted to a switch when it is set, so
    // 500 becomes 1000 and 499 becomes 0.
    macro.getTypeParameter().setValue (Value::makeInt (3), 2);

    macro.getValueParameter().setValue (Value::makeInt (500), 0);
    EXPECT_EQ (macro.getValueParameter().getStoredInt(), 1000);
    macro.getValueParameter().setValue (Value::makeInt (499), 0);
    EXPECT_EQ (macro.getValueParameter().getStoredInt(), 0);
}

TEST (AssignableMacro, NamesAndStoredForm)
{
    MacroOwner owner;
    owner.macros.createChildren (0, 3, 2);
    // Default names count from 1, so the macro at position 2 is number 3.
    EXPECT_EQ (owner.macros.getMacro (2)->getMacroName(), "Performance Assignable 3");
    // The cast selects the base class's getName, which takes a source id; 258 is 256 plus position
    // 2.
    EXPECT_EQ (static_cast<MacroModulationSource&> (*owner.macros.getMacro (2)).getName (258), "Macro Performance Assignable 3");

    ProgramAssignableMacroParameterModulation programMacro ("0", nullptr);
    programMacro.setDefaultName (0);
    EXPECT_EQ (programMacro.getMacroName(), "Program Assignable 1");

    auto& macro = *owner.macros.getMacro (0);
    macro.getNameParameter().setValue (Value::makeText ("Cutoff"), 0);
    macro.getTypeParameter().setValue (Value::makeInt (1), 0);
    // 725 tenths are stored as the float 72.5 and must come back as exactly 725.
    macro.getValueParameter().setValue (Value::makeInt (725), 0);

    std::string bytes;
    ASSERT_TRUE (macro.writeToBuffer (bytes));
    ZubiProtocolMessage::AssignableMacroModifier stored;
    ASSERT_TRUE (stored.ParseFromString (bytes));
    EXPECT_EQ (stored.type().value(), 3);  // "Continuous (+)" is stored as 3
    EXPECT_FLOAT_EQ (stored.value_signed_percent().value(), 72.5f);

    // Another macro of the same list reads the bytes, so its name, type and value all have to
    // change from their defaults.
    auto& copy = *owner.macros.getMacro (1);
    ASSERT_TRUE (copy.readFromBuffer (bytes));
    EXPECT_EQ (copy.getMacroName(), "Cutoff");
    EXPECT_EQ (copy.getTypeParameter().getStoredInt(), 1);
    EXPECT_EQ (copy.getValueParameter().getStoredInt(), 725);

    stored.mutable_type()->set_value (7);  // unknown: "Continuous (-/+)"
    ASSERT_TRUE (copy.readFromBuffer (stored.SerializeAsString()));
    EXPECT_EQ (copy.getTypeParameter().getStoredInt(), 0);
}

TEST (AssignableMacro, SelectorsFollowTheirMacro)
{
    MacroOwner owner;
    owner.macros.createChildren (0, 3, 2);
    auto& first = owner.addSelector (256);
    auto& third = owner.addSelector (258);
    ASSERT_EQ (first.getSource(), owner.macros.getMacro (0));

    // Inserted at 0: the old macros move to 1..3 and their selectors with them.
    owner.macros.createChildren (0, 1, 2);
    EXPECT_EQ (first.getSourceId(), 257);
    EXPECT_EQ (third.getSourceId(), 259);
    // Child names are list positions as text, so an insertion renumbers the macros behind it.
    EXPECT_STREQ (owner.macros.getChild (3)->getName(), "3");
    // This macro was at position 2 as "Performance Assignable 3"; a default name follows the
    // position.
    EXPECT_EQ (owner.macros.getMacro (3)->getMacroName(), "Performance Assignable 4");

    // Moved from position 3 to 0.
    owner.macros.rearrangeChildren ({ 1, 2, 3, 0 });
    EXPECT_EQ (third.getSourceId(), 256);
    EXPECT_EQ (first.getSourceId(), 258);
    EXPECT_EQ (third.getSource(), owner.macros.getMacro (0));

    // The only macro a routing uses goes: the routing's source becomes Off.
    owner.macros.deleteChildren (0, 1, 2);
    EXPECT_EQ (third.getSourceId(), 0);
    EXPECT_EQ (dynamic_cast<AssignableMacroParameterModulation*> (third.getSource()), nullptr);
    // The macro behind the first selector moves down from position 2 to 1, so its id drops from
    // 258 to 257 while the macro stays the same.
    EXPECT_EQ (first.getSourceId(), 257);
    EXPECT_EQ (first.getSource(), owner.macros.getMacro (1));
}

TEST (AssignableMacro, SecondaryDataReadsThePreviousPeriod)
{
    MacroOwner owner;
    owner.macros.createChildren (0, 1, 2);
    auto& macro = *owner.macros.getMacro (0);
    macro.getValueParameter().setValue (Value::makeInt (1000), 2);
    // Two updates are needed: the first brings in the high value, and the second makes it the
    // previous one while the macro heads for -1000.
    owner.macros.updateSubRate();
    macro.getValueParameter().setValue (Value::makeInt (-1000), 2);
    owner.macros.updateSubRate();

    SecondaryData secondary;
    PrimaryData primary;
    const MacroModulationSource& source = macro;
    EXPECT_LT (source.getValue (primary, 0)[3], source.getValue (secondary, 0)[3]);
    EXPECT_EQ (source.getValue (secondary, 0)[0], macro.getPreviousValue());
}
} // namespace CorvaneTest

namespace CorvaneTest
{
namespace
{
struct DescriptorCounter : ParameterDescriptor::Listener
{
    void parameterDescriptorChanged (ParameterDescriptor&) override { ++changes; }
    int changes = 0;
};
} // namespace

TEST (AssignableMacro, SourceMenusFollowTheMacrosNamesAndTheListsChanges)
{
    MacroOwner owner;
    DescriptorCounter counter;
    auto& descriptor = owner.context.getSourceDescriptor();
    // The descriptor belongs to the owner, which outlives the counter, so the counter has to be
    // removed again before the test ends.
    descriptor.addListener (&counter);

    owner.macros.createChildren (0, 2, 2);
    EXPECT_GT (counter.changes, 0) << "added";

    auto& second = *owner.macros.getMacro (1);
    counter.changes = 0;
    second.getNameParameter().setValue (Value::makeText ("Brightness"), 2);
    // Exactly one change: a rename must not be reported twice, whereas adding or removing macros
    // may cause several.
    EXPECT_EQ (counter.changes, 1) << "renamed";
    EXPECT_EQ (descriptor.convertValueToText (Value::makeInt (257)), "Macro Brightness");

    // Removing the first macro moves "Brightness" to position 0, where it is still followed.
    counter.changes = 0;
    owner.macros.deleteChildren (0, 1, 2);
    EXPECT_GT (counter.changes, 0) << "removed";
    // The object itself has moved, not a copy of it, so the earlier reference is still good.
    ASSERT_EQ (owner.macros.getMacro (0), &second);
    counter.changes = 0;
    second.getNameParameter().setValue (Value::makeText ("Drive"), 2);
    // One again: after the move the macro is still followed, and has not been registered a second
    // time.
    EXPECT_EQ (counter.changes, 1);
    EXPECT_EQ (descriptor.convertValueToText (Value::makeInt (256)), "Macro Drive");

    descriptor.removeListener (&counter);
}
} // namespace CorvaneTest
