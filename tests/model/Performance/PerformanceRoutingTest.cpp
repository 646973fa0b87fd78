// The routing graph of a performance: the order it gives the mixer, the selectors that close a
// loop, and when the mixer-feedback notification goes out.
#include "../Mixer/MixerTestProduct.h"
#include "../Mixer/SoundingFixture.h"
#include "TestProduct.h"

#include "Mixer/AuxTrack.h"
#include "Mixer/DynamicTrack.h"
#include "Mixer/MixerRoutingGraph.h"
#include "Mixer/OutputBusSelector.h"
#include "Mixer/SoundingTrackData.h"
#include "Performance/Performance.h"
#include "Server/Server.h"
#include "System/Context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace CorvaneTest
{
namespace
{
/** Records each list it would publish. */
class RecordingPerformance : public Performance
{
public:
    using Performance::Performance;

    // Returns true as a successful publication would, so the tests need no running server. The
    // list is copied, so later rebuilds do not change what was recorded.
    bool publishMixerFeedback (const std::vector<MixerSignalSelector*>& objects) override
    {
        published.push_back (objects);
        return true;
    }

    std::vector<std::vector<MixerSignalSelector*>> published;
};

struct RoutingFixture : ::testing::Test
{
    RoutingFixture()
    {
        product.server = &server;
        server.addChild (&performance);
    }

    ~RoutingFixture() override
    {
        // The tracks give up their sounds before the performance leaves the server's tree.
        for (std::int32_t i = 0; i < performance.getTracks().getNumChildren(); ++i)
        {
            Track::SoundingDataList released;
            track (i).releaseSoundingData (released);
        }
        // The false keeps the children from being deleted: the performance is a member of this
        // fixture and is destroyed with it.
        server.removeChildren (0, server.getNumChildren(), false);
        product.getSynchronousCallQueue().shutdown();
    }

    /** Adds tracks of `type`, each with a sound. */
    void addTracks (std::int32_t count, std::int32_t type)
    {
        auto& list = performance.getTracks();
        // New tracks go after the existing ones, so earlier indices stay valid: one instrument
        // track and then two aux tracks give 0, 1 and 2.
        const auto first = list.getNumChildren();
        list.createChildren (first, count, ChangeType::direct);
        for (std::int32_t i = first; i < first + count; ++i)
        {
            // The type comes first, because setting it makes the typed object that track (i)
            // dereferences.
            slot (i).getTypeParameter().setValue (Value::makeInt (type), ChangeType::direct);
            auto sound = track (i).createSoundingData (shares.services, 0, true);
            track (i).installSoundingData (sound, false);
        }
    }

    DynamicTrack& slot (std::int32_t i) { return *static_cast<DynamicTrack*> (performance.getTracks().getChild (i)); }
    Track& track (std::int32_t i) { return *slot (i).getTypedObject(); }
    OutputBusSelector& output (std::int32_t i) { return track (i).getOutput().getBus(); }

    /** Selects bus `bus` of the performance on `selector`. */
    static void selectBus (MixerSignalSelector& selector, std::int32_t bus)
    {
        // A selector's value is an index into its choices, so each one is decoded until an entry
        // of group 2, the buses, has the wanted item. If none has, FAIL ends this helper but not
        // the calling test.
        for (std::int32_t value = 0; value < selector.getTotal(); ++value)
            if (const auto s = selector.decode (value); s.group == 2 && s.item == bus)
            {
                selector.setValue (Value::makeInt (value), ChangeType::direct);
                return;
            }
        FAIL() << "no bus " << bus;
    }

    MixerTestProduct product;
    TestServer server { product };
    SoundingShares shares { 8 };
    RecordingPerformance performance { "Performance", product };
};
} // namespace

TEST_F (RoutingFixture, StraightRoutingPublishesAnEmptyListAfterEachChangeAndNothingOtherwise)
{
    addTracks (3, DynamicTrack::instrument);
    for (std::int32_t i = 0; i < 3; ++i)
        output (i).selectDefaultOutput();

    // The result says whether the order was rebuilt, so a second flush without a change in between
    // gives false and publishes nothing.
    EXPECT_TRUE (performance.flushAndPublish());
    EXPECT_FALSE (performance.flushAndPublish()) << "nothing changed";
    ASSERT_EQ (performance.published.size(), 1u);
    EXPECT_TRUE (performance.published[0].empty());
    EXPECT_EQ (performance.getRoutingGraph().getOrder().size(), 3u);

    // Adding a bus, then choosing it for a track's output, each lead to one more publication.
    performance.getBuses().createChildren (0, 1, ChangeType::direct);
    // The new bus brings the count from 1 to 2 and the output's choice brings it to 3. The lists
    // are empty because no route leads back to its start.
    EXPECT_TRUE (performance.flushAndPublish());
    selectBus (output (1), 0);
    EXPECT_TRUE (performance.flushAndPublish());
    EXPECT_FALSE (performance.flushAndPublish());
    ASSERT_EQ (performance.published.size(), 3u);
    EXPECT_TRUE (performance.published[1].empty());
    EXPECT_TRUE (performance.published[2].empty());
}

TEST_F (RoutingFixture, TwoTracksFeedingEachOtherReportOneSelectorAndBothStayInTheOrder)
{
    addTracks (1, DynamicTrack::instrument);
    addTracks (2, DynamicTrack::aux);
    output (0).selectAuxTrackAt (0); // into aux 1
    // The position counts in the selector's own list, which leaves out the track itself: 0 means
    // aux 2 when asked from aux 1, and aux 1 when asked from aux 2.
    output (1).selectAuxTrackAt (0); // aux 1 into aux 2
    output (2).selectAuxTrackAt (0); // aux 2 back into aux 1

    performance.rebuildRouting();
    ASSERT_EQ (performance.published.size(), 1u);
    // The search goes from 0 to 1 to 2 and there meets 1, which is still open, so the output of
    // track 2 is reported.
    EXPECT_EQ (performance.published[0], (std::vector<MixerSignalSelector*> { &output (2) })) << "the edge that closes the loop";

    const auto& order = performance.getRoutingGraph().getOrder();
    ASSERT_EQ (order.size(), 3u) << "both aux tracks stay in the order";
    // Gives a vertex's position in the order; a vertex that is missing would give the order's
    // size, here 3.
    const auto at = [&] (std::int32_t v) { return std::find (order.begin(), order.end(), v) - order.begin(); };
    EXPECT_LT (at (0), at (1)) << "the instrument track feeds aux 1";
    EXPECT_LT (at (1), at (2));
}

TEST_F (RoutingFixture, ATrackWhoseSendFeedsItsOwnInputBusIsReportedThroughTheSelectorThatClosesTheLoop)
{
    performance.getBuses().createChildren (0, 1, ChangeType::direct);
    addTracks (1, DynamicTrack::audio);
    auto* input = track (0).getInputSelector();
    ASSERT_NE (input, nullptr);
    selectBus (*input, 0);
    track (0).getSends().createChildren (0, 1, ChangeType::direct);
    auto& send = track (0).getSends().getSend (0)->getBus();
    selectBus (send, 0);
    // With the output on its default, the send is the track's one way into the bus.
    output (0).selectDefaultOutput();

    performance.rebuildRouting();
    ASSERT_EQ (performance.published.size(), 1u);
    // The search starts at the track: its send reaches the bus, whose edge back into the track
    // (the input selection) closes the loop.
    EXPECT_EQ (performance.published[0], (std::vector<MixerSignalSelector*> { input }));
}

TEST_F (RoutingFixture, TheTimerTakesOffEveryHeldSoundWhoseTransitionEndedAndKeepsTheOnesStillRinging)
{
    addTracks (2, DynamicTrack::instrument);
    // Both tracks hold their sound, as after a program change, and get a new one.
    std::vector<SoundingTrackData*> held;
    for (std::int32_t i = 0; i < 2; ++i)
    {
        // Fetched before the new sound is installed, after which the track's current sound is
        // another one.
        held.push_back (track (i).getCurrentSoundingData());
        track (i).holdCurrentSoundingData();
        auto sound = track (i).createSoundingData (shares.services, 0, true);
        track (i).installSoundingData (sound, false);
    }
    // Two held and two current sounds, with one mixer slot each.
    ASSERT_EQ (shares.slots.getNumUsed(), 4);

    performance.flushTrackNotifications();
    EXPECT_EQ (track (0).getNumHeldSoundingData(), 1) << "a held sound that still rings stays";
    EXPECT_EQ (track (1).getNumHeldSoundingData(), 1);

    // Only the second track's held sound stops, so the same flush has to remove one and keep the
    // other. The pointer must not be used after that flush.
    held[1]->stop();
    // Cleared here, so that a true further down shows that giving back the slot set it.
    shares.routingChanged.store (false);
    performance.flushAndPublish();
    EXPECT_EQ (track (0).getNumHeldSoundingData(), 1);
    EXPECT_TRUE (track (1).getHeldSoundingData().empty()) << "the stopped sound is gone";
    EXPECT_EQ (track (1).getNumHeldSoundingData(), 0);
    EXPECT_EQ (shares.slots.getNumUsed(), 3) << "its mixer slot is given back";
    EXPECT_TRUE (shares.routingChanged.load()) << "which marks the routing for the rebuild";
    ASSERT_NE (track (1).getCurrentSoundingData(), nullptr);
    EXPECT_GE (track (1).getCurrentSoundingData()->getMixerSlot(), 0) << "the current sound keeps its slot";
}

TEST (MixerRoutingGraph, OrdersSourcesFirstAndReportsEachLoopSelectorOnce)
{
    MixerRoutingGraph graph;
    // Made-up addresses serve as labels: the graph may store and compare them but must not read
    // through them.
    auto* a = reinterpret_cast<MixerSignalSelector*> (0x10);
    auto* b = reinterpret_cast<MixerSignalSelector*> (0x20);
    // The second run repeats the first on the same graph, so anything that clear left behind would
    // show in the results.
    for (int run = 0; run < 2; ++run)
    {
        graph.clear();
        for (int v = 0; v < 4; ++v)
            graph.addVertex();
        graph.addEdge (3, 0, a); // 3 feeds 0, found only from the second root
        graph.addEdge (0, 1, a);
        graph.addEdge (1, 0, b); // closes 0-1
        graph.addEdge (1, 0, b); // the same selector twice
        // The vertices are 0 to 3, so an edge to 9 is dropped. Vertex 2 is then without edges and
        // still gets its place among the four in the order.
        graph.addEdge (2, 9, a); // out of range: nothing
        graph.run();
        EXPECT_EQ (graph.getLoopSelectors(), (std::vector<MixerSignalSelector*> { b }));
        const auto& order = graph.getOrder();
        ASSERT_EQ (order.size(), 4u);
        const auto at = [&] (std::int32_t v) { return std::find (order.begin(), order.end(), v) - order.begin(); };
        EXPECT_LT (at (3), at (0));
        // The edge from 1 back to 0 closes the loop and does not count for the order, so 0 still
        // comes before 1.
        EXPECT_LT (at (0), at (1));
    }
}

TEST (PerformanceRouting, NothingIsPublishedWhileTheServerIsNotRunning)
{
    TestProduct productBase;
    Context context;
    ASSERT_FALSE (context.getServer().isRunning());
    Performance performance ("Performance", context);
    // Here the base class's own method runs; without a running server it sends nothing and returns
    // false.
    EXPECT_FALSE (performance.publishMixerFeedback ({}));
    // The result follows the rebuild and not the publication, so it is true although nothing went
    // out.
    EXPECT_TRUE (performance.flushAndPublish()) << "the order is still rebuilt";
}
} // namespace CorvaneTest
