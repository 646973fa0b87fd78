// The zone graphic over sixteen instrument parameters (four zones): column geometry, the bands a
// press hits, the Alt switch between a limit and its fade, the drag directions and the highlight.

#include "../Widgets/WidgetTestSupport.h"

#include "common/Panels/ZonesComponent.h"
#include "common/Panels/ZonesGraphic.h"

using namespace CorvaneEditorTest;
using Corvane::Common::ParameterConnection;
using Corvane::Common::ZonesGraphic;
using R = juce::Rectangle<int>;

namespace
{
// The order defines the handle numbers used below: 0 bottom, 1 bottom fade, 2 top, 3 top fade.
const char* const zoneNames[] = { "Bottom Key", "Bottom Key Fade Range", "Top Key", "Top Key Fade Range" };

/** Four zones bound to "Bank|P0" … "Bank|P15", four parameters per zone in the graphic's order. */
class ZoneSection : public TestSection
{
public:
    explicit ZoneSection (Corvane::Common::ApplicationContext* owner) : TestSection (owner, "Zones")
    {
        // The remainder picks the kind and the quotient the zone: i = 6 becomes "Top Key 1", bound
        // to "Bank|P6".
        for (int i = 0; i < 16; ++i)
        {
            // The connection is stored first because the entry takes its raw pointer. Growing the
            // vector moves the unique_ptrs but not the connections, so earlier pointers stay
            // valid.
            connections.push_back (std::make_unique<ParameterConnection> (false, true));
            addConnection (makeConnectionEntry (this, connections.back().get(), juce::String (zoneNames[i % 4]) + " " + juce::String (i / 4),
                                                "Bank|P" + juce::String (i)));
        }
    }

    // Owns the connections by index zone * 4 + handle. Whoever holds a raw pointer to one must
    // drop it before the section is destroyed.
    std::vector<std::unique_ptr<ParameterConnection>> connections;
};

class ZonesGraphicTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        // A failure here ends SetUp and skips the test body, yet TearDown still runs; its resets
        // accept the pointers that are still null.
        ASSERT_TRUE (instrument.isReady());
        context = std::make_unique<ConnectedContext> (instrument);
        section = std::make_unique<ZoneSection> (context.get());

        // Zone 0 from 20 (fade 10) to 100 (fade 20); zone 1 the full range without fades; zones 2
        // and 3 from 0 to 127.
        const int values[] = { 20, 10, 100, 20, 0, 0, 127, 0, 0, 0, 127, 0, 0, 0, 127, 0 };
        // The instrument gets its values before the section is bound to it, so binding starts from
        // the table above.
        instrument.changeTree ([&]
                               {
                                   for (int i = 0; i < 16; ++i)
                                       instrument.bankParameters()[(size_t) i]->setValue (Corvane::Value::makeInt (values[i]), 0);
                               });
        section->rebindObjects (context->getClient()->getObject ("|"));
        // Values arrive while the message loop runs. Zone 0's top reaching 100 marks that the
        // table has come through, and the tests read positions only after that.
        ASSERT_TRUE (runMessageLoopUntil ([&] { return connection (0, 2).getIndex() == 100; }));

        std::array<ParameterConnection*, 4> b, bf, t, tf;

        for (size_t z = 0; z < 4; ++z)
        {
            // Regroups the section's zone-by-zone order into one array per kind, indexed by zone:
            // bf[2] is connection 2 * 4 + 1 = 9.
            b[z] = &connection ((int) z, 0);
            bf[z] = &connection ((int) z, 1);
            t[z] = &connection ((int) z, 2);
            tf[z] = &connection ((int) z, 3);
        }

        graphic.setZones (b.data(), bf.data(), t.data(), tf.data(), 4);
        // A 127-pixel area: a value v lies at y = 128 - v.
        graphic.setSize (64, 129);
    }

    // Undoes SetUp from the users down to what they use. The graphic is a member and outlives the
    // section, so it gives up its connection pointers first; the section goes before the context
    // it was built with, and the look and feel is unset last.
    void TearDown() override
    {
        graphic.setZones (nullptr, nullptr, nullptr, nullptr, 0);
        section.reset();
        context.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    // The indices are not checked: zone and handle must both be 0 to 3. For example (1, 2) is
    // connection 6, zone 1's top.
    ParameterConnection& connection (int zone, int handle) { return *section->connections[(size_t) (zone * 4 + handle)]; }

    // Asks what lies under a point without sending a press or a move first, so the answer depends
    // on position and Alt alone.
    ParameterConnection* at (float x, float y, bool alt = false)
    {
        return graphic.getConnectionAt (mouseEventAt (graphic, { x, y }, alt ? juce::ModifierKeys::altModifier : juce::ModifierKeys()));
    }

    // Plays a complete press, drag and release. All three events carry the same press position, so
    // the drag distance is measured from there. The short loop run at the end gives the resulting
    // change time to come back, but callers still poll for the value they expect.
    void drag (juce::Point<float> from, juce::Point<float> to, juce::ModifierKeys mods = {})
    {
        const auto pressed = mods.withFlags (juce::ModifierKeys::leftButtonModifier);
        graphic.mouseDown (mouseEventAt (graphic, from, pressed, {}, from));
        graphic.mouseDrag (mouseEventAt (graphic, to, pressed, {}, from));
        graphic.mouseUp (mouseEventAt (graphic, to, mods, {}, from));
        context->getClient()->checkpoint (CorvaneTest::eventDeadlineMs);
        runMessageLoopFor (20);
    }

    // Members are destroyed in reverse order, so the instrument, declared first, outlasts the
    // context, the section and the graphic that depend on it.
    InstrumentFixture instrument { 16 };
    Corvane::Common::CommonLookAndFeel lookAndFeel;
    std::unique_ptr<ConnectedContext> context;
    std::unique_ptr<ZoneSection> section;
    ZonesGraphic graphic;
};
} // namespace

TEST_F (ZonesGraphicTest, FourColumnsShareA64PixelGraphicAndValuesRunBottomToTop)
{
    // Replaces the fixture's height of 129 with the one the panel uses. Four columns of 15 with
    // three 1-pixel gaps need 63, so the last one ends at x 64, one past the inner area's right
    // edge.
    graphic.setSize (64, 74);
    EXPECT_EQ (graphic.getArea(), R (1, 1, 62, 72));

    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (graphic.getColumnBounds (i), R (1 + 16 * i, 1, 15, 72)) << i;

    // Value 0 maps to the area's exclusive bottom, 1 + 72 = 73, one row below the last row inside
    // it.
    EXPECT_EQ (graphic.valueToY (0), 73);
    EXPECT_EQ (graphic.valueToY (127), 1);
    EXPECT_EQ (graphic.valueToY (64), 73 - 36); // 72 × 64 / 127 = 36.28
}

TEST_F (ZonesGraphicTest, APressHitsTheTopBandBeforeTheBottomBandAndAltPicksTheFade)
{
    // Zone 0: top line y 28, top fade ends y 48, bottom fade ends y 98, bottom line y 108.
    // Zone 1: top line y 1, bottom line y 128, no fades.
    const struct
    {
        // Both bands reach 5 pixels past their ends, the upper edge included and the lower one
        // not. For zone 0 the top band is y 23 to 52 and the bottom band 93 to 112. Alt changes
        // which connection a band yields, not the band's extent.
        float x, y;
        bool alt;
        ParameterConnection* expected;
        const char* what;
    } cases[] = {
        { 8, 28, false, &connection (0, 2), "on the top line" },
        { 8, 23, false, &connection (0, 2), "5 px above the top line" },
        { 8, 22, false, nullptr, "6 px above the top line" },
        { 8, 52, false, &connection (0, 2), "the top band ends 5 px below the fade's end" },
        { 8, 53, false, nullptr, "between the bands" },
        { 8, 28, true, &connection (0, 3), "Alt on the top line: the top fade" },
        { 8, 108, false, &connection (0, 0), "on the bottom line" },
        { 8, 93, false, &connection (0, 0), "the bottom band starts 5 px above the bottom fade's end" },
        { 8, 113, false, nullptr, "5 px below the bottom line" },
        { 8, 100, true, &connection (0, 1), "Alt on the bottom band: the bottom fade" },
        { 16, 28, false, nullptr, "the gap between columns" },
        { 20, 3, false, &connection (1, 2), "zone 1's top" },
        { 20, 125, false, &connection (1, 0), "zone 1's bottom" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (at (c.x, c.y, c.alt), c.expected) << c.what;

    // Where a short zone's bands overlap, the top wins.
    instrument.changeTree ([&]
                           {
                               // Zone 0 shrinks to 60 to 64 without fades, putting its lines at y
                               // 68 and 64. The bands become 59 to 68 and 63 to 72, so y 66 is in
                               // both.
                               instrument.bankParameters()[0]->setValue (Corvane::Value::makeInt (60), 0);
                               instrument.bankParameters()[1]->setValue (Corvane::Value::makeInt (0), 0);
                               instrument.bankParameters()[2]->setValue (Corvane::Value::makeInt (64), 0);
                               instrument.bankParameters()[3]->setValue (Corvane::Value::makeInt (0), 0);
                           });
    // Waits for both limits, since a test position computed from only one new value would not lie
    // in overlapping bands.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return connection (0, 2).getIndex() == 64 && connection (0, 0).getIndex() == 60; }));
    EXPECT_EQ (at (8, 66), &connection (0, 2));
}

TEST_F (ZonesGraphicTest, AltSwitchesTheHoveredLimitToItsFadeAndBackButNotWhileDragging)
{
    graphic.mouseMove (mouseEventAt (graphic, { 8, 28 }, {}));
    ASSERT_EQ (graphic.getCurrentConnection(), &connection (0, 2));

    // No mouse event accompanies the key change, so the switch has to work from the hover set by
    // the last move.
    graphic.modifierKeysChanged (juce::ModifierKeys::altModifier);
    EXPECT_EQ (graphic.getCurrentConnection(), &connection (0, 3));
    graphic.modifierKeysChanged ({});
    EXPECT_EQ (graphic.getCurrentConnection(), &connection (0, 2));

    // The move carries no Alt, so it selects the bottom limit first; the key change then turns it
    // into the bottom fade.
    graphic.mouseMove (mouseEventAt (graphic, { 8, 108 }, {}));
    graphic.modifierKeysChanged (juce::ModifierKeys::altModifier);
    EXPECT_EQ (graphic.getCurrentConnection(), &connection (0, 1));

    // A drag keeps its handle whatever the keys do.
    graphic.mouseDown (mouseEventAt (graphic, { 8, 28 }, juce::ModifierKeys::leftButtonModifier, {}, { 8, 28 }));
    ASSERT_EQ (graphic.getCurrentConnection(), &connection (0, 2));
    graphic.modifierKeysChanged (juce::ModifierKeys::altModifier);
    EXPECT_EQ (graphic.getCurrentConnection(), &connection (0, 2));
    graphic.mouseUp (mouseEventAt (graphic, { 8, 28 }, {}, {}, { 8, 28 }));
}

TEST_F (ZonesGraphicTest, UpRaisesALimitWhileDownWidensTheTopFadeAndAPressOutsideStartsNothing)
{
    // Up by a tenth of the height raises the bottom by about a tenth of the range.
    drag ({ 8, 108 }, { 8, 108 - 13 });
    // The drag covers 13 of 129 pixels, about a tenth, so the bottom goes from 20 to about 33. The
    // check asks only for more than 30, leaving room for rounding.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return connection (0, 0).getIndex() > 30; })) << connection (0, 0).getIndex();

    // Down by the whole height: the top fade's normalised value rises by 1, to its end.
    drag ({ 8, 28 }, { 8, 28 + 129 }, juce::ModifierKeys::altModifier);
    // The fade starts at 20, so a rise by the whole range overshoots and is held at 127. The sign
    // is the reverse of a limit's, as the top fade extends downwards from its line.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return connection (0, 3).getIndex() == 127; })) << connection (0, 3).getIndex();

    // The bottom fade rises when dragged up too.
    drag ({ 20, 125 }, { 20, 125 - 129 }, juce::ModifierKeys::altModifier);
    // Zone 1's bottom line is at y 128, so its band starts at 123 and takes the press at 125; Alt
    // turns the bottom limit into its fade, which climbs from 0.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return connection (1, 1).getIndex() == 127; })) << connection (1, 1).getIndex();

    // Zone 2 without fades: the middle of its column is in neither band.
    const auto top = connection (2, 2).getIndex();
    // Column 2 covers x 33 to 47, so x 40 is inside it. With no fades the top band ends at y 5 and
    // the bottom band starts at 123, leaving y 60 free.
    graphic.mouseDown (mouseEventAt (graphic, { 40, 60 }, juce::ModifierKeys::leftButtonModifier, {}, { 40, 60 }));
    EXPECT_FALSE (graphic.isDragging());
    // The drag passes on without a grabbed handle and must change nothing, even though it moves by
    // 50 pixels.
    graphic.mouseDrag (mouseEventAt (graphic, { 40, 10 }, juce::ModifierKeys::leftButtonModifier, {}, { 40, 60 }));
    graphic.mouseUp (mouseEventAt (graphic, { 40, 10 }, {}, {}, { 40, 60 }));
    // There is no change to poll for, so a fixed wait gives an unwanted write time to show itself.
    runMessageLoopFor (50);
    EXPECT_EQ (connection (2, 2).getIndex(), top);
}

TEST_F (ZonesGraphicTest, AHoveredLineOfAZoneWithoutFadesShowsABarOnePixelWiderOnEachSide)
{
    const juce::Colour highlight (ZonesGraphic::highlightColour), zone (ZonesGraphic::zoneColour);
    graphic.mouseMove (mouseEventAt (graphic, { 20, 3 }, {}));
    ASSERT_EQ (graphic.getCurrentConnection(), &connection (1, 2));

    // With Alt the hover moves to the top fade, which has no triangle: the bar stays.
    for (const bool alt : { false, true })
    {
        graphic.modifierKeysChanged (alt ? juce::ModifierKeys::altModifier : juce::ModifierKeys());
        const auto image = graphic.createComponentSnapshot (graphic.getLocalBounds(), true, 1.0f);
        // Column 1 covers x 17 to 31. The bar adds a pixel at either side, 16 to 32, and stays
        // within rows 0 to 2 around the line at y 1.
        EXPECT_TRUE (containsColour (image, highlight, { 16, 0, 17, 3 })) << alt;
        EXPECT_EQ (image.getPixelAt (16, 1), highlight) << alt;
        EXPECT_EQ (image.getPixelAt (32, 2), highlight) << alt;
        // Everything from row 3 down must be free of the highlight, so the zone's bottom line and
        // the other columns are not marked.
        EXPECT_FALSE (containsColour (image, highlight, { 0, 3, 64, 126 })) << alt;
        EXPECT_EQ (image.getPixelAt (24, 64), zone) << alt;
    }

    // Zone 0's top fade has a triangle: Alt colours the triangle, not a bar.
    graphic.modifierKeysChanged ({});
    graphic.mouseMove (mouseEventAt (graphic, { 8, 28 }, {}));
    graphic.modifierKeysChanged (juce::ModifierKeys::altModifier);
    ASSERT_EQ (graphic.getCurrentConnection(), &connection (0, 3));
    const auto image = snapshot (graphic, "zones-graphic-top-fade");
    // The fade runs from y 28 to 48, so y 44 is inside the triangle. A bar around the line at y 28
    // would have reached (1, 27), which must keep another colour.
    EXPECT_EQ (image.getPixelAt (8, 44), highlight);
    EXPECT_NE (image.getPixelAt (1, 27), highlight);
}

TEST (ZonesComponentLayout, FourLayersIn300By120AndFewerLayersWidenTheGrid)
{
    using Corvane::Common::ValueEdit;
    Corvane::Common::ZonesComponent panel (nullptr, "Key Zones", 4, { "C-1", "C4", "G9" });

    // Each call passes ownership of one layer's four value edits to the panel, so the loop runs
    // once per layer.
    for (int i = 0; i < 4; ++i)
        panel.addZoneEdits (std::make_unique<ValueEdit> (nullptr, nullptr, 11, juce::Justification::centred, false),
                            std::make_unique<ValueEdit> (nullptr, nullptr, 11, juce::Justification::centred, false),
                            std::make_unique<ValueEdit> (nullptr, nullptr, 11, juce::Justification::centred, false),
                            std::make_unique<ValueEdit> (nullptr, nullptr, 11, juce::Justification::centred, false));

    panel.updateGraphicZones();
    panel.setSize (300, 120);

    EXPECT_EQ (panel.getTitle().getBounds(), R (5, 5, 110, 18));
    // Below the graphic, which ends at y 100, come the 15-pixel letters and the 5-pixel margin,
    // making up the 120.
    EXPECT_EQ (panel.getGraphic().getBounds(), R (30, 26, 64, 74));
    // Axis captions are numbered from the bottom up: the first ends level with the graphic at y
    // 100, the last starts level with its top at 26.
    EXPECT_EQ (panel.getAxisCaption (0).getBounds(), R (5, 85, 24, 15));
    EXPECT_EQ (panel.getAxisCaption (1).getBounds(), R (5, 55, 24, 15));
    EXPECT_EQ (panel.getAxisCaption (2).getBounds(), R (5, 26, 24, 15));

    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (panel.getGraphicLetter (i).getBounds(), R (29 + 16 * i, 100, 16, 15)) << i;
        EXPECT_EQ (panel.getGridLetter (i).getBounds(), R (134 + 40 * i, 26, 40, 18)) << i;
        // Rows are 20 apart and stop at the margin, y 115. The last caption starts at 104 and
        // keeps 11 pixels; its edit starts at 107 and keeps 8.
        EXPECT_EQ (panel.getRowCaption (i).getBounds(), R (94, 44 + 20 * i, 40, i < 3 ? 18 : 11)) << i;
        EXPECT_EQ (panel.getEdit (i, 0).getBounds(), R (135, 47 + 20 * i, 38, i < 3 ? 18 : 8)) << i;
    }

    EXPECT_EQ (panel.getGraphic().getColumnBounds (3), R (49, 1, 15, 72));

    // Two layers: the graphic block is 32 + 25 wide, the value columns share the rest.
    Corvane::Common::ZonesComponent two (nullptr, "Velocity Zones", 2, { "1", "64", "127" });

    for (int i = 0; i < 2; ++i)
        two.addZoneEdits (std::make_unique<ValueEdit> (nullptr, nullptr, 11, juce::Justification::centred, false),
                          std::make_unique<ValueEdit> (nullptr, nullptr, 11, juce::Justification::centred, false),
                          std::make_unique<ValueEdit> (nullptr, nullptr, 11, juce::Justification::centred, false),
                          std::make_unique<ValueEdit> (nullptr, nullptr, 11, juce::Justification::centred, false));

    two.setSize (300, 120);
    // At 16 pixels per layer the graphic loses 32, so the grid starts at 134 - 32 = 102. The 192
    // pixels up to x 294 give two columns of 96, and an edit leaves one pixel free at each side:
    // 102 + 96 + 1 = 199, width 94.
    EXPECT_EQ (two.getGraphic().getBounds(), R (30, 26, 32, 74));
    EXPECT_EQ (two.getGridLetter (0).getBounds(), R (102, 26, 96, 18));
    EXPECT_EQ (two.getEdit (0, 1).getBounds(), R (199, 47, 94, 18));
}
