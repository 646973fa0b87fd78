/*
 * Tests the vector envelope graphic's two static helpers with plain numbers, then a whole
 * component on an unbound model. The helpers turn a value pair into a pixel position and a mouse
 * position into a point index; the component test shows the same rules at work through mouse
 * events and a snapshot.
 */
#include "../Widgets/WidgetTestSupport.h"

#include "common/Panels/VectorEnvelopeGraphicComponent.h"
#include "common/Parameter/VectorEnvelope/VectorEnvelopeParameterModel.h"

using namespace CorvaneEditorTest;
using Corvane::Common::VectorEnvelopeGraphicComponent;
using P = juce::Point<float>;

TEST (VectorEnvelopeGraphic, PositionsInTheSquarePlane)
{
    // 112 × 112: plot (20, 20, 72, 72), centre 56, half width less one 35.
    const juce::Rectangle<float> plot { 20.0f, 20.0f, 72.0f, 72.0f };

    // Positive y goes up, and results are whole pixels that are not mirror images: each fits value
    // × 35 / 128 rounded up. So 64 gives 17.5 and moves 18, while -64 gives -17.5 and moves only
    // 17; likewise 127 moves 35 and -127 moves 34.
    const struct
    {
        int x, y;
        P at;
    } cases[] = { { 127, 0, { 91, 56 } },
                  { 0, 0, { 56, 56 } },
                  { 0, 127, { 56, 21 } },
                  { -127, 0, { 22, 56 } },
                  { 64, -64, { 74, 73 } } };

    for (const auto& c : cases)
        EXPECT_EQ (VectorEnvelopeGraphicComponent::positionOf (plot, c.x, c.y), c.at) << c.x << ", " << c.y;
}

TEST (VectorEnvelopeGraphic, TheLowerIndexWinsAndTheActivePointHoldsAWiderBox)
{
    // An idle point's box reaches 5 pixels from its centre and the active one's 7. Point 0 ends at
    // 55 and overlaps point 1; point 2 at 80 ends at 85 idle, but covers 73 up to 87 when active.
    const std::array<P, 5> positions { P { 50, 50 }, P { 56, 50 }, P { 80, 80 }, P { 20, 20 }, P { 100, 100 } };

    EXPECT_EQ (VectorEnvelopeGraphicComponent::hitTest (positions, -1, { 53, 50 }), 0); // both boxes hold it
    EXPECT_EQ (VectorEnvelopeGraphicComponent::hitTest (positions, -1, { 54.5f, 50 }), 0);
    EXPECT_EQ (VectorEnvelopeGraphicComponent::hitTest (positions, -1, { 55, 50 }),
               1); // point 0's right edge is exclusive
    EXPECT_EQ (VectorEnvelopeGraphicComponent::hitTest (positions, -1, { 86, 80 }), -1);
    EXPECT_EQ (VectorEnvelopeGraphicComponent::hitTest (positions, 2, { 86, 80 }), 2);
    EXPECT_EQ (VectorEnvelopeGraphicComponent::hitTest (positions, 2, { 87, 80 }), -1); // right edge exclusive
    EXPECT_EQ (VectorEnvelopeGraphicComponent::hitTest (positions, 2, { 73, 73 }), 2);  // left and top inclusive
}

TEST (VectorEnvelopeGraphic, UnboundPositionsSitAtTheCentreAndAPressOnNothingGrabsNothing)
{
    Corvane::Common::CommonLookAndFeel lookAndFeel;
    Corvane::Common::VectorEnvelopeParameterModel model (nullptr);
    VectorEnvelopeGraphicComponent graphic (model);
    graphic.setLookAndFeel (&lookAndFeel);
    graphic.setSize (112, 112);

    for (int k = 0; k < VectorEnvelopeGraphicComponent::numPoints; ++k)
    {
        EXPECT_EQ (graphic.getPointPosition (k), (P { 56, 56 })) << k;
        // The flag chooses the axis: false gives the point's X connection, true its Y connection.
        ASSERT_NE (graphic.getConnection (k, false), nullptr);
        EXPECT_TRUE (graphic.getConnection (k, true)->getName().endsWith (" Y"));
    }

    EXPECT_EQ (graphic.getConnection (1, false)->getName(), "Position 1 X");
    EXPECT_EQ (graphic.getConnection (4, true)->getName(), "Release Y");

    graphic.mouseDown (mouseEventAt (graphic, { 10, 10 }, juce::ModifierKeys::leftButtonModifier, {}, { 10, 10 }));
    EXPECT_EQ (graphic.getActivePoint(), -1);
    // All five points lie at (56, 56), so the lowest index wins the hover.
    graphic.mouseMove (mouseEventAt (graphic, { 57, 55 }, {}));
    EXPECT_EQ (graphic.getActivePoint(), 0);

    const auto image = snapshot (graphic, "vector-envelope-graphic-unbound");
    // Point 0 must also end up on top where the points coincide, matching the hit order.
    EXPECT_EQ (image.getPixelAt (56, 56), juce::Colour (VectorEnvelopeGraphicComponent::pointColours[0]));
    EXPECT_EQ (image.getPixelAt (56 + 24, 56), juce::Colour (0xffb3b3b3)); // an axis dot, 5 steps of 72/15 out
    graphic.setLookAndFeel (nullptr);
}
