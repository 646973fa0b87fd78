/*
 * Checks how the bus and track lists of a performance create, reorder and delete their children,
 * and what they tell their listeners. BusTree puts a bus list and two selector parameters below a
 * performance and attaches a follower that turns each notification into a line of text. The tests
 * then compare those lines, the children's names and the counts with what the calls should yield.
 */
#include "LiveTree.h"

#include "Catalogue/Performance/SynthLimits.h"
#include "Mixer/AuxTrack.h"
#include "Performance/BusList.h"
#include "Performance/TrackList.h"

#include <gtest/gtest.h>

namespace CorvaneTest
{
namespace
{
/** Clears the selectors of removed buses, as the mixer's selectors do, and writes down what it hears. */
class SelectorFollower : public PerformanceSignalListListener
{
public:
    void signalsAdded (std::int32_t index, std::int32_t count) override { heard.push_back ("added " + std::to_string (index) + " " + std::to_string (count)); }
    void signalsRemoved (std::int32_t index, std::int32_t count) override { heard.push_back ("removed " + std::to_string (index) + " " + std::to_string (count)); }

    void signalsAboutToBeRemoved (std::int32_t index, std::int32_t count) override
    {
        heard.push_back ("aboutToRemove " + std::to_string (index) + " " + std::to_string (count));

        // The range is half open: index 0 with count 1 clears a selector at 0 and leaves one at 1.
        // A cleared selector holds -1, which no valid index matches.
        for (auto* selector : selectors)
            if (selector->getValue().getInt() >= index && selector->getValue().getInt() < index + count)
                selector->setValue (Value::makeInt (-1), 2);
    }

    void signalsRearranged (const std::vector<std::int32_t>& order) override
    {
        std::string text = "rearranged";

        for (auto i : order)
            text += " " + std::to_string (i);

        heard.push_back (text);
    }

    // Not owned; BusTree points these at its own members.
    std::vector<TestParameter*> selectors;
    std::vector<std::string> heard;
};

struct BusTree : LiveTree
{
    BusTree()
    {
        performance.live.store (false);
        performance.addChild (&buses);
        performance.addChild (&selectorA);
        performance.addChild (&selectorB);
        buses.addSignalListener (&follower);
        follower.selectors = { &selectorA, &selectorB };
    }

    // The follower is declared after the buses and so is destroyed before them. It is unregistered
    // first, which also keeps it from hearing the removal below.
    ~BusTree()
    {
        buses.removeSignalListener (&follower);
        buses.setNumChildren (0);
    }

    // Declared before the selectors that are built on it. The range allows -1 for no bus and 0 to
    // 3 for the four buses the list can hold.
    RangeDescriptor selectorDescriptor { "Bus Select", -1, 3 };
    BusList buses { "Buses" };
    TestParameter selectorA { "Selector A", selectorDescriptor, Value::makeInt (1) };
    TestParameter selectorB { "Selector B", selectorDescriptor, Value::makeInt (1) };
    SelectorFollower follower;
};
} // namespace

TEST (PerformanceSignalList, ListenersHearEveryChangeAndNamesFollowPositions)
{
    BusTree tree;
    tree.buses.createChildren (0, 3, 2);
    tree.buses.rearrangeChildren ({ 2, 0, 1 });
    tree.buses.deleteChildren (0, 1, 2);

    // A batch of three is announced once, and a deletion twice: before it, while listeners can
    // still react, and after it.
    EXPECT_EQ (tree.follower.heard, (std::vector<std::string> { "added 0 3", "rearranged 2 0 1", "aboutToRemove 0 1", "removed 0 1" }));
    // Names are given by position, so after the reorder and the deletion they count from 0 again.
    EXPECT_STREQ (tree.buses.getChild (0)->getName(), "0");
    EXPECT_STREQ (tree.buses.getChild (1)->getName(), "1");
}

TEST (PerformanceSignalList, ListsKeepTheirLimits)
{
    BusTree tree;
    // Asking for more than fits is no error: six are requested, and the result is the four that
    // were created.
    EXPECT_EQ (tree.buses.createChildren (0, 6, 2), 4);
    EXPECT_FALSE (tree.buses.canCreateChild());

    // Pins the limit that the numbers below depend on, so a changed limit shows up here first.
    ASSERT_EQ (SynthLimits::getMaxNumPerformanceTracks(), 5);
    TrackList tracks ("Tracks");
    EXPECT_EQ (tracks.createChildren (0, 6, 2), 5);
    EXPECT_EQ (tracks.getNumChildren(), 5);
}

TEST (PerformanceSignalList, UnnamedTracksCarryTheirTypeName)
{
    TrackList tracks ("Tracks");
    tracks.createChildren (0, 2, 2);
    auto* first = static_cast<DynamicTrack*> (tracks.getChild (0));
    auto* second = static_cast<DynamicTrack*> (tracks.getChild (1));

    first->getTypeParameter().setValue (Value::makeInt (DynamicTrack::instrument), 2);
    // Named before its type is set, so the type change that follows must leave the name alone.
    second->getNameParameter().setValue (Value::makeText ("Pads"), 0);
    second->getTypeParameter().setValue (Value::makeInt (DynamicTrack::aux), 2);

    // The first track was never named, so setting its type also stores the type's default name.
    EXPECT_EQ (first->getNameParameter().getStoredValue(), first->getDefaultName());
    EXPECT_NE (first->getDefaultName(), "Unnamed");
    EXPECT_EQ (second->getNameParameter().getStoredValue(), "Pads");
    EXPECT_NE (dynamic_cast<AuxTrack*> (second->getTypedObject()), nullptr);
}
} // namespace CorvaneTest
