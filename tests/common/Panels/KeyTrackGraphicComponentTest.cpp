#include "../Widgets/WidgetTestSupport.h"

#include "common/Panels/KeyTrackComponent.h"
#include "common/Panels/KeyTrackGraphicComponent.h"
#include "common/Parameter/Patch/KeyTrackParameterModel.h"

#include <set>

using namespace CorvaneEditorTest;
using Corvane::Common::KeyTrackGraphicComponent;
using H = KeyTrackGraphicComponent::Handle;
using P = juce::Point<float>;
using L = juce::Line<float>;
using R = juce::Rectangle<int>;

namespace
{
// The graph area of the panel's 301 × 100 graphic: the strip starts at x 0, the area is 62 high,
// its middle is y 35, the clamping lines are y 4.5 and 65.5 and the edges end at x 0 and 301.
const R area { 0, 4, 301, 62 };

/** Keys and slopes in the model's order: Low Slope, Low Key, Low-Mid, Mid Key, Mid-High, High Key, High. */
KeyTrackGraphicComponent::Values values (int lowKey, int midKey, int highKey, int low, int lowMid, int midHigh, int high)
{
    return { low, lowKey, lowMid, midKey, midHigh, highKey, high };
}

// Key centres used below: note 0 at 2, 36 at 86, 60 at 142, 84 at 198, 96 at 226, 127 at 298.
constexpr float x0 = 2.0f, x36 = 86.0f, x60 = 142.0f, x84 = 198.0f, x96 = 226.0f, x127 = 298.0f;
} // namespace

TEST (KeyTrackGraphic, TheStripHas75WhiteKeysOver300PxAndBlackKeysBetweenThem)
{
    using Strip = KeyTrackGraphicComponent::KeyStrip;
    int whites = 0;
    float right = 0.0f;

    for (int note = 0; note < 128; ++note)
        if (! Strip::isBlackKey (note))
        {
            ++whites;
            EXPECT_EQ (Strip::getKeyRectangle (note).getX(), right) << note; // white keys touch
            right = Strip::getKeyRectangle (note).getRight();
        }

    EXPECT_EQ (whites, 75);
    EXPECT_EQ (right, 300.0f);
    // C#5 straddles the border of C5 and D5.
    EXPECT_FLOAT_EQ (Strip::getKeyRectangle (61).getCentreX(), Strip::getKeyRectangle (60).getRight());

    for (auto [note, centre] : { std::pair { 0, x0 }, { 36, x36 }, { 60, x60 }, { 84, x84 }, { 127, x127 } })
        EXPECT_EQ (KeyTrackGraphicComponent::getKeyCentre (note), centre) << note;
}

TEST (KeyTrackGraphic, TheCurveIsClampedToTheAreaAlongItsEdges)
{
    using Handles = std::array<std::optional<P>, 4>; // D, C, A, B
    const struct
    {
        const char* what;
        KeyTrackGraphicComponent::Values values;
        Handles handles;
        std::vector<L> edgeRuns;
    } cases[] = {
        { "all slopes 0: flat through the middle",
          values (36, 60, 84, 0, 0, 0, 0),
          { P (x0, 35), P (x36, 35), P (x84, 35), P (x127, 35) },
          {} },
        { "a positive Low-Mid slope rises towards the low keys",
          values (36, 60, 84, 0, 100, 0, 0),
          { P (x0, 22.6f), P (x36, 22.6f), P (x84, 35), P (x127, 35) },
          {} },
        { "Mid-High +Inf: up from the mid key, then along the top to the right end; no High handle",
          values (36, 60, 84, 0, 0, 1201, 0),
          { P (x0, 35), P (x36, 35), P (x60, 4), std::nullopt },
          { L (x60, 4.5f, 301, 4.5f) } },
        { "Low-Mid -Inf: down from the mid key, then along the bottom to the left end; no Low handle",
          values (36, 60, 84, 0, -1201, 0, 0),
          { std::nullopt, P (x60, 66), P (x84, 35), P (x127, 35) },
          { L (x60, 65.5f, 0, 65.5f) } },
        { "leaves above between the break keys and re-enters where the High slope turns back",
          values (36, 60, 84, 0, 0, 500, -200),
          { P (x0, 35), P (x36, 35), P (x84, 4), P (x127, 17.4333f) },
          { L (169.548f, 4.5f, 268.893f, 4.5f) } },
        { "leaves above and runs on to below: along the top, then along the bottom to the end",
          values (36, 60, 84, 0, 0, 500, -500),
          { P (x0, 35), P (x36, 35), P (x84, 4), P (x127, 66) },
          { L (169.548f, 4.5f, 226.357f, 4.5f), L (281.271f, 65.5f, 301, 65.5f) } },
        { "both points above: one run along the top",
          values (36, 60, 84, 0, 0, 500, 500),
          { P (x0, 35), P (x36, 35), P (x84, 4), P (x127, 4) },
          { L (169.548f, 4.5f, 301, 4.5f) } },
        { "inside, then above: the run starts where the High slope crosses the top",
          values (36, 60, 84, 0, 0, 100, 500),
          { P (x0, 35), P (x36, 35), P (x84, 22.6f), P (x127, 4) },
          { L (214.294f, 4.5f, 301, 4.5f) } },
        { "Low Key above Mid Key: the left side lies right of the mid key and still changes by |keys| x slope",
          values (84, 60, 96, 0, 100, 0, 0),
          { P (x0, 22.6f), P (x84, 22.6f), P (x96, 35), P (x127, 35) },
          {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto curve = KeyTrackGraphicComponent::buildCurve (area, c.values);
        const auto& expectedHandles = c.handles;

        for (size_t i = 0; i < 4; ++i)
        {
            ASSERT_EQ (curve.handles[i].has_value(), expectedHandles[i].has_value()) << "handle " << i;

            if (expectedHandles[i])
            {
                EXPECT_NEAR (curve.handles[i]->x, expectedHandles[i]->x, 0.01f) << "handle " << i;
                EXPECT_NEAR (curve.handles[i]->y, expectedHandles[i]->y, 0.01f) << "handle " << i;
            }
        }

        ASSERT_EQ (curve.edgeRuns.size(), c.edgeRuns.size());

        for (size_t i = 0; i < c.edgeRuns.size(); ++i)
        {
            EXPECT_NEAR (curve.edgeRuns[i].getStartX(), c.edgeRuns[i].getStartX(), 0.01f) << "run " << i;
            EXPECT_NEAR (curve.edgeRuns[i].getEndX(), c.edgeRuns[i].getEndX(), 0.01f) << "run " << i;
            EXPECT_EQ (curve.edgeRuns[i].getStartY(), c.edgeRuns[i].getStartY()) << "run " << i;
            EXPECT_EQ (curve.edgeRuns[i].getEndY(), c.edgeRuns[i].getEndY()) << "run " << i;
        }
    }
}

TEST (KeyTrackGraphic, SlopeHandlesBeatKeyMarkersAndAbsentHandlesAreSkipped)
{
    // Mid-High +Inf puts its handle on the mid key's marker; the High handle is absent.
    const auto v = values (36, 60, 84, 0, 0, 1201, 0);
    const auto curve = KeyTrackGraphicComponent::buildCurve (area, v);
    const int markerHeight = 70;

    const struct
    {
        P point;
        H expected;
    } cases[] = {
        { { x60, 5 }, H::midHighSlope },     // on the handle and the marker: the handle wins
        { { x60, 40 }, H::midKey },          // the marker alone
        { { x60 + 3.4f, 40 }, H::midKey },   // widened by 3 px on each side
        { { x60 + 3.6f, 40 }, H::noHandle }, //
        { { x60, 71 }, H::noHandle },        // below the marker, on the strip
        { { x36 + 3.9f, 35 }, H::lowMidSlope },
        { { x36 + 4.0f, 35 }, H::noHandle }, // the square's right edge is outside
        { { x0, 35 }, H::lowSlope },
        { { x127, 35 }, H::noHandle },       // where B would be, had the slope been finite
        { { x84, 50 }, H::highKey },
        { { x36, 50 }, H::lowKey },
    };

    for (const auto& c : cases)
        EXPECT_EQ (KeyTrackGraphicComponent::hitTest (curve, area, v, markerHeight, c.point), c.expected)
            << c.point.toString();
}

TEST (KeyTrackGraphic, AKeyMarkerDraggedByTheWidthSweepsAllNotesAndSlopesDragVertically)
{
    // Dragging by the component width pixel by pixel passes through every one of the 128 notes.
    std::set<int> notes;

    for (int dx = 0; dx <= 301; ++dx)
        notes.insert (juce::roundToInt (127.0f * KeyTrackGraphicComponent::dragValue (H::midKey, 0.0f, P ((float)dx, 7), 301, 100)));

    EXPECT_EQ (notes.size(), 128u);
    EXPECT_EQ (*notes.rbegin(), 127);

    const struct
    {
        H handle;
        float start;
        P offset;
        int width, height;
        float expected;
    } cases[] = {
        { H::lowKey, 1.0f, { -301, 0 }, 301, 100, 0.0f },
        { H::highKey, 0.5f, { 400, -50 }, 301, 100, 1.0f },    // clamped; vertical moves are ignored
        { H::highKey, 0.5f, { 30.4f, 0 }, 301, 100, 0.5f + 30.0f / 301 }, // whole pixels
        { H::lowSlope, 0.5f, { 80, -25 }, 301, 100, 0.75f },   // up raises, sideways is ignored
        { H::highSlope, 0.5f, { 0, 60 }, 301, 100, 0.0f },
        { H::midKey, 0.25f, { 50, 0 }, 0, 100, 0.25f },        // no width: nothing moves
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (KeyTrackGraphicComponent::dragValue (c.handle, c.start, c.offset, c.width, c.height), c.expected)
            << c.handle << " " << c.offset.toString();
}

TEST (KeyTrackPanel, LaysOutAt346By262AndPutsTheStripAboveTheNoteLabels)
{
    Corvane::Common::KeyTrackParameterModel model (nullptr, "Filter KT", 703);
    Corvane::Common::KeyTrackComponent panel ("Filter Key Track", nullptr, nullptr, model, nullptr);
    panel.setSize (346, 262);

    EXPECT_EQ (panel.getTitle().getBounds(), R (5, 5, 110, 18));
    EXPECT_EQ (panel.getTitle().getText(), "Filter Key Track");
    EXPECT_EQ (panel.getGraphic().getBounds(), R (5, 25, 301, 100));

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (panel.getKeyEdit (i).getBounds(), R (35 + 66 * i, 140, 66, 36)) << i;

    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (panel.getSlopeKnob (i).getBounds(), R (5 + 66 * i, 178, 66, 69)) << i;

    EXPECT_EQ (panel.getIntensityKnob().getBounds(), R (275, 178, 66, 69));

    auto& graphic = panel.getGraphic();
    EXPECT_EQ (graphic.getStrip().getBounds(), R (0, 70, 300, 20));
    EXPECT_EQ (graphic.getGraphArea(), area);
    bool clicks = true, childClicks = true;
    graphic.getStrip().getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks || childClicks);

    // Narrower than the graphic: the slot is centred and the graphic runs off the left, unscaled.
    panel.setSize (250, 262);
    EXPECT_EQ (panel.getGraphic().getBounds(), R (5 + (240 - 301) / 2, 25, 301, 100));

    panel.setSize (346, 262);
    snapshot (panel, "key-track-panel");
}
