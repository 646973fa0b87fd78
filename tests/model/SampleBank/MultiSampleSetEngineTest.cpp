// Multisample sets in a live tree: a zone slot's type change runs with the slot paused, and a
// change under engine safety first waits until the owning patch's voices have stopped.
#include "LiveTree.h"

#include "Performance/ProgramPatchBase.h"
#include "SampleBank/MultiSampleSet.h"
#include "SampleBank/WaveSequenceVelocityZone.h"

#include <gtest/gtest.h>

#include <chrono>

namespace CorvaneTest
{
namespace
{
/** A patch whose voices stop after a given number of stop requests; it records usage changes. */
class VoicedPatch : public ProgramPatchBase
{
public:
    explicit VoicedPatch (ProductContext& productContext) : ProgramPatchBase ("Patch"), product (productContext) {}

    bool hasSoundingOrPendingVoices() const override { return stopsUntilSilent.load() > 0; }

    void stopVoices() override
    {
        stoppedOnEngine = stoppedOnEngine && product.getAudioThreadRegistry().isEngineThread();
        ++stops;
        stopsUntilSilent.fetch_sub (1);
    }

    void adjustUsage (std::int64_t delta) override { usage.push_back (delta); }

    ProductContext& product;
    std::atomic<int> stopsUntilSilent { 0 };
    int stops = 0;
    bool stoppedOnEngine = true;
    std::vector<std::int64_t> usage;
};

struct LiveSet : LiveTree
{
    LiveSet()
    {
        performance.live.store (false);
        performance.addChild (&patch);
        patch.addChild (&set);
        set.getZones().createChildren (0, 1, ChangeType::direct);
        performance.live.store (true);
        ticker.start();
    }

    ~LiveSet()
    {
        ticker.stopThread (-1);
        performance.live.store (false);
        patch.removeChildren (0, patch.getNumChildren(), false);
        performance.removeChildren (performance.indexOfChild (&patch), 1, false);
    }

    DynamicMultiSampleSetVelocityZone& slot() { return *set.getZones().getSlot (0); }

    VoicedPatch patch { product };
    MultiSampleSet set { "MultiSample Set" };
};
} // namespace

TEST (MultiSampleSetEngine, AZoneTypeChangeRunsWithTheSlotPaused)
{
    LiveSet tree;
    auto& slot = tree.slot();

    // A user's change: undoable, the zone replaced while the slot is paused.
    slot.getTypeParameter().setValue (Value::makeInt (1), ChangeType::userAction);
    EXPECT_NE (dynamic_cast<WaveSequenceVelocityZone*> (&slot.getZone()), nullptr);
    EXPECT_EQ (std::string (slot.getNameParameter().getValue().getTextView()), "Wave Sequence Zone ");
    EXPECT_EQ (tree.patch.usage, (std::vector<std::int64_t> { 1, -1 }));
    EXPECT_FALSE (slot.getPauser().isPaused());

    tree.patch.usage.clear();
    ASSERT_TRUE (tree.undo().undo());
    EXPECT_EQ (slot.getType(), 0);
    EXPECT_EQ (std::string (slot.getZone().defaultName()), "MultiSample Zone ");
    EXPECT_EQ (tree.patch.usage, (std::vector<std::int64_t> { 1, -1 }));

    // Reading a stored zone of the other kind replaces it the same way; the same kind does not.
    tree.patch.usage.clear();
    ZubiProtocolMessage::MultiSampleSet_VelocityZone stored;
    stored.mutable_wave_sequencer();
    slot.readFromMessage (stored);
    EXPECT_EQ (slot.getType(), 1);
    slot.readFromMessage (stored);
    EXPECT_EQ (tree.patch.usage, (std::vector<std::int64_t> { 1, -1 }));

    // A user-named slot keeps its name across type changes.
    slot.getNameParameter().setValue (Value::makeText ("Soft"), ChangeType::direct);
    slot.getTypeParameter().setValue (Value::makeInt (0), ChangeType::direct);
    EXPECT_EQ (std::string (slot.getNameParameter().getValue().getTextView()), "Soft");
}

TEST (MultiSampleSetEngine, EngineSafetyStopsThePatchVoicesFirst)
{
    LiveSet tree;

    // The engine may be changed directly: at once, nothing stopped, no usage counted.
    tree.performance.live.store (false);
    tree.patch.stopsUntilSilent = 2;
    int runs = 0;
    tree.set.runWithEngineSafety ([&] { ++runs; });
    EXPECT_EQ (runs, 1);
    EXPECT_EQ (tree.patch.stops, 0);
    EXPECT_TRUE (tree.patch.usage.empty());

    // Live: the voices are stopped on the engine side every 24 ms until none is left, then the
    // change runs through the parent chain (here on the engine thread), counted as a user.
    tree.performance.live.store (true);
    bool ranOnEngine = false;
    const auto start = std::chrono::steady_clock::now();
    tree.set.runWithEngineSafety ([&]
    {
        ++runs;
        ranOnEngine = tree.product.getAudioThreadRegistry().isEngineThread();
        EXPECT_EQ (tree.patch.usage, (std::vector<std::int64_t> { 1 }));
    });
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ (runs, 2);
    EXPECT_TRUE (ranOnEngine);
    EXPECT_EQ (tree.patch.stops, 2);
    EXPECT_TRUE (tree.patch.stoppedOnEngine);
    EXPECT_GE (elapsed, 2 * MultiSampleSet::voiceStopPollInterval);
    EXPECT_EQ (tree.patch.usage, (std::vector<std::int64_t> { 1, -1 }));

    // Silent already: no stop asked, the usage still counted around the change.
    tree.patch.usage.clear();
    tree.set.runWithEngineSafety ([&] { ++runs; });
    EXPECT_EQ (tree.patch.stops, 2);
    EXPECT_EQ (tree.patch.usage, (std::vector<std::int64_t> { 1, -1 }));

    // A change that throws still lowers the usage.
    tree.patch.usage.clear();
    EXPECT_THROW (tree.set.runWithEngineSafety ([] { throw std::runtime_error ("failed"); }), std::runtime_error);
    EXPECT_EQ (tree.patch.usage, (std::vector<std::int64_t> { 1, -1 }));
}
} // namespace CorvaneTest
