/*
 * Builds a small live tree of server, performance and voice model and checks how voice modulators
 * keep their state for each voice vector. Each holder looks up its block in the vector by its own
 * position in the list, so inserting, moving or retyping a holder must keep records, source ids
 * and routings in step. An update starts at the first vector and follows the chain to the second.
 * A modulator computes only while it is switched on and some routing uses it, which is why the
 * fixture keeps one on the level parameter. The last tests cover storing the list and the trigger
 * switch of a voice's step sequencer.
 */
#include "LiveTree.h"

#include "Modulation/DynamicModulatorOwner.h"
#include "Modulation/Modulation.h"
#include "Modulation/ModulationMatrix.h"
#include "Modulation/NumberGenerator/NumberGenerator.h"
#include "Modulation/ClassicVectorEG/ClassicVectorEG.h"
#include "Modulation/StepSequencer/StepSequencer.h"
#include "Modulation/DynamicCommonModulator.h"
#include "Modulation/VoiceModulatorList.h"
#include "Parameter/IntParameter.h"
#include "Performance/Performance.h"
#include "SubRate/Components/Modulator/Modulator.pb.h"
#include "Voice/SoundingVoiceVector.h"

#include <gtest/gtest.h>

namespace CorvaneTest
{
namespace
{
using Lanes = ModulationSource::Lanes;
constexpr std::int32_t numberGenerator = DynamicModulator::numberGeneratorType;

// One static descriptor serves all the models, so it outlives every parameter initialised with its
// address.
RangeDescriptor& modulatableLevel()
{
    static RangeDescriptor descriptor ("Voice Test Level", 0, 100, true, true);
    return descriptor;
}

/** The voices of a patch as a voice model owns them: its modulators and a "Level" target. */
class VoiceModel : public ServerObject, public DynamicModulatorOwner<VoiceModulatorList>
{
public:
    explicit VoiceModel (ModulationContext* parent) : ServerObject ("Voice Model"), DynamicModulatorOwner (*this, parent, ModulatorOwnerKind::voice)
    {
        level.initialise ("Level", &modulatableLevel(), Value::makeInt (0), 1);
        addChild (&level);
        addChild (&getModulators());
        addChild (&getModulationMatrix());
    }

    // The model is its own modulation context, so routings below it look up their sources among
    // its modulators.
    ModulationContext* getModulationContext() const override { return const_cast<VoiceModel*> (this); }
    ServerObject& getRootObject() const override { return const_cast<VoiceModel&> (*this); }

    IntParameter level;
};

/** Four voices playing the notes given. */
struct Voices : SoundingVoiceVector
{
    Voices (Performance& owner, std::int32_t index, IntLanes playedNotes) : SoundingVoiceVector (index), performance (owner), notes (playedNotes) {}
    Performance* getPerformance() const override { return &performance; }
    IntLanes getNoteNumbers() const override { return notes; }

    // A lane starts at a tick only if both hold: the voice is sounding and the lane is marked
    // active. The tests also set each one alone to tell them apart.
    void play (std::int32_t lane)
    {
        getVoice (lane).state = Voice::sounding;
        setLaneActive (lane, true);
    }

    Performance& performance;
    IntLanes notes;
};

/** Channel data without voices. */
struct Channel : ModulationSourceData
{
    explicit Channel (Performance& owner) : performance (owner) {}
    Performance* getPerformance() const override { return &performance; }
    Performance& performance;
};

/** A voice model whose first holder is a number generator following the note number (one
    hundredth of its value per semitone above 60), with a routing on "Level" that keeps it
    computing. */
struct VoiceModulators : ::testing::Test
{
    VoiceModulators()
    {
        // The product needs to know its server before the tree is built under it.
        product.server = &server;
        server.addChild (&performance);
        performance.addChild (&model);
        list().createChildren (0, 1, ChangeType::direct);
        // Setting the type creates the typed object that generator() casts to. Until then its
        // reference cast would throw.
        holder (0).getTypeParameter().setValue (Value::makeInt (numberGenerator), ChangeType::direct);

        auto& value = generator (0).getValueParameter();
        value.createChildren (0, 1, ChangeType::direct);
        auto& byNote = dynamic_cast<Modulation&> (*value.getRouting (0));
        byNote.getSourceSelector().setValue (Value::makeInt (252), ChangeType::direct);
        byNote.getIntensityParameter().setValue (Value::makeInt (10000), ChangeType::direct);

        model.level.createChildren (0, 1, ChangeType::direct);
        // 703 is the source id of the holder at position 0; at position 1 the same holder answers
        // to 707.
        levelRouting().getSourceSelector().setValue (Value::makeInt (703), ChangeType::direct);
        // Updates are given only the first vector, so without this link the second would never be
        // computed.
        first.setNextInChain (&second);
    }
    // The product is declared before the server and so outlives it; clearing the pointer keeps it
    // from dangling while the members are destroyed.
    ~VoiceModulators() override { product.server = nullptr; }

    VoiceModulatorList& list() { return model.getModulators(); }
    DynamicVoiceModulator& holder (std::int32_t position) { return *list().getVoiceHolder (position); }
    NumberGenerator& generator (std::int32_t position) { return dynamic_cast<NumberGenerator&> (*holder (position).getTypedObject()); }
    Modulation& levelRouting() { return dynamic_cast<Modulation&> (*model.level.getRouting (0)); }
    static void expectLanes (const Lanes& actual, const Lanes& expected)
    {
        for (std::size_t lane = 0; lane < 4; ++lane)
            EXPECT_NEAR (actual[lane], expected[lane], 1.0e-5f) << "lane " << lane;
    }

    // The order of declaration matters: product, server, performance and model are each used by
    // the ones after them, and they are destroyed in reverse.
    TestProductContext product;
    TestServer server { product };
    Performance performance { "Performance", product };
    VoiceModel model { &performance };
    Voices first { performance, 0, { 60, 66, 72, 90 } };
    Voices second { performance, 1, { 48, 120, 60, 60 } };
    Channel channel { performance };
};
} // namespace

// Both vectors play different notes through the same holder, so any state shared between them
// would show up as wrong lanes.
TEST_F (VoiceModulators, EachVectorKeepsItsOwnBlockOfFourVoiceLanes)
{
    EXPECT_EQ (holder (0).getNameParameter().getStoredValue(), "Voice Num Generator 1");
    EXPECT_EQ (model.findOwnSource (703), &holder (0));

    for (std::int32_t lane = 0; lane < 4; ++lane)
    {
        first.play (lane);
        second.play (lane);
    }
    holder (0).updateVoiceVectors (&first);

    ASSERT_NE (first.getModulatorRecord (0).block, nullptr);
    EXPECT_EQ (first.getModulatorRecord (0).type, numberGenerator);
    EXPECT_EQ (holder (0).getSubRateParams (first), first.getModulatorRecord (0).block);
    // Masks are full words per lane: -1, with all bits set, for a running lane and 0 for an idle
    // one.
    EXPECT_EQ (first.getModulatorRecord (0).block->activeLanes, (ModulatorBase::Mask { -1, -1, -1, -1 }));
    // The expected values are (note - 60) / 60: note 66 gives 6 / 60 = 0.1 and note 90 gives 0.5.
    // In the second vector 48 gives -0.2 and 120 gives 1.0.
    expectLanes (holder (0).getValue (first, 0), { 0.0f, 0.1f, 0.2f, 0.5f });
    expectLanes (holder (0).getValue (second, 0), { -0.2f, 1.0f, 0.0f, 0.0f });

    // Data without voices reads the shared block, which a number generator leaves at zero.
    EXPECT_EQ (holder (0).getSubRateParams (channel), nullptr);
    // Channel data have no block of their own, hence the null above; after this call the values
    // come from the block the holder shares among such data.
    holder (0).updateSharedState (channel);
    EXPECT_EQ (holder (0).getValue (channel, 0), Lanes {});
    ASSERT_NE (holder (0).getSharedBlock(), nullptr);
    EXPECT_TRUE (holder (0).getSharedBlock()->shared);
}

TEST_F (VoiceModulators, OnlyLanesThatPlayStartAndOnlyWhileTheHolderIsUsed)
{
    // A voice starting on its own starts its lane; a lane marked active later starts at the tick.
    first.getVoice (2).state = Voice::sounding;
    // Only lane 2 starts, without any tick, and this first start also creates the vector's block.
    holder (0).startVoice (first.getVoice (2));
    // The pointer is kept on purpose: later starts and ticks must change this same block and not
    // replace it.
    const auto* block = first.getModulatorRecord (0).block;
    ASSERT_NE (block, nullptr);
    EXPECT_EQ (block->activeLanes, (ModulatorBase::Mask { 0, 0, -1, 0 }));

    first.play (1);
    first.setLaneActive (3, true); // never started: its voice does not play
    holder (0).updateVoiceVectors (&first);
    EXPECT_EQ (block->activeLanes, (ModulatorBase::Mask { 0, -1, -1, 0 }));

    // Switched off, a starting voice leaves its lane idle and silent, and a tick silences all.
    holder (0).getEnableParameter().setValue (Value::makeInt (0), ChangeType::direct);
    // Lane 1 was running from the tick before, so the start has to clear its mask and its output,
    // not merely leave them.
    holder (0).startVoice (first.getVoice (1));
    EXPECT_EQ (block->activeLanes[1], 0);
    EXPECT_EQ (block->outputs[0].value[1], 0.0f);
    holder (0).updateVoiceVectors (&first);
    EXPECT_EQ (holder (0).getValue (first, 0), Lanes {});
    // The second vector is silenced by the same update, as it follows the first in the chain.
    EXPECT_EQ (holder (0).getValue (second, 0), Lanes {});

    // Back on but with no routing pointing at it, it does no work either.
    holder (0).getEnableParameter().setValue (Value::makeInt (1), ChangeType::direct);
    // Deleting the routing on the level parameter removes the only user of the modulator, so being
    // enabled is no longer enough.
    model.level.deleteChildren (0, 1, ChangeType::direct);
    holder (0).updateVoiceVectors (&first);
    EXPECT_EQ (holder (0).getValue (first, 0), Lanes {});
}

TEST_F (VoiceModulators, BlocksFollowTheHolderToItsNewPositionAndItsNewType)
{
    first.play (3);
    // The new holder goes in front, which moves the number generator to position 1. The routing
    // must follow it from id 703 to 707.
    list().createChildren (0, 1, ChangeType::direct);
    EXPECT_EQ (holder (1).getListPosition(), 1);
    EXPECT_EQ (levelRouting().getSourceId(), 707);

    holder (1).updateVoiceVectors (&first);
    // Only the holder at position 1 is updated here, so the front record has not been given a
    // block.
    EXPECT_EQ (first.getModulatorRecord (0).block, nullptr);
    EXPECT_EQ (first.getModulatorRecord (1).type, numberGenerator);
    // Only lane 3 plays, with note 90: (90 - 60) / 60 = 0.5.
    EXPECT_NEAR (holder (1).getValue (first, 0)[3], 0.5f, 1.0e-5f);

    // Retyped, the block is built afresh for the new type at the next tick.
    holder (1).getTypeParameter().setValue (Value::makeInt (0), ChangeType::direct);
    // A new type changes neither position nor id, so the routing stays on the holder.
    EXPECT_EQ (levelRouting().getSourceId(), 707);
    holder (1).updateVoiceVectors (&first);
    // The record remembers the type its block was made for, which is how a block of the former
    // type is told from a current one.
    EXPECT_EQ (first.getModulatorRecord (1).type, 0);
    EXPECT_EQ (holder (1).getValue (first, 0), Lanes {});

    // Moved back to the front, it reads the front record again.
    list().rearrangeChildren ({ 1, 0 });
    EXPECT_EQ (holder (0).getListPosition(), 0);
    EXPECT_EQ (levelRouting().getSourceId(), 703);
    // No tick has run since the move, so this checks which record the holder looks up and not a
    // computed value.
    EXPECT_EQ (holder (0).getSubRateParams (first), first.getModulatorRecord (0).block);
}

TEST_F (VoiceModulators, TheListIsStoredAndReadBackInOrder)
{
    // The two holders differ in type, name and value, so a swapped or lost entry would be noticed
    // when they are read back.
    list().createChildren (1, 1, ChangeType::direct);
    holder (1).getNameParameter().setValue (Value::makeText ("Spare"), ChangeType::direct);
    generator (0).getValueParameter().setValue (Value::makeInt (-2500), ChangeType::direct);

    google::protobuf::RepeatedPtrField<ZubiProtocolMessage::Modulator> stored;
    list().writeToMessages (stored);
    ASSERT_EQ (stored.size(), 2);
    EXPECT_TRUE (stored.Get (0).has_number_generator());

    // The list is emptied first, so the two holders found afterwards can only come from the
    // messages.
    list().deleteChildren (0, 2, ChangeType::direct);
    list().readFromMessages (stored);
    ASSERT_EQ (list().getNumChildren(), 2);
    EXPECT_EQ (holder (0).getType(), numberGenerator);
    EXPECT_EQ (generator (0).getValueParameter().getStoredInt(), -2500);
    EXPECT_EQ (holder (1).getNameParameter().getStoredValue(), "Spare");
    EXPECT_EQ (holder (1).getListPosition(), 1);
}

TEST_F (VoiceModulators, AVoicesStepSequencerOffersTriggerAtNoteOnAndStoresIt)
{
    // Retyping replaces the fixture's number generator, so generator() must not be called on this
    // holder from here on.
    holder (0).getTypeParameter().setValue (Value::makeInt (DynamicModulator::stepSequencerType), ChangeType::direct);
    auto* sequencer = dynamic_cast<StepSequencer*> (holder (0).getTypedObject());
    ASSERT_NE (sequencer, nullptr);
    auto& trigger = sequencer->getTrigger();
    ASSERT_TRUE (trigger.hasTriggerAtNoteOn());
    // Being a child of the trigger puts the parameter in the tree; it is not just reachable
    // through the getter.
    EXPECT_GE (trigger.indexOfChild (&trigger.getTriggerAtNoteOnParameter()), 0);
    EXPECT_EQ (trigger.getTriggerAtNoteOnParameter().getStoredInt(), 1);

    // The switch starts at 1, so storing 0 makes sure the value read back came from the message
    // and not from the default.
    trigger.getTriggerAtNoteOnParameter().setValue (Value::makeInt (0), ChangeType::direct);
    ZubiProtocolMessage::StepSequencer message;
    sequencer->writeToMessage (message);
    ASSERT_TRUE (message.rhythmic_step_generator().trigger().has_trigger_at_note_on());
    // A separate sequencer without a parent takes the message, so nothing can carry over from the
    // one that wrote it.
    StepSequencer loaded (nullptr, 1, "Step Sequencer", true);
    loaded.readFromMessage (message);
    EXPECT_EQ (loaded.getTrigger().getTriggerAtNoteOnParameter().getStoredInt(), 0) << "read back";

    // A performance's step sequencer and a voice's vector envelope have no such switch.
    auto& common = performance.getModulators();
    common.createChildren (0, 1, ChangeType::direct);
    auto& performanceHolder = dynamic_cast<DynamicCommonModulator&> (*common.getHolder (0));
    // The same modulator type is used as in the voice above, so the missing switch is due to the
    // owner being a performance.
    performanceHolder.getTypeParameter().setValue (Value::makeInt (DynamicModulator::stepSequencerType), ChangeType::direct);
    ASSERT_NE (dynamic_cast<StepSequencer*> (performanceHolder.getTypedObject()), nullptr);
    EXPECT_FALSE (dynamic_cast<StepSequencer*> (performanceHolder.getTypedObject())->getTrigger().hasTriggerAtNoteOn());
    holder (0).getTypeParameter().setValue (Value::makeInt (DynamicModulator::classicVectorEGType), ChangeType::direct);
    ASSERT_NE (dynamic_cast<ClassicVectorEG*> (holder (0).getTypedObject()), nullptr);
    EXPECT_FALSE (dynamic_cast<ClassicVectorEG*> (holder (0).getTypedObject())->getTrigger().hasTriggerAtNoteOn());
}
} // namespace CorvaneTest
