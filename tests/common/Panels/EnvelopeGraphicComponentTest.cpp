#include "../Widgets/WidgetTestSupport.h"

#include "common/Panels/EnvelopeGraphicComponent.h"
#include "common/Parameter/LocalNumericParameterConnection.h"

using namespace CorvaneEditorTest;
using Corvane::Common::EnvelopeGraphicComponent;
using Corvane::Common::LocalNumericParameterConnection;
using Handle = EnvelopeGraphicComponent::Handle;

namespace
{
// The graph area of a 200 × 69 graphic, the envelope panel's size.
const juce::Rectangle<int> area { 2, 4, 196, 61 };

/** Attack, decay, sustain, release, then the three curves. */
EnvelopeGraphicComponent::Values values (float a, float d, float s, float r, float ac = 0.0f, float dc = 0.0f,
                                         float rc = 0.0f)
{
    return { a, d, s, r, ac, dc, rc };
}

std::vector<juce::Point<float>> pointsOf (const EnvelopeGraphicComponent::Geometry& g)
{
    return { g.points.begin(), g.points.end() };
}

using P = juce::Point<float>;
} // namespace

TEST (EnvelopeGraphic, CornerPointsFollowTimesAndLevels)
{
    const struct
    {
        const char* what;
        juce::Rectangle<int> area;
        EnvelopeGraphicComponent::Values values;
        bool amp;
        std::vector<P> points;
    } cases[] = {
        // Times 0: a vertical rise and fall at X, a sustain line W - W/4 - 1 long, release straight down.
        { "times at 0",
          area,
          values (0, 0, 0.5f, 0),
          true,
          { { 2, 65 }, { 2, 4 }, { 2, 34 }, { 148, 34 }, { 148, 65 } } },
        // Times 1: W/4 each, the sustain line W/4 - 1.
        { "times at 1",
          area,
          values (1, 1, 0.5f, 1),
          true,
          { { 2, 65 }, { 51, 4 }, { 100, 34 }, { 148, 34 }, { 197, 65 } } },
        { "amp, sustain 1 on the top edge",
          area,
          values (0.5f, 0.5f, 1, 0.5f),
          true,
          { { 2, 65 }, { 26, 4 }, { 50, 4 }, { 148, 4 }, { 172, 65 } } },
        { "amp, sustain 0 on the bottom edge",
          area,
          values (0.5f, 0.5f, 0, 0.5f),
          true,
          { { 2, 65 }, { 26, 4 }, { 50, 65 }, { 148, 65 }, { 172, 65 } } },
        // A bipolar envelope starts and ends in the middle; sustain still spans the full height.
        { "bipolar, sustain 0.5 at the middle",
          area,
          values (0.5f, 0.5f, 0.5f, 0.5f),
          false,
          { { 2, 34 }, { 26, 4 }, { 50, 34 }, { 148, 34 }, { 172, 34 } } },
        { "bipolar, sustain 0",
          area,
          values (0.5f, 0.5f, 0, 0.5f),
          false,
          { { 2, 34 }, { 26, 4 }, { 50, 65 }, { 148, 65 }, { 172, 34 } } },
        // Shorter than 9 px: the area has no height and everything lies on y = 4.
        { "flat",
          { 2, 4, 196, 0 },
          values (0.5f, 0.5f, 0.3f, 0.5f),
          true,
          { { 2, 4 }, { 26, 4 }, { 50, 4 }, { 148, 4 }, { 172, 4 } } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (pointsOf (EnvelopeGraphicComponent::buildEnvelope (c.area, c.values, c.amp)), c.points) << c.what;
}

TEST (EnvelopeGraphic, CurvesBendTowardsTheirEndAndCurveZeroIsStraight)
{
    // Straight segments: the curve handle sits at the segment's middle.
    const auto straight = EnvelopeGraphicComponent::buildEnvelope (area, values (0.5f, 0.5f, 0.5f, 0.5f), true);
    EXPECT_TRUE (
        EnvelopeGraphicComponent::getHandlePosition (straight, Handle::attackCurve).getDistanceFrom ({ 14.0f, 34.5f }) <
        0.5f);
    EXPECT_TRUE (EnvelopeGraphicComponent::getHandlePosition (straight, Handle::releaseCurve)
                     .getDistanceFrom ({ 160.0f, 49.5f }) < 0.5f);
    EXPECT_EQ (EnvelopeGraphicComponent::getHandlePosition (straight, Handle::sustain), (P { 99.0f, 34.0f }));

    // Full attack curve: the rise is fast at first, so halfway across the segment the path is
    // already well above the straight line's middle.
    const auto curved = EnvelopeGraphicComponent::buildEnvelope (area, values (0.5f, 0.5f, 0.5f, 0.5f, 1.0f), true);
    juce::Point<float> onPath;
    curved.path.getNearestPoint ({ 14.0f, 20.0f }, onPath);
    EXPECT_LT (onPath.y, 30.0f);
}

TEST (EnvelopeGraphic, HitOrderCornersFirstThenSustainThenCurves)
{
    // P0 (2, 65), P1 (26, 4), P2 (50, 34), P3 (148, 34), P4 (172, 65).
    const auto g = EnvelopeGraphicComponent::buildEnvelope (area, values (0.5f, 0.5f, 0.5f, 0.5f), true);

    const struct
    {
        P point;
        Handle handle;
    } cases[] = {
        { { 26, 4 }, Handle::attack },         { { 31, 9 }, Handle::attack },
        { { 32, 4 }, Handle::decayCurve }, // right of the square
        { { 55, 34 }, Handle::decay },         { { 170, 64 }, Handle::release },
        { { 100, 34 }, Handle::sustain },      { { 100, 30 }, Handle::sustain },
        { { 100, 29 }, Handle::noHandle },     { { 58, 34 }, Handle::noHandle }, // not the outer 10 %
        { { 10, 40 }, Handle::attackCurve },   { { 40, 20 }, Handle::decayCurve },
        { { 160, 50 }, Handle::releaseCurve }, { { 190, 10 }, Handle::noHandle },
    };

    for (const auto& c : cases)
        EXPECT_EQ (EnvelopeGraphicComponent::findHandle (g, c.point), c.handle) << c.point.toString();

    // Overlapping squares: the attack peak beats the decay corner, which beats the release corner,
    // and corners beat the sustain line and the curves.
    EnvelopeGraphicComponent::Geometry overlapping;
    overlapping.points = { P { 0, 30 }, P { 10, 10 }, P { 14, 10 }, P { 40, 10 }, P { 18, 12 } };
    overlapping.baseline = 30;
    EXPECT_EQ (EnvelopeGraphicComponent::findHandle (overlapping, { 12, 10 }), Handle::attack);
    EXPECT_EQ (EnvelopeGraphicComponent::findHandle (overlapping, { 17, 10 }), Handle::decay);
    EXPECT_EQ (EnvelopeGraphicComponent::findHandle (overlapping, { 21, 12 }), Handle::release);
    EXPECT_EQ (EnvelopeGraphicComponent::findHandle (overlapping, { 30, 11 }), Handle::sustain);
}

namespace
{
/** A graphic of 200 × 69 over local connections whose steps are one pixel of height each. */
struct LocalEnvelope
{
    LocalEnvelope()
    {
        graphic.setSize (200, 69);
        graphic.setConnections ({ &attack, &decay, &sustain, &release, &attackCurve, &decayCurve, &releaseCurve },
                                true);
    }

    void drag (juce::Point<float> from, juce::Point<float> to)
    {
        graphic.mouseDown (mouseEventAt (graphic, from, juce::ModifierKeys::leftButtonModifier, {}, from));
        graphic.mouseDrag (mouseEventAt (graphic, to, juce::ModifierKeys::leftButtonModifier, {}, from));
        graphic.mouseUp (mouseEventAt (graphic, to, {}, {}, from));
    }

    LocalNumericParameterConnection attack { "Attack", 69, 35, {} }, decay { "Decay", 69, 35, {} },
        sustain { "Sustain", 69, 35, {} }, release { "Release", 69, 35, {} }, attackCurve { "Attack Curve", 69, 0, {} },
        decayCurve { "Decay Curve", 69, 20, {} }, releaseCurve { "Release Curve", 69, 20, {} };
    EnvelopeGraphicComponent graphic { nullptr };
};
} // namespace

TEST (EnvelopeGraphic, DragsMoveCornersSidewaysSustainUpAndCurvesLeftwards)
{
    // Values 35/69 put P1 at (26, 4), P2 at (50, 34), P4 at (172, 65) and the sustain line at y 34.
    LocalEnvelope e;
    e.drag ({ 26, 4 }, { 36, -20 }); // right by 10: a vertical move does not count for a time
    EXPECT_EQ (e.attack.getIndex(), 45);
    e.drag ({ 100, 35 }, { 140, 25 }); // up by 10: a sideways move does not count for the sustain
    EXPECT_EQ (e.sustain.getIndex(), 45);
    e.drag ({ 172, 65 }, { 160, 65 });
    EXPECT_EQ (e.release.getIndex(), 23);
    e.drag ({ 10, 40 }, { 0, 40 }); // a curve dragged left rises
    EXPECT_EQ (e.attackCurve.getIndex(), 10);
    e.drag ({ 160, 50 }, { 200, 50 }); // and dragged right past its range pins at 0
    EXPECT_EQ (e.releaseCurve.getIndex(), 0);
    EXPECT_EQ (e.decay.getIndex(), 35);
}

TEST (EnvelopeGraphic, RebindingLeavesTheOldConnections)
{
    LocalNumericParameterConnection other { "Attack", 69, 0, {} }; // outlives the graphic bound to it
    LocalEnvelope e;

    // Rebinding in the middle of a drag closes it: the release and a later drag touch nothing.
    e.graphic.mouseDown (mouseEventAt (e.graphic, { 26, 4 }, juce::ModifierKeys::leftButtonModifier, {}, { 26, 4 }));
    ASSERT_TRUE (e.graphic.isDragging());
    e.graphic.setConnections ({ &other, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr }, false);
    EXPECT_FALSE (e.graphic.isDragging());
    EXPECT_EQ (e.graphic.getCurrentConnection(), nullptr);
    e.graphic.mouseDrag (mouseEventAt (e.graphic, { 46, 4 }, juce::ModifierKeys::leftButtonModifier, {}, { 26, 4 }));
    e.graphic.mouseUp (mouseEventAt (e.graphic, { 46, 4 }, {}, {}, { 26, 4 }));
    EXPECT_EQ (e.attack.getIndex(), 35);
    EXPECT_EQ (other.getIndex(), 0);
    EXPECT_FALSE (e.graphic.isAmpEnvelope());
    EXPECT_EQ (e.graphic.getConnection (Handle::decay), nullptr);
    EXPECT_EQ (e.graphic.getValue (Handle::sustain), 0.0f);

    // The old connections no longer reach the graphic: a handle found now is the new one's.
    e.graphic.mouseMove (mouseEventAt (e.graphic, { 2, 4 }, {}));
    EXPECT_EQ (e.graphic.getCurrentConnection(), &other);
}

TEST (EnvelopeGraphic, SnapshotsShowTheHandleColours)
{
    Corvane::Common::CommonLookAndFeel lookAndFeel;
    LocalEnvelope e;
    e.graphic.setLookAndFeel (&lookAndFeel);
    const auto plain = snapshot (e.graphic, "envelope-graphic-amp");
    EXPECT_TRUE (containsColour (plain, juce::Colour (0xff1c1c1c)));
    EXPECT_FALSE (containsColour (plain, juce::Colour (EnvelopeGraphicComponent::timeHandleColour)));

    e.graphic.mouseMove (mouseEventAt (e.graphic, { 26, 4 }, {}));
    EXPECT_TRUE (containsColour (snapshot (e.graphic, "envelope-graphic-attack-hover"),
                                 juce::Colour (EnvelopeGraphicComponent::timeHandleColour), { 20, 0, 12, 10 }));
    e.graphic.mouseMove (mouseEventAt (e.graphic, { 100, 35 }, {}));
    EXPECT_TRUE (containsColour (snapshot (e.graphic, "envelope-graphic-sustain-hover"),
                                 juce::Colour (EnvelopeGraphicComponent::sustainHandleColour)));

    e.graphic.setConnections (
        { &e.attack, &e.decay, &e.sustain, &e.release, &e.attackCurve, &e.decayCurve, &e.releaseCurve }, false);
    const auto bipolar = snapshot (e.graphic, "envelope-graphic-bipolar");
    EXPECT_EQ (bipolar.getPixelAt (190, 34), juce::Colour (0xff505050)); // the zero line
    e.graphic.setLookAndFeel (nullptr);
}
