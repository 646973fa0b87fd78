/*
 * Checks a key or velocity zone made of eight linked parameters: two ends, two fade lengths, two
 * fade starts and two curve types. Changing one value can hold it at a bound or make its siblings
 * shrink, and the fade gain for a key is worked out from the resulting set. A dependent zone keeps
 * its fades inside its ends and derives the starts; an independent one leaves fades and starts as
 * set. Loading, copying and resetting bypass these links and switch them back on afterwards, and
 * undo must restore the siblings together with the changed value.
 */
#include "LiveTree.h"

#include "Parameter/DiscreteRange.pb.h"
#include "Parameter/SlopedDiscreteRange.h"
#include "Parameter/Descriptors/ParameterDescriptorCurveType.h"
#include "Parameter/Descriptors/ParameterDescriptorCurveType.h"
#include "Parameter/SlopedDiscreteRange.pb.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Corvane;
using namespace CorvaneTest;

namespace
{
/** A key zone inside the live test tree, so that user changes go through its undo manager. */
struct ZoneFixture : ::testing::Test
{
    ZoneFixture()
    {
        // Not live while the tree is rebuilt: live child-list changes wait for the engine.
        tree.performance.live.store (false);
        tree.performance.direct.store (true);
        zone.initialise ("Bottom Key", "Top Key", &keys, "Bottom Fade Range", "Top Fade Range",
                         "Bottom Fade Start", "Top Fade Start", "Bottom Curve Type", "Top Curve Type",
                         &fades, false, &keys);
        // Apart from the names, only the flag true differs from the zone above: it makes the fades
        // independent of the ends.
        independentZone.initialise ("Bottom Velocity", "Top Velocity", &keys, "Bottom Fade Range", "Top Fade Range",
                                    "Bottom Fade Start", "Top Fade Start", "Bottom Curve Type", "Top Curve Type",
                                    &fades, true, &keys);
        tree.performance.addChild (&zone);
        tree.performance.addChild (&independentZone);
    }

    // The zones are members declared after the tree and die before it, so they must be detached
    // here. The call removes two children starting at the first zone, which relies on both having
    // been added one after the other.
    ~ZoneFixture() override
    {
        tree.performance.live.store (false);
        tree.performance.removeChildren (tree.performance.indexOfChild (&zone), 2, false);
    }

    /** Sets the zone's values directly, in an order the links let through. */
    void setZone (int bottom, int top, int bottomFade, int topFade)
    {
        // Opening the top first keeps the old one from holding the new bottom: moving from 60-72
        // to 80-90, the bottom would otherwise stop at 72. The fades come last because they are
        // limited by the width of the zone.
        set (zone.getMax(), 127);
        set (zone.getMin(), bottom);
        set (zone.getMax(), top);
        set (zone.getMinSlope(), bottomFade);
        set (zone.getMaxSlope(), topFade);
    }

    static void set (ServerObject& p, int v, std::int32_t changeType = ChangeType::direct) { p.setValue (Value::makeInt (v), changeType); }
    static int get (const ServerObject& p) { return p.getValue().toInt(); }

    // Lists the values in child order: bottom, top, the two fades, the two fade starts, the two
    // curve types.
    std::vector<int> values (SlopedDiscreteRange& r)
    {
        std::vector<int> v;
        for (std::int32_t i = 0; i < r.getNumChildren(); ++i)
            v.push_back (r.getChild (i)->getValue().toInt());
        return v;
    }

    // Declared first so that it outlives the zones; the descriptors below also come before the
    // zones that are given pointers to them.
    LiveTree tree;
    RangeDescriptor keys { "Test Key", 0, 127, true, true };
    RangeDescriptor fades { "Test Fade", 0, 127 };
    SlopedDiscreteRange zone { "Key Zone" };
    SlopedDiscreteRange independentZone { "Velocity Zone" };
};
} // namespace

TEST_F (ZoneFixture, BuildsItsChildrenInOrderWithTheirRanges)
{
    ASSERT_EQ (zone.getNumChildren(), 8);
    const char* names[] = { "Bottom Key", "Top Key", "Bottom Fade Range", "Top Fade Range",
                            "Bottom Fade Start", "Top Fade Start", "Bottom Curve Type", "Top Curve Type" };
    for (int i = 0; i < 8; ++i)
        EXPECT_STREQ (zone.getChild (i)->getName(), names[i]);

    EXPECT_EQ (values (zone), (std::vector<int> { 0, 127, 0, 0, 0, 0, 0, 0 }));
    EXPECT_TRUE (zone.coversFullRangeWithoutFades());
    // A dependent zone computes its fade starts, so they are not open to editing; in an
    // independent zone they are inputs.
    EXPECT_FALSE (zone.getMinSlopeStart().isEnabled());
    EXPECT_FALSE (zone.getMaxSlopeStart().isEnabled());
    EXPECT_TRUE (independentZone.getMinSlopeStart().isEnabled());
    EXPECT_TRUE (independentZone.getMaxSlopeStart().isEnabled());

    // Both curves use the catalogue's curve type.
    for (int i = 6; i < 8; ++i)
        EXPECT_EQ (zone.getChild (i)->getParameterDescriptor(), &SlopedDiscreteRange::getCurveTypeDescriptor());
}

TEST_F (ZoneFixture, BottomIsHeldAtTopAndTopAtBottom)
{
    setZone (60, 72, 0, 0);
    set (zone.getMin(), 80);
    EXPECT_EQ (get (zone.getMin()), 72);
    set (zone.getMin(), 60);
    set (zone.getMax(), 50);
    EXPECT_EQ (get (zone.getMax()), 60);
    EXPECT_EQ (get (zone.getMin()), 60); // held, not pushed
}

TEST_F (ZoneFixture, DependentFadesAreLimitedToTheZoneAndFitted)
{
    setZone (60, 72, 8, 0);
    // The zone is 12 keys wide, so 20 is cut to 12. That leaves no room for the bottom fade, which
    // drops from 8 to 0.
    set (zone.getMaxSlope(), 20);
    EXPECT_EQ (get (zone.getMaxSlope()), 12);
    EXPECT_EQ (get (zone.getMinSlope()), 0);

    // The fade being set wins and the other one gives way: 12 - 8 = 4. The starts follow as 60 + 8
    // and 72 - 4, so the fades meet at 68.
    set (zone.getMinSlope(), 8);
    EXPECT_EQ (get (zone.getMinSlope()), 8);
    EXPECT_EQ (get (zone.getMaxSlope()), 4);
    EXPECT_EQ (get (zone.getMinSlopeStart()), 68);
    EXPECT_EQ (get (zone.getMaxSlopeStart()), 68);

    // Narrowing from below fits the top fade first, then the bottom one.
    set (zone.getMin(), 66);
    EXPECT_EQ (get (zone.getMaxSlope()), 0);
    EXPECT_EQ (get (zone.getMinSlope()), 6);
    EXPECT_EQ (get (zone.getMinSlopeStart()), 72);
    EXPECT_EQ (get (zone.getMaxSlopeStart()), 72);
}

TEST_F (ZoneFixture, IndependentFadesAreNotLimited)
{
    set (independentZone.getMax(), 10);
    // Far longer than the zone from 0 to 10, and the start at 90 lies beyond its top; both are
    // kept.
    set (independentZone.getMinSlope(), 100);
    set (independentZone.getMinSlopeStart(), 90);
    EXPECT_EQ (get (independentZone.getMinSlope()), 100);
    EXPECT_EQ (get (independentZone.getMinSlopeStart()), 90);
}

TEST_F (ZoneFixture, DependentFadeGains)
{
    // A bottom fade of 3 rises by (key - 60 + 1) / (3 + 1), so key 60 has 0.25 and key 63 is the
    // first at full level. Outside the ends the gain is 0.
    setZone (60, 72, 3, 0);
    const std::pair<int, float> cases[] = { { 59, 0.0f }, { 60, 0.25f }, { 61, 0.5f }, { 62, 0.75f },
                                            { 63, 1.0f }, { 72, 1.0f }, { 73, 0.0f } };
    for (auto [key, gain] : cases)
        EXPECT_FLOAT_EQ (zone.getFadeGain (key), gain) << key;

    set (zone.getMinCurveType(), SlopedDiscreteRange::curveExponential);
    // The exponential curve takes the square root of the linear gain, here of 0.5.
    EXPECT_NEAR (zone.getFadeGain (61), 0.70710677f, 1e-6f);

    // A top fade of 2: the outermost key still sounds, never at 0.
    set (zone.getMaxSlope(), 2);
    // Mirrored from the top: (72 - key + 1) / (2 + 1).
    EXPECT_FLOAT_EQ (zone.getFadeGain (72), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ (zone.getFadeGain (71), 2.0f / 3.0f);
    EXPECT_FLOAT_EQ (zone.getFadeGain (70), 1.0f);
    EXPECT_FLOAT_EQ (zone.getFadeGain (69), 1.0f);
}

TEST_F (ZoneFixture, IndependentFadeGains)
{
    // Independent fades run outwards from their starts. Below 40 the gain is (key - 29) / 11, so
    // key 35 has 6/11; above 100 it is (106 - key) / 6, so key 103 has 0.5.
    set (independentZone.getMinSlopeStart(), 40);
    set (independentZone.getMinSlope(), 10);
    set (independentZone.getMaxSlopeStart(), 100);
    set (independentZone.getMaxSlope(), 5);
    const std::pair<int, float> cases[] = { { 29, 0.0f }, { 30, 1.0f / 11.0f }, { 35, 6.0f / 11.0f }, { 40, 1.0f },
                                            { 41, 1.0f }, { 99, 1.0f }, { 100, 1.0f }, { 103, 0.5f },
                                            { 105, 1.0f / 6.0f }, { 106, 0.0f } };
    for (auto [key, gain] : cases)
        EXPECT_FLOAT_EQ (independentZone.getFadeGain (key), gain) << key;

    // The ends still cut hard: the fade alone would give key 105 a sixth, but it now lies above
    // the top.
    set (independentZone.getMax(), 104);
    EXPECT_FLOAT_EQ (independentZone.getFadeGain (105), 0.0f);
}

TEST_F (ZoneFixture, ReadingAMissingTopResetsItAndDropsItsRoutings)
{
    setZone (60, 72, 3, 2);
    // Gives the top parameter a child, so that its removal by the loading below can be seen.
    ASSERT_EQ (zone.getMax().createChildren (0, 1, ChangeType::direct), 1);

    // The top end is left out on purpose and must come back as 127, not 0. The bottom fade of 30
    // is longer than the zone from 100 to 127, so it would be cut to 27 if the links were active.
    ZubiProtocolMessage::SlopedDiscreteRange message;
    message.mutable_range()->mutable_min()->set_value (100);
    message.mutable_min_slope()->set_value (30);
    message.mutable_max_curve_type()->set_value (1);
    zone.readFromMessage (message);

    // Stored values land as stored, links suspended; absent fields read as 0.
    EXPECT_EQ (values (zone), (std::vector<int> { 100, 127, 30, 0, 0, 0, 0, 1 }));
    EXPECT_EQ (zone.getMax().getNumChildren(), 0);
    EXPECT_TRUE (zone.isLinkingEnabled());

    ZubiProtocolMessage::SlopedDiscreteRange written;
    zone.writeToMessage (written);
    EXPECT_EQ (written.range().min().value(), 100);
    EXPECT_EQ (written.range().max().value(), 127);
    EXPECT_EQ (written.min_slope().value(), 30);
    // Written even though its value is 0, so saving does not leave out zero fields.
    EXPECT_TRUE (written.has_max_slope_start());
    EXPECT_EQ (written.max_curve_type().value(), 1);

    // An empty message leads to the same state as a reset.
    zone.readFromMessage (ZubiProtocolMessage::SlopedDiscreteRange());
    EXPECT_TRUE (zone.coversFullRangeWithoutFades());
}

TEST_F (ZoneFixture, ResetAndCopyIgnoreTheLinks)
{
    setZone (60, 72, 3, 2);
    set (zone.getMinCurveType(), 1);
    // Besides the values set above, this copies the derived starts 63 and 70 into a zone that does
    // not derive its own.
    independentZone.copyValuesFrom (zone);
    EXPECT_EQ (values (independentZone), values (zone));

    ZubiProtocolMessage::DiscreteRange range;
    range.mutable_min()->set_value (90);
    range.mutable_max()->set_value (95);
    // Gives the fade a value first, so that the zeros expected below prove that it was cleared. A
    // plain range message has only the two ends; fades, starts and curves are reset.
    set (independentZone.getMinSlope(), 4);
    independentZone.readFromRangeMessage (range);
    EXPECT_EQ (values (independentZone), (std::vector<int> { 90, 95, 0, 0, 0, 0, 0, 0 }));

    zone.resetRange();
    EXPECT_TRUE (zone.coversFullRangeWithoutFades());
    EXPECT_TRUE (zone.isLinkingEnabled());
}

TEST_F (ZoneFixture, UndoRestoresEverySiblingTheChangeMoved)
{
    setZone (60, 72, 8, 4);
    const auto before = values (zone);

    tree.performance.live.store (true); // user changes are undoable only while live
    tree.undo().beginNewTransaction ("Bottom");
    // The width shrinks from 12 to 2, so this one change also cuts the fades from 8 and 4 to 2 and
    // 0 and moves their starts.
    set (zone.getMin(), 70, ChangeType::userAction);
    ASSERT_EQ (get (zone.getMin()), 70);
    ASSERT_EQ (get (zone.getMinSlope()), 2);
    ASSERT_EQ (get (zone.getMaxSlope()), 0);

    // A single undo must bring back all eight values, not just the bottom, and leave the links
    // switched on.
    ASSERT_TRUE (tree.undo().undo());
    EXPECT_EQ (values (zone), before);
    EXPECT_TRUE (zone.isLinkingEnabled());

    ASSERT_TRUE (tree.undo().redo());
    EXPECT_EQ (get (zone.getMin()), 70);
    EXPECT_EQ (get (zone.getMinSlope()), 2);

    // The recorded siblings no longer match the group.
    tree.performance.live.store (false);
    // A ninth child changes the structure the undo step was recorded for, so undo must refuse. The
    // node is a local and has to be taken out again before the test ends, because the zone
    // outlives it.
    Node extra ("Extra");
    zone.addChild (&extra);
    EXPECT_FALSE (tree.undo().undo());
    zone.removeChildren (zone.indexOfChild (&extra), 1, false);
}
