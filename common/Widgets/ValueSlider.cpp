/*
 * Keeps a slider in step with a parameter connection and paints it as a linear track or a knob.
 * Connection changes set the slider's range and value silently, while user drags come back through
 * valueChanged as normalised values inside one change gesture. resized works out all geometry that
 * does not depend on the value and empties the caches; the paint methods only read that geometry
 * and fill the caches as needed. A knob goes through drawKnobFace, which can replace three path
 * fills with one image, and falls back to direct drawing whenever that returns false.
 */
#include "common/Widgets/ValueSlider.h"

#include <cmath>

namespace Corvane::Common
{
namespace
{
constexpr juce::uint32 modulationOrange = CommonLookAndFeel::modulationOrange;
} // namespace

ValueSlider::ValueSlider (ModulationManagerComponent* manager, ParameterConnection* boundConnection,
                          juce::Slider::SliderStyle style)
    : TypedParameterWidget<juce::Slider> (manager, boundConnection, style, juce::Slider::NoTextBox)
{
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // Painting is then not clipped to the bounds, so the paint methods themselves have to stay
    // inside them.
    setPaintingIsUnclipped (true);

    if (connection != nullptr)
        connectionTargetChanged (*connection);
}

ValueSlider::~ValueSlider()
{
    // The look-and-feel is let go while the slider is still whole, so that no pointer to it
    // outlives its use here.
    setLookAndFeel (nullptr);
    trackPath.clear();
}

//==============================================================================
void ValueSlider::connectionTargetChanged (ParameterConnection& changed)
{
    const auto [low, high] = changed.getIndexRange();

    // The repaint is asked for here because a new range can move the origin of the value fill even
    // when the normalised value, and so the slider's own value, stays the same.
    if (low != rangeLow || high != rangeHigh)
    {
        rangeLow = low;
        rangeHigh = high;
        repaint();
    }

    // One slider interval is one parameter index: 0 to 127 gives a step of 1/127. A range of a
    // single index would divide by zero, so it gets a small dummy range of 0 to 0.1 instead. The
    // range is set before the value below, because setValue constrains the value to the range in
    // force.
    if (high == low)
        setRange (0.0, 0.1, 0.1);
    else
        setRange (0.0, 1.0, 1.0 / (double) (high - low));

    connectionEnablementChanged (changed);
    connectionValueChanged (changed);
}

void ValueSlider::connectionRangeChanged (ParameterConnection& changed)
{
    connectionTargetChanged (changed);
}

void ValueSlider::connectionValueChanged (ParameterConnection& changed)
{
    // Without dontSendNotification this would call valueChanged and write the value straight back
    // to the connection.
    setValue (changed.getNormalisedValue(), juce::dontSendNotification);
    updateTooltip();
}

//==============================================================================
void ValueSlider::startedDragging()
{
    if (connection != nullptr)
        connection->beginChangeGesture();
}

void ValueSlider::stoppedDragging()
{
    if (connection != nullptr)
        connection->endChangeGesture();
}

void ValueSlider::valueChanged()
{
    if (connection != nullptr)
        connection->setNormalisedValue ((float) getValue());
}

void ValueSlider::mouseDoubleClick (const juce::MouseEvent&)
{
    if (connection != nullptr)
        connection->resetToDefault();
}

int ValueSlider::wheelSteps (float deltaX, float deltaY, bool reversed)
{
    const float delta = std::abs (deltaX) > std::abs (deltaY) ? -deltaX : deltaY;
    const float d = (reversed ? -1.0f : 1.0f) * delta * 2.0f;

    if (d == 0.0f)
        return 0;

    if (std::abs (d) < 1.0f)
        return d > 0.0f ? 1 : -1;

    return (int) std::nearbyint (d); // the default rounding mode sends halves to even
}

// With stepping off, the event goes on to the parent, so a surrounding view can scroll. With
// stepping on it stops here, even when the parameter is disabled or not numeric.
void ValueSlider::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (! wheelStepsValue)
    {
        juce::Component::mouseWheelMove (event, wheel);
        return;
    }

    if (connection == nullptr || ! isEnabled() || ! connection->isEnabled() || ! connection->isNumeric())
        return;

    if (! acceptWheelEvent (event, wheel))
        return;

    if (const int steps = wheelSteps (wheel.deltaX, wheel.deltaY, wheel.isReversed); steps != 0)
        stepIndex (steps);
}

//==============================================================================
bool ValueSlider::isRotary() const
{
    const auto style = getSliderStyle();
    return style == Rotary || style == RotaryHorizontalDrag || style == RotaryVerticalDrag
           || style == RotaryHorizontalVerticalDrag;
}

bool ValueSlider::isHorizontal() const
{
    const auto style = getSliderStyle();
    return style == LinearHorizontal || style == LinearBar || style == TwoValueHorizontal || style == ThreeValueHorizontal;
}

bool ValueSlider::isShownEnabled() const
{
    return isEnabled();
}

// The result is cut to a whole number before the cap: a horizontal slider 22 high gives 5.5, so 5,
// and a thumb radius of 5 / 2 + 1 = 3. From a height of 24 on it stays at 6, with radius 4.
int ValueSlider::getTrackThickness (bool horizontal, int width, int height)
{
    return juce::jmin ((int) (0.25f * (float) (horizontal ? height : width)), 6);
}

int ValueSlider::getThumbRadius()
{
    return getTrackThickness (isHorizontal(), getWidth(), getHeight()) / 2 + 1;
}

// Angles run clockwise from the top, as in Path::addCentredArc: 0 lies straight above the centre
// and a quarter turn to its right. The pointer and the marker therefore line up with the arcs.
juce::Point<float> ValueSlider::pointAt (float angle, float distance) const
{
    return { centre.x + distance * std::sin (angle), centre.y - distance * std::cos (angle) };
}

// With a knob radius of 20 the arc radius is 18.2 and the inset 5, so the pointer runs from 5 to
// 13.2. The two jmin calls keep the end from falling below the start on tiny knobs.
juce::Range<float> ValueSlider::pointerSpan() const
{
    // From a quarter radius off the centre to a quarter radius inside the arc.
    const float inset = pointerInsetRatio * knobRadius;
    const float pointerStart = juce::jmin (arcRadius, inset);
    return { pointerStart, arcRadius - juce::jmin (arcRadius - pointerStart, inset) };
}

// The stroked outline is cached by pixel scale alone. The stroke passed in may therefore depend
// only on what resized sets, as trackThickness does; a stroke that varied between paints of one
// size would keep its old outline.
void ValueSlider::fillTrack (juce::Graphics& g, const juce::PathStrokeType& stroke)
{
    // As Graphics::strokePath strokes it, for the context's pixel scale: the same pixels.
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (scale != strokedTrackScale)
    {
        strokedTrack.clear();
        stroke.createStrokedPath (strokedTrack, trackPath, {}, scale);
        strokedTrackScale = scale;
    }
    g.fillPath (strokedTrack);
}

void ValueSlider::resized()
{
    juce::Slider::resized();
    const auto b = getLookAndFeel().getSliderLayout (*this).sliderBounds;
    // The halves are whole-number divisions, so the centre falls on a whole coordinate.
    centre = { (float) (b.getX() + b.getWidth() / 2), (float) (b.getY() + b.getHeight() / 2) };
    trackPath.clear();
    strokedTrack.clear();
    // No real pixel scale is 0, so this and knobFaceScale below force the next paint to see a
    // change and rebuild for the new size.
    strokedTrackScale = 0.0f;
    knobBodyPath.clear();
    knobOutlinePath.clear();
    knobFace = {};
    knobFaceScale = 0.0f;
    pointerClearOfTrack = false;

    if (isRotary())
    {
        const auto rotary = getRotaryParameters();
        // Two units of the height are kept free, or all of it when there is less, so the radius
        // cannot go negative: a 40 by 42 layout gives 20.
        knobRadius = (float) juce::jmin (b.getWidth(), b.getHeight() - juce::jmin (b.getHeight(), 2)) * 0.5f;
        trackThickness = juce::jmax (knobRadius * arcThicknessRatio, 1.0f);
        arcRadius = knobRadius - trackThickness * 0.5f;
        trackPath.addCentredArc (centre.x, centre.y, arcRadius, arcRadius, 0.0f, rotary.startAngleRadians,
                                 rotary.endAngleRadians, true);
        const float side = knobBodyRatio * knobRadius;
        knobBody = juce::Rectangle<float> (side, side).withCentre (centre);
        // The shapes Graphics::fillEllipse and drawEllipse make for a circle with a 1-pixel line.
        knobBodyPath.addEllipse (knobBody);
        knobOutlinePath.addEllipse (knobBody.expanded (0.5f));
        knobOutlinePath.addEllipse (knobBody.reduced (0.5f));
        // Even-odd filling leaves only the area between the two ellipses, a ring one unit wide
        // centred on the edge of the body.
        knobOutlinePath.setUsingNonZeroWinding (false);
        // Whole-number edges let the image land on whole pixels, and the extra unit on each side
        // leaves room for antialiased edges.
        knobFaceArea = knobOutlinePath.getBounds()
                           .getUnion (trackPath.getBounds().expanded (trackThickness * 0.5f))
                           .getSmallestIntegerContainer()
                           .expanded (1);
        // The pointer is drawn under the track; drawn over the image it must share no pixel with
        // it, antialiased edges included.
        const float pointerReach = std::hypot (pointerSpan().getEnd(), 0.5f * pointerThicknessRatio * knobRadius);
        // Radius 20: the track's inner edge is at 16.4 and the pointer reaches about 13.3, which
        // leaves 3.1, so the image may be used. Radius 10: 8.2 less about 6.6 leaves 1.6, and the
        // knob is drawn directly.
        pointerClearOfTrack = arcRadius - 0.5f * trackThickness - pointerReach > 2.0f;
        return;
    }

    trackThickness = (float) getTrackThickness (isHorizontal(), b.getWidth(), b.getHeight());

    if (isHorizontal())
    {
        trackPath.startNewSubPath ((float) b.getX(), centre.y);
        trackPath.lineTo ((float) (b.getX() + b.getWidth()), centre.y);
    }
    else
    {
        trackPath.startNewSubPath (centre.x, (float) (b.getY() + b.getHeight()));
        trackPath.lineTo (centre.x, (float) b.getY());
    }
}

// A range of -64 to 63 qualifies; 0 to 127 and -10 to 0 do not, since zero must lie strictly
// inside.
bool ValueSlider::isBipolar()
{
    if (connection == nullptr || connection->isUnipolarDisplay())
        return false;

    // An item list maps indices to arbitrary values; only a plain range can be signed.
    const auto [low, high] = connection->getIndexRange();
    return low == connection->getRangeLow() && high == connection->getRangeHigh() && low < 0 && high > 0;
}

// The null check here covers both paint methods, which use the connection without testing it; an
// override or a new caller has to keep to that.
void ValueSlider::paint (juce::Graphics& g)
{
    if (connection == nullptr)
        return;

    if (isRotary())
        paintRotary (g);
    else
        paintLinear (g);
}

void ValueSlider::paintLinear (juce::Graphics& g)
{
    const bool enabled = isShownEnabled();
    auto background = findColour (juce::Slider::backgroundColourId);
    auto track = findColour (juce::Slider::trackColourId);
    auto thumb = findColour (juce::Slider::thumbColourId);

    if (! enabled)
    {
        background = background.withAlpha ((juce::uint8) 128);
        track = track.withAlpha ((juce::uint8) 128);
        thumb = juce::Colour (0xffa0a0a0);
    }

    const auto b = getLookAndFeel().getSliderLayout (*this).sliderBounds;
    const bool horizontal = isHorizontal();
    const auto along = [&] (double proportionValue)
    {
        const float position = (float) getPositionOfValue (proportionValue);
        return horizontal ? juce::Point<float> (position, centre.y) : juce::Point<float> (centre.x, position);
    };
    const auto valuePoint = along (getValue());
    const juce::PathStrokeType stroke (trackThickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    g.setColour (background);
    fillTrack (g, stroke);

    const auto origin = isBipolar() ? centre
                        : horizontal ? juce::Point<float> ((float) b.getX(), centre.y)
                                     : juce::Point<float> (centre.x, (float) (b.getY() + b.getHeight()));
    juce::Path fill;
    fill.startNewSubPath (origin);
    fill.lineTo (valuePoint);
    g.setColour (track);
    g.strokePath (fill, stroke);

    const float r = (float) getThumbRadius();
    g.setColour (thumb);
    g.fillEllipse (juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre (valuePoint));

    if (enabled && connection->hasModulatedPosition())
    {
        g.setColour (juce::Colour (modulationOrange));
        // The modulated position is a proportion, so it is mapped onto the slider's range first:
        // 0.5 stays 0.5 normally but becomes 0.05 in the dummy range of a single-index parameter.
        g.fillEllipse (juce::Rectangle<float> (2.0f * r, 2.0f * r)
                           .withCentre (along (getMinimum() + (getMaximum() - getMinimum()) * connection->getModulatedPosition())));
    }
}

// Returns false with nothing drawn when the scale or a colour differs from the last paint, and the
// caller then has to draw the face itself. The next paint with the same values builds the image,
// and later ones only blit it. A new input to the face needs to join this comparison, or a stale
// image would stay on screen.
bool ValueSlider::drawKnobFace (juce::Graphics& g, float scale, juce::Colour body, juce::Colour outline,
                                juce::Colour track, const juce::PathStrokeType& stroke)
{
    // The image is made at the second paint alike, so that a live resize, which paints each size
    // once, costs what it did without it.
    if (scale != knobFaceScale || body != knobFaceColours[0] || outline != knobFaceColours[1] || track != knobFaceColours[2])
    {
        knobFace = {};
        knobFaceScale = scale;
        knobFaceColours[0] = body;
        knobFaceColours[1] = outline;
        knobFaceColours[2] = track;
        return false;
    }

    if (! knobFace.isValid())
    {
        // Over transparent pixels a fill leaves exactly what it blends onto the page.
        knobFace = juce::Image (juce::Image::ARGB, knobFaceArea.getWidth() * (int) scale, knobFaceArea.getHeight() * (int) scale,
                                true, juce::SoftwareImageType());
        juce::Graphics face (knobFace);
        // Moves the area's corner to the image's origin, then scales up: at scale 2 an area 44
        // wide fills 88 pixels. The drawing below applies the inverse, so image pixels meet device
        // pixels one to one.
        face.addTransform (juce::AffineTransform::translation (-knobFaceArea.getPosition().toFloat()).scaled (scale));
        face.setColour (body);
        face.fillPath (knobBodyPath);
        face.setColour (outline);
        face.fillPath (knobOutlinePath);
        face.setColour (track);
        fillTrack (face, stroke);
    }

    // Images are drawn with the context's current opacity, so a translucent colour set earlier
    // would fade the face.
    g.setOpacity (1.0f);
    g.drawImageTransformed (knobFace, juce::AffineTransform::scale (1.0f / scale).translated (knobFaceArea.getPosition().toFloat()));
    return true;
}

void ValueSlider::paintRotary (juce::Graphics& g)
{
    const bool enabled = isShownEnabled();
    const auto rotary = getRotaryParameters();
    const float start = rotary.startAngleRadians, end = rotary.endAngleRadians;
    const float angle = start + (end - start) * (float) valueToProportionOfLength (getValue());
    const auto colour = [&] (int enabledId, int disabledId) { return findColour (enabled ? enabledId : disabledId); };
    const auto body = colour (CommonLookAndFeel::knobBodyColourId, CommonLookAndFeel::knobBodyDisabledColourId);
    const auto outline = findColour (CommonLookAndFeel::knobOutlineColourId);
    const auto track = colour (CommonLookAndFeel::knobTrackColourId, CommonLookAndFeel::knobTrackDisabledColourId);
    const juce::PathStrokeType stroke (trackThickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    const auto span = pointerSpan();
    const juce::Line<float> pointer (pointAt (angle, span.getStart()), pointAt (angle, span.getEnd()));
    const auto pointerColour = colour (CommonLookAndFeel::knobPointerColourId, CommonLookAndFeel::knobPointerDisabledColourId);

    // The image is blitted pixel for pixel only at a whole number of device pixels per unit;
    // beyond four the image would be large for what it saves.
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // drawKnobFace comes last because it draws: the conditions before it must already hold when it
    // runs. In this branch the pointer goes over the track, in the other under it, which looks the
    // same only while pointerClearOfTrack is true.
    if (pointerClearOfTrack && scale >= 1.0f && scale <= 4.0f && scale == std::floor (scale)
        && drawKnobFace (g, scale, body, outline, track, stroke))
    {
        g.setColour (pointerColour);
        g.drawLine (pointer, pointerThicknessRatio * knobRadius);
    }
    else
    {
        g.setColour (body);
        g.fillPath (knobBodyPath);
        g.setColour (outline);
        g.fillPath (knobOutlinePath);
        g.setColour (pointerColour);
        g.drawLine (pointer, pointerThicknessRatio * knobRadius);
        g.setColour (track);
        fillTrack (g, stroke);
    }

    // A disabled knob ends here, with its pointer but without value arc or modulation marker.
    if (! enabled)
        return;

    // A bipolar arc grows from the angle of index 0 towards the value, so negative values run
    // anticlockwise from there; otherwise it grows from the start of the track.
    const float zero = isBipolar() ? start + (end - start) * connection->normalisedForIndex (0) : start;
    juce::Path arc;
    arc.addCentredArc (centre.x, centre.y, arcRadius, arcRadius, 0.0f, zero, angle, true);
    g.setColour (findColour (CommonLookAndFeel::knobArcColourId));
    g.strokePath (arc, stroke);

    if (connection->hasModulatedPosition())
    {
        const auto marker = pointAt (start + (end - start) * connection->getModulatedPosition(), arcRadius);
        g.setColour (findColour (CommonLookAndFeel::modulationColourId).withAlpha ((juce::uint8) 217));
        g.fillEllipse (juce::Rectangle<float> (trackThickness, trackThickness).withCentre (marker));
    }
}
} // namespace Corvane::Common
