/*
 * Checks a program as a whole: its children, the limits on its patches, storing and reading it
 * through a protocol message, voice reassignment, and the macros and modulators whose source ids
 * its routings refer to. Most tests change parameters directly and then look at child objects, at
 * the written message or at the counters of a test sounding state. Some of the behaviour depends
 * on process-wide state, namely the patch limits and the current product, so those tests set it up
 * before the objects that rely on it. Modulation sources are addressed by number, and several
 * tests check that a routing still reaches the same source after positions have changed.
 */
#include "LiveTree.h"
#include "TestProduct.h"
#include "TestSoundingState.h"
#include "TestVoiceModel.h"

#include "Catalogue/Performance/SynthLimits.h"
#include "Mixer/DynamicTrack.h"
#include "Mixer/InstrumentTrack.h"
#include "Modulation/DynamicModulator.h"
#include "Modulation/Modulation.h"
#include "Modulation/NumberGenerator/NumberGenerator.h"
#include "Modulation/ModulationSourceSelector.h"
#include "Performance/Performance.h"
#include "Performance/Program.h"
#include "Performance/ScaleAndKey.h"

#include <gtest/gtest.h>

// Modulators stored by older builds carry their position in the deprecated id, set here on purpose.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace CorvaneTest
{
namespace
{
namespace zpm = ZubiProtocolMessage;

std::vector<std::string> childNames (const ServerObject& object)
{
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < object.getNumChildren(); ++i)
        names.emplace_back (object.getChild (i)->getName());
    return names;
}

void set (ParameterBase& parameter, std::int32_t value) { parameter.setValue (Value::makeInt (value), ChangeType::direct); }

/** Patch limits for one test, the defaults again afterwards. */
struct PatchLimits
{
    PatchLimits (std::int32_t perProgram, std::int32_t perPerformance)
    {
        // Starting from a default configuration changes the two patch limits only. The setter is
        // static, so the limits hold for every program until the destructor puts the defaults
        // back.
        SynthLimits::Configuration limits;
        limits.maxNumPatchesPerProgram = perProgram;
        limits.maxNumPatchesPerPerformance = perPerformance;
        SynthLimits::setConfiguration (limits);
    }
    ~PatchLimits() { SynthLimits::setConfiguration (SynthLimits::Configuration {}); }
};

/** A product whose program macros are the filter group only. */
struct FilterMacroProduct : TestProduct
{
    bool hasFilterMacros() override { return true; }
    std::int32_t getFirstAssignableMacroSource() override { return firstAssignable; }
    // Index of the first assignable macro that is offered as a source. With 1, the macro at index
    // 0 is no longer found, while the others keep their ids.
    std::int32_t firstAssignable = 0;
};

struct ProgramFixture : ::testing::Test
{
    // No engine runs here: engine calls run on the calling thread.
    ProgramFixture() { TestVoiceModel::registerOnce(); product.getSynchronousCallQueue().shutdown(); }

    // Declared before the program, which gets a pointer to it, so that it is destroyed after the
    // program.
    TestProductContext product;
    Program program { "Program", &product, nullptr };
};
} // namespace

TEST_F (ProgramFixture, ANewProgramHasItsThirteenChildrenInOrder)
{
    EXPECT_EQ (childNames (program), (std::vector<std::string> { "Name", "Voice Assign", "Macro Modifiers", "Patches", "Modulators",
                                                                "Modulation Matrix", "Effect Rack", "Scale List", "Scale", "Transpose",
                                                                "Random Pitch Range", "Volume", "Mixer MIDI Control" }));
    EXPECT_EQ (program.getNameParameter().getValue().getTextView(), "Test Name");
    EXPECT_EQ (program.getTypeVersion(), 2);
    // The qualified call goes straight to the base class, so a program that reported an id of its
    // own would fail here.
    EXPECT_EQ (program.getId(), program.ServerObject::getId());
}

TEST_F (ProgramFixture, PatchesStayWithinTheProgramAndPerformanceLimits)
{
    // The performance limit is deliberately the lower one, so the attached and the detached
    // program stop at different counts.
    const PatchLimits limits (10, 9);
    Performance performance ("Performance", product);
    performance.getTracks().setNumChildren (1);
    auto& slot = *dynamic_cast<DynamicTrack*> (performance.getTracks().getChild (0));
    // The slot needs its instrument type before getTypedObject() can supply the track that the
    // program is attached to.
    slot.getTypeParameter().setValue (Value::makeInt (DynamicTrack::instrument), ChangeType::direct);

    // The track is the program's only link to the performance; through it both the performance and
    // the parent modulation context are found.
    Program attached ("Program", &product, slot.getTypedObject());
    EXPECT_EQ (attached.getPerformance(), &performance);
    EXPECT_EQ (attached.getModulationContext()->getParent(), &performance);
    attached.getPatches().createChildren (0, 7, ChangeType::direct);
    ASSERT_EQ (attached.getPatches().getNumChildren(), 7);

    // The program allows 3 more, the performance 2.
    attached.getPatches().createChildren (7, 5, ChangeType::direct);
    // Five more were asked for, but 7 + 2 = 9 reaches the performance limit. The request is cut
    // short, not refused as a whole.
    EXPECT_EQ (attached.getPatches().getNumChildren(), 9);

    // Detached only the program's own limit counts.
    program.getPatches().createChildren (0, 12, ChangeType::direct);
    // Twelve were asked for and 10 created, one more than the performance limit of 9 would have
    // allowed.
    EXPECT_EQ (program.getPatches().getNumChildren(), 10);
}

TEST_F (ProgramFixture, WriteThenReadReproducesValuesPatchOrderAndUuid)
{
    const PatchLimits limits (10, 160);
    program.getNameParameter().setValue (Value::makeText ("Warm Pad"), ChangeType::direct);
    set (program.getTranspose(), -7);
    set (program.getRandomPitchRange(), 250);
    set (program.getVolume(), -60);
    set (program.getVoiceAssign().getNumUnisonVoices(), 3);
    program.getMixerMidiControl().getChildAt (0)->setValue (Value::makeInt (0), ChangeType::direct);
    program.getScaleList().setNumChildren (2);
    set (program.getScale(), 1);
    program.getPatches().createChildren (0, 3, ChangeType::direct);
    ASSERT_EQ (program.getPatches().getNumChildren(), 3);
    // registerOnce() can be called again at will and gives the type number of the test model,
    // which is why the same call serves for setting here and for comparing after reading.
    program.getPatches().getSlot (1)->getTypeParameter().setValue (Value::makeInt (TestVoiceModel::registerOnce()), ChangeType::direct);
    program.getPatches().getSlot (2)->getNameParameter().setValue (Value::makeText ("Third"), ChangeType::direct);
    // Exactly 16 characters, one for each byte of a UUID, so the stored field can be compared as
    // readable text.
    const auto uuid = Uuid::fromBytes ("0123456789abcdef", 16);
    program.setDatabaseUuid (uuid);

    zpm::Program message;
    program.writeToMessage (message);
    EXPECT_EQ (message.copied_from_uuid(), "0123456789abcdef");

    Program copy ("Program", &product, nullptr);
    copy.readFromMessage (message);
    // This compares the value of each direct child only. What lies deeper, such as unison voices,
    // scale entries and patches, is checked one by one afterwards.
    for (std::int32_t i = 0; i < program.getNumChildren(); ++i)
        EXPECT_EQ (copy.getChild (i)->getValue(), program.getChild (i)->getValue()) << program.getChild (i)->getName();
    EXPECT_EQ (copy.getVoiceAssign().getNumUnisonVoices().getStoredInt(), 3);
    EXPECT_EQ (copy.getScaleList().getNumChildren(), 2);
    ASSERT_EQ (copy.getPatches().getNumChildren(), 3);
    EXPECT_EQ (copy.getPatches().getSlot (1)->getTypeParameter().getStoredInt(), TestVoiceModel::registerOnce());
    EXPECT_EQ (copy.getPatches().getSlot (2)->getNameParameter().getValue().getTextView(), "Third");
    // Slot 0 was never renamed, so its default name has to survive next to the changed slots.
    EXPECT_EQ (copy.getPatches().getSlot (0)->getNameParameter().getValue().getTextView(), "Patch 1");
    EXPECT_EQ (copy.getLoadedUuid(), uuid);

    // Three stored patches into five leave three; another length of UUID clears it.
    copy.getPatches().setNumChildren (5);
    message.set_copied_from_uuid ("short");
    copy.readFromMessage (message);
    EXPECT_EQ (copy.getPatches().getNumChildren(), 3);
    EXPECT_TRUE (copy.getLoadedUuid().isNull());
}

TEST_F (ProgramFixture, AProductThatKeepsModulatorIdsPlacesThemSoThatRoutingsFindTheirHolders)
{
    // Has to come before the first routing is created: the casts to Modulation& below throw
    // std::bad_cast if a routing is of another class.
    Modulation::install();
    // Stored by an older build: the number generator first (id 1) with a routing on its "Value"
    // from the LFO (id 2); the items are stored in the other order.
    auto& modulators = program.getModulators();
    modulators.createChildren (0, 2, ChangeType::direct);
    modulators.getHolder (0)->getTypeParameter().setValue (Value::makeInt (DynamicModulator::numberGeneratorType), ChangeType::direct);
    modulators.getHolder (1)->getTypeParameter().setValue (Value::makeInt (DynamicModulator::lfoType), ChangeType::direct);
    auto& value = dynamic_cast<NumberGenerator&> (*modulators.getHolder (0)->getTypedObject()).getValueParameter();
    value.createChildren (0, 1, ChangeType::direct);
    // Each holder takes up four consecutive source ids. First id + 4 is therefore the first source
    // of the holder at index 1, the LFO.
    dynamic_cast<Modulation&> (*value.getRouting (0)).getSourceSelector().storeValue (Value::makeInt (modulators.getFirstId() + 4));
    zpm::Program message;
    program.writeToMessage (message);
    ASSERT_EQ (message.modulator_size(), 2);
    // After the swap item 0 is the LFO with id 2 and item 1 the number generator with id 1, so
    // item order and stored position disagree.
    message.mutable_modulator()->SwapElements (0, 1);
    message.mutable_modulator (0)->set_id (2);
    message.mutable_modulator (1)->set_id (1);

    // The type of the holder that the number generator's routing reads.
    const auto routedType = [] (Program& read)
    {
        auto& list = read.getModulators();
        for (std::int32_t i = 0; i < list.getNumChildren(); ++i)
            if (auto* generator = dynamic_cast<NumberGenerator*> (list.getHolder (i)->getTypedObject()))
            {
                const auto source = dynamic_cast<Modulation&> (*generator->getValueParameter().getRouting (0)).getSourceSelector().getSourceId();
                // Reverses the numbering: with four ids per holder, first id + 4 gives 4 / 4 = 1.
                // The whole-number division maps all four ids of a holder to the same index.
                auto* holder = list.getHolder ((source - list.getFirstId()) / 4);
                return holder != nullptr ? holder->getTypeParameter().getStoredInt() : -1;
            }
        return -1;
    };

    // Not passed to the programs below, which still get the fixture's context; it takes effect by
    // being constructed.
    struct KeepsIds : TestProduct
    {
        bool keepsModulatorIds() override { return keeps; }
        bool keeps = true;
    } keepsIds;

    Program placed ("Program", &product, nullptr);
    placed.readFromMessage (message);
    ASSERT_EQ (placed.getModulators().getNumChildren(), 2);
    EXPECT_EQ (placed.getModulators().getHolder (0)->getTypeParameter().getStoredInt(), DynamicModulator::lfoType) << "item order";
    // The holders follow the item order, so the LFO now sits at index 0 instead of 1. The routing
    // can reach it only if its source id was moved down by one holder during reading.
    EXPECT_EQ (routedType (placed), DynamicModulator::lfoType) << "the routing follows the holder it was stored with";

    keepsIds.keeps = false;
    Program unplaced ("Program", &product, nullptr);
    unplaced.readFromMessage (message);
    // The id stays at first id + 4, which is index 1, and the number generator itself sits there
    // now.
    EXPECT_EQ (routedType (unplaced), DynamicModulator::numberGeneratorType) << "without placement the stored id is read as a position";
}

TEST_F (ProgramFixture, OnlyAssignmentChangesThatFreeVoicesReassignThem)
{
    TestSoundingState sounding;
    program.setSoundingState (&sounding);
    auto& assign = program.getVoiceAssign();

    // Turning hold on frees no voice, so nothing is counted. Narrowing the range while hold is on
    // does, and so does turning hold off.
    set (assign.getHold(), 1);
    EXPECT_EQ (sounding.reassignments, 0);
    set (assign.getHoldRange().getMax(), 60);
    EXPECT_EQ (sounding.reassignments, 1);
    set (assign.getHold(), 0);
    EXPECT_EQ (sounding.reassignments, 2);
    // Hold is off by now, so its range affects no voice and the counter stays at 2.
    set (assign.getHoldRange().getMax(), 70);
    EXPECT_EQ (sounding.reassignments, 2);
    set (assign.getMode(), 1);
    set (assign.getSingleTrigger(), 1);
    // Mode and single trigger count one reassignment each: 2 + 2 = 4.
    EXPECT_EQ (sounding.reassignments, 4);

    // The sounding state is local to this test, while the program lives on in the fixture until
    // afterwards.
    program.setSoundingState (nullptr);
}

TEST_F (ProgramFixture, MonoPriorityOffersDuoWhileAPatchSupportsIt)
{
    program.getPatches().createChildren (0, 1, ChangeType::direct);
    auto& slot = *program.getPatches().getSlot (0);
    slot.getTypeParameter().setValue (Value::makeInt (TestVoiceModel::registerOnce()), ChangeType::direct);
    EXPECT_EQ (program.getVoiceAssign().getMonoPriority().getParameterDescriptor()->getMaxInt(), 2);

    // The cast relies on the type set above. Writing the plain field notifies nobody, so the rule
    // has to be applied by hand before the maximum rises from 2 to 3.
    static_cast<OneVoiceTestPatch*> (slot.getPatch())->duo = true;
    program.applyDuoRule();
    EXPECT_EQ (program.getVoiceAssign().getMonoPriority().getParameterDescriptor()->getMaxInt(), 3);
}

TEST (ProgramMacros, AFilterOnlyProductOffersTheFilterMacrosAndAssignablesMoveTheirRoutings)
{
    TestProductContext product;
    FilterMacroProduct productBase; // published after the context, which is a product of its own
    Program program ("Program", &product, nullptr);
    auto& macros = program.getMacroModifiers();
    EXPECT_EQ (childNames (macros), (std::vector<std::string> { "Filter Cutoff", "Filter Resonance", "Filter EG Intensity", "Assignable" }));
    // A source id outside the offered macros gives null, not some default macro.
    EXPECT_EQ (macros.findMacroSource (268), nullptr);
    EXPECT_EQ (macros.findMacroSource (272), &macros.getMacro (ProgramMacroModifiers::filterCutoff));
    // No stored form exists for this one, so it is not offered.
    EXPECT_EQ (macros.findMacroSource (274), nullptr);
    EXPECT_EQ (program.findOwnSource (273), &macros.getMacro (ProgramMacroModifiers::filterResonance));

    auto& assignable = macros.getAssignable();
    assignable.createChildren (0, 2, ChangeType::direct);
    ModulationSourceSelector first (&program), second (&program);
    // Ids 277 and 278 are the assignable macros at index 0 and 1.
    first.setValue (Value::makeInt (277), ChangeType::direct);
    second.setValue (Value::makeInt (278), ChangeType::direct);

    // Inserting at the front pushes the two existing macros to index 1 and 2. The selectors must
    // follow them, from 277 to 278 and from 278 to 279, or they would silently read other macros.
    // Id 277 then belongs to the new macro.
    assignable.createChildren (0, 1, ChangeType::direct);
    EXPECT_EQ (first.getValue().getInt(), 278);
    EXPECT_EQ (second.getValue().getInt(), 279);
    EXPECT_EQ (program.findOwnSource (277), assignable.getMacro (0));
    // Macro names count from 1, so index 2 is called 3.
    EXPECT_EQ (assignable.getMacro (2)->getMacroName(), "Program Assignable 3");

    productBase.firstAssignable = 1;
    EXPECT_EQ (macros.findMacroSource (277), nullptr);
    EXPECT_EQ (macros.findMacroSource (278), assignable.getMacro (1));

    // A message without macro fields zeroes the present macros and empties "Assignable".
    set (macros.getMacro (ProgramMacroModifiers::filterCutoff), 300);
    macros.readFromMessage (zpm::ProgramMacroModifiers::default_instance());
    EXPECT_EQ (macros.getMacro (ProgramMacroModifiers::filterCutoff).getStoredInt(), 0);
    EXPECT_EQ (assignable.getNumChildren(), 0);
}
} // namespace CorvaneTest
