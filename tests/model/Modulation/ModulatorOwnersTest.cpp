#include "LiveTree.h"
#include "NoCostPeers.h"

#include "Mixer/DynamicTrack.h"
#include "Mixer/Track.h"
#include "Modulation/CommonModulatorList.h"
#include "Modulation/DynamicModulatorOwner.h"
#include "Modulation/Modulation.h"
#include "Modulation/ModulationMatrix.h"
#include "Modulation/ModulationTargetParameterDescriptor.h"
#include "Modulation/VoiceModulatorList.h"
#include "Parameter/IntParameter.h"
#include "Performance/Performance.h"

#include <gtest/gtest.h>

namespace CorvaneTest
{
namespace
{
constexpr std::int32_t numberGenerator = DynamicModulator::numberGeneratorType;

RangeDescriptor& modulatableLevel()
{
    static RangeDescriptor descriptor ("Owner Test Level", 0, 100, true, true);
    return descriptor;
}

/** An owner of the kind given, as programs, tracks, patches and voice models are: its "Level"
    target, its modulators and its matrix, inside the parent context. */
template <typename List>
class TestOwner : public ServerObject, public DynamicModulatorOwner<List>
{
public:
    TestOwner (const char* name, ModulationContext* parent, const ModulatorOwnerKind& kind)
        : ServerObject (name), DynamicModulatorOwner<List> (*this, parent, kind)
    {
        level.initialise ("Level", &modulatableLevel(), Value::makeInt (0), 1);
        addChild (&level);
        addChild (&this->getModulators());
        addChild (&this->getModulationMatrix());
    }

    ModulationContext* getModulationContext() const override { return const_cast<TestOwner*> (this); }
    ServerObject& getRootObject() const override { return const_cast<TestOwner&> (*this); }

    IntParameter level;
};

using CommonOwner = TestOwner<CommonModulatorList>;
using VoiceOwner = TestOwner<VoiceModulatorList>;

/** A performance holding a program, the program a patch, the patch the voices' owner. Each
    owner has one number generator. */
struct Owners : ::testing::Test
{
    Owners()
    {
        product.server = &server;
        server.addChild (&performance);
        performance.addChild (&program);
        program.addChild (&patch);
        patch.addChild (&voices);
        for (auto* list : std::initializer_list<DynamicModulatorListBase*> { &performance.getModulators(), &program.getModulators(),
                                                                              &patch.getModulators(), &voices.getModulators() })
        {
            list->createChildren (0, 1, ChangeType::direct);
            list->getHolder (0)->getTypeParameter().setValue (Value::makeInt (numberGenerator), ChangeType::direct);
        }
    }
    ~Owners() override { product.server = nullptr; }

    TestProductContext product;
    TestServer server { product };
    Performance performance { "Performance", product };
    CommonOwner program { "Keys", &performance, ModulatorOwnerKind::program };
    CommonOwner patch { "Strings", &program, ModulatorOwnerKind::patch };
    VoiceOwner voices { "Voicing", &patch, ModulatorOwnerKind::voice };
};
} // namespace

TEST_F (Owners, EachKindOwnsItsBlockAndNamesItsDescriptorsAndHolders)
{
    struct Case
    {
        ModulationContext* context;
        DynamicModulatorListBase* list;
        std::int32_t firstId, lastId;
        const char* source;
        const char* target;
        const char* holderName;
    };
    const Case cases[] = {
        { &program, &program.getModulators(), 447, 574, "Modulation Source Program", "Modulation Target Program", "Program Num Generator 1" },
        { &patch, &patch.getModulators(), 575, 702, "Modulation Source Patch", "Modulation Target Patch", "Patch Num Generator 1" },
        { &voices, &voices.getModulators(), 703, 830, "Modulation Source Program Patch Voice", "Modulation Target Program Patch Voice",
          "Voice Num Generator 1" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.source);
        EXPECT_EQ (c.context->getLastSourceId(), c.lastId);
        EXPECT_STREQ (c.context->getSourceDescriptor().getName(), c.source);
        EXPECT_STREQ (c.context->getTargetDescriptor().getName(), c.target);
        EXPECT_EQ (std::string (c.context->getFilteredSourceDescriptor (2).getName()), std::string (c.source) + " LFO");
        EXPECT_EQ (c.list->getHolder (0)->getNameParameter().getStoredValue(), c.holderName);
        EXPECT_EQ (c.context->findOwnSource (c.firstId), c.list->getHolder (0));
        EXPECT_EQ (c.context->findOwnSource (c.firstId + 4), nullptr);
    }
    EXPECT_STREQ (performance.getTargetDescriptor().getName(), "Modulation Target Performance");

    // A track's block is a program's, under its own names.
    CommonOwner track ("Audio 1", &performance, ModulatorOwnerKind::track);
    EXPECT_EQ (track.getLastSourceId(), 574);
    EXPECT_STREQ (track.getSourceDescriptor().getName(), "Modulation Source Track");
    EXPECT_EQ (track.getModulators().getDisplayPrefix(), "Track");
}

TEST_F (Owners, IdsResolveAlongTheChainFromTheVoicesOutward)
{
    // From the voices, every owner's first modulator; from the program, nothing inside it.
    EXPECT_EQ (findModulationSource (&voices, 703), voices.getModulators().getHolder (0));
    EXPECT_EQ (findModulationSource (&voices, 575), patch.getModulators().getHolder (0));
    EXPECT_EQ (findModulationSource (&voices, 447), program.getModulators().getHolder (0));
    EXPECT_EQ (findModulationSource (&voices, 311), performance.getModulators().getHolder (0));
    EXPECT_EQ (findModulationSource (&program, 575), nullptr);
    EXPECT_EQ (ModulationContext::findContextOwningSource (&voices, 447), &program);

    // A patch-level selector reaches the outer holders and shows the missing ones as "Unused".
    auto& patchSources = patch.getSourceDescriptor();
    EXPECT_TRUE (patchSources.isValidValue (Value::makeInt (447)));
    EXPECT_FALSE (patchSources.isValidValue (Value::makeInt (451)));
    EXPECT_EQ (patchSources.convertValueToText (Value::makeInt (451)), "Unused");
    EXPECT_EQ (patchSources.getMaxInt(), 702);

    // A routing in the voices on the program's holder follows that holder when one is inserted.
    voices.level.createChildren (0, 1, ChangeType::direct);
    auto& routing = dynamic_cast<Modulation&> (*voices.level.getRouting (0));
    routing.getSourceSelector().setValue (Value::makeInt (447), ChangeType::direct);
    program.getModulators().createChildren (0, 1, ChangeType::direct);
    EXPECT_EQ (routing.getSourceId(), 451);
    EXPECT_EQ (routing.getSourceSelector().getSource(), program.getModulators().getHolder (1));
}

TEST_F (Owners, TargetDescriptorsOfferTheModulatableParametersInTheirScope)
{
    const auto idOf = [] (ServerObject& object) { return Value::makeInt64 (object.getId()); };

    // A target in the patch is in the scope of the patch, the program and the performance.
    for (ModulationContext* context : std::initializer_list<ModulationContext*> { &patch, &program, &performance })
        EXPECT_TRUE (context->getTargetDescriptor().isValidValue (idOf (patch.level))) << context->getSourceDescriptor().getName();
    EXPECT_FALSE (voices.getTargetDescriptor().isValidValue (idOf (patch.level)));

    // One in the performance is not a patch's target; nor is anything that cannot be modulated.
    EXPECT_TRUE (performance.getTargetDescriptor().isValidValue (idOf (performance.getTempo())));
    EXPECT_FALSE (patch.getTargetDescriptor().isValidValue (idOf (performance.getTempo())));
    EXPECT_FALSE (program.getTargetDescriptor().isValidValue (idOf (program.getModulators())));
    EXPECT_FALSE (program.getTargetDescriptor().isValidValue (Value::makeText ("Level")));

    // Shown by the path from the descriptor's root; picked, never typed.
    auto& programTargets = program.getTargetDescriptor();
    EXPECT_EQ (programTargets.convertValueToText (idOf (patch.level)), "Strings: Level");
    EXPECT_EQ (patch.getTargetDescriptor().convertValueToText (idOf (patch.level)), "Level");
    EXPECT_EQ (programTargets.convertTextToValue ("Strings: Level"), Value::makeInt64 (0));
    EXPECT_EQ (programTargets.getAssociatedRootObject(), &program);
    EXPECT_TRUE (programTargets.isAssociatedLeafObject (&patch.level));
    EXPECT_FALSE (programTargets.isAssociatedLeafObject (&patch));
    EXPECT_EQ (programTargets.getMaxTextLength(), 256);

    // A target that is gone is invalid and has no text.
    std::int64_t goneId = 0;
    {
        IntParameter gone;
        gone.initialise ("Gone", &modulatableLevel(), Value::makeInt (0), 1);
        patch.addChild (&gone);
        goneId = gone.getId();
        EXPECT_TRUE (programTargets.isValidValue (Value::makeInt64 (goneId)));
    }
    EXPECT_FALSE (programTargets.isValidValue (Value::makeInt64 (goneId)));
    EXPECT_EQ (programTargets.convertValueToText (Value::makeInt64 (goneId)), "");
}

TEST_F (Owners, AMatrixRowOffersTheTargetsOfItsRoutingsScope)
{
    // A routing from Off is scoped to the outermost context; from a patch holder, to the patch.
    patch.level.createChildren (0, 1, ChangeType::direct);
    auto* row = patch.getModulationMatrix().getRow (0);
    ASSERT_NE (row, nullptr);
    auto& target = row->getTargetSelector();
    EXPECT_EQ (target.getParameterDescriptor(), &performance.getTargetDescriptor());
    EXPECT_EQ (target.getValueAsString (false), "Keys: Strings: Level");

    dynamic_cast<Modulation&> (*patch.level.getRouting (0)).getSourceSelector().setValue (Value::makeInt (575), ChangeType::direct);
    EXPECT_EQ (target.getParameterDescriptor(), &patch.getTargetDescriptor());
    EXPECT_EQ (target.getValueAsString (false), "Level");
}

//==============================================================================
namespace
{
/** A track's channel data: it names the track that owns it. */
struct TrackChannel : ModulationSourceData
{
    TrackChannel (Performance& owner, Track* owningTrack) : performance (owner), track (owningTrack) {}
    Performance* getPerformance() const override { return &performance; }
    Track* getOwningTrack() const override { return track; }
    Performance& performance;
    Track* track;
};

/** A track-kind owner whose list sounds for the performance's instrument track, against a
    ledger the tests fill. */
struct TrackModulators : ::testing::Test
{
    TrackModulators()
    {
        product.server = &server;
        server.addChild (&performance);
        performance.loadDefaultSettings();
        performance.addChild (&owner);
        owner.getModulators().createChildren (0, 1, ChangeType::direct);
        holder().getTypeParameter().setValue (Value::makeInt (numberGenerator), ChangeType::direct);
    }
    ~TrackModulators() override
    {
        owner.getModulators().deactivate();
        product.server = nullptr;
    }

    Track& track() { return *performance.findTrack (1, 0)->getTypedObject(); }
    DynamicCommonModulator& holder() { return dynamic_cast<DynamicCommonModulator&> (*owner.getModulators().getHolder (0)); }
    void tick()
    {
        ++ticks;
        owner.getModulators().updateSubRate();
    }
    void fillLedgerToWithin (std::int32_t room)
    {
        bool exceeded = false;
        filled = ledger.getFixedSynthesisLimit() - room;
        ledger.reserveFixedSynthesisCost (filled, true, exceeded);
        ledger.commitFixedSynthesisCost (filled);
    }

    TestProductContext product;
    TestServer server { product };
    Performance performance { "Performance", product };
    CommonOwner owner { "Audio 1", &performance, ModulatorOwnerKind::track };
    NoCostPeers peers;
    SystemCost ledger { 4000000, 2, peers };
    std::atomic<std::int32_t> ticks { 100 };
    std::int32_t filled = 0;
    TrackChannel channel { performance, nullptr };
};
} // namespace

TEST_F (TrackModulators, ARefusedCostSwitchesTheTrackOffAndItsHolderWaitsForIt)
{
    channel.track = &track();
    fillLedgerToWithin (500);

    EXPECT_FALSE (owner.getModulators().activate (channel, ledger, ticks));
    EXPECT_FALSE (holder().isDisabledForCost());
    EXPECT_EQ (holder().getCostTracker().getState(), FixedCostAllocationTrackerBase::State::none);

    // The track goes off through the edit queue; the holder's own switch stays on, and it does
    // not ask again meanwhile, nor while the track is off.
    tick();
    EXPECT_TRUE (track().isEnabled());
    product.getEditTransactionFifo().processAll();
    EXPECT_FALSE (track().isEnabled());
    EXPECT_TRUE (holder().getEnableParameter().getStoredValue());
    ledger.releaseCommittedFixedSynthesisCost (filled);
    tick();
    EXPECT_EQ (holder().getActivationState(), DelayedActivationBase::inactive);

    // Switched on again with room to spare, the track's holder takes its cost at the next tick.
    track().getChildByName ("Enable")->setValue (Value::makeInt (1), ChangeType::direct);
    tick();
    EXPECT_EQ (holder().getActivationState(), DelayedActivationBase::active);
    EXPECT_EQ (holder().getCostTracker().getState(), FixedCostAllocationTrackerBase::State::committed);
}

TEST_F (TrackModulators, ACostGrantedLateActivatesOnceItsDueTickHasPassed)
{
    // Voices running up to the synthesis limit make the ledger grant the cost with a delay.
    ledger.setVoiceCosts (ledger.getSynthesisLimit(), 0, 0);
    ASSERT_TRUE (owner.getModulators().activate (channel, ledger, ticks));
    EXPECT_EQ (holder().getActivationState(), DelayedActivationBase::pendingActivation);
    EXPECT_EQ (holder().getCostTracker().getState(), FixedCostAllocationTrackerBase::State::reserved);

    tick();
    tick();
    EXPECT_EQ (holder().getActivationState(), DelayedActivationBase::pendingActivation);
    tick();
    EXPECT_EQ (holder().getActivationState(), DelayedActivationBase::active);
    EXPECT_EQ (holder().getCostTracker().getState(), FixedCostAllocationTrackerBase::State::committed);
    EXPECT_EQ (holder().getCostTracker().getAmount(), 1000);
}

} // namespace CorvaneTest
