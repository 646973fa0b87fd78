/*
 * Turns the seven parameters of a key track into a curve, paints it, and maps mouse positions back
 * to those parameters. setModel fetches the connections, getValues reads them as whole numbers,
 * and buildCurve derives the path and the handle points from them without touching any state.
 * Painting and hit testing both go through buildCurve, so what can be grabbed matches what is
 * drawn. A connection's position in the array doubles as its Handle value.
 */
#include "common/Panels/KeyTrackGraphicComponent.h"

#include "common/Parameter/Patch/KeyTrackParameterModel.h"

namespace Corvane::Common
{
namespace
{
// Must keep the order of the Handle enum, because setModel stores the connection of names[i] at
// index i and later code casts that index to a Handle.
const std::array<const char*, KeyTrackGraphicComponent::numHandles> names {
    "Low Slope", "Low Key", "Low-Mid Slope", "Mid Key", "Mid-High Slope", "High Key", "High Slope"
};

constexpr float blackKeyWidth = KeyTrackGraphicComponent::keyWidth * 0.7f;
constexpr float blackKeyHeight = KeyTrackGraphicComponent::stripHeight * 0.7f;
constexpr juce::uint32 activeColour = 0xff3c9a54, markerColour = 0xff505050, curveColour = 0xffb3b3b3;

/** The white keys left of a note (its own index when it is white). */
int whiteKeysBefore (int note)
{
    // A black key counts the white key just below it, so note 61 gives 5 * 7 + 1 = 36 while note
    // 60 gives 35. The note must not be negative, as its remainder indexes the table.
    static constexpr std::array<int, 12> inOctave { 0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6 };
    return (note / 12) * 7 + inOctave[(size_t)(note % 12)];
}

bool isKey (KeyTrackGraphicComponent::Handle handle)
{
    return handle == KeyTrackGraphicComponent::lowKey || handle == KeyTrackGraphicComponent::midKey
        || handle == KeyTrackGraphicComponent::highKey;
}

/** The edge a point lies beyond (the y of its clamping line), or none when it is inside. */
std::optional<float> edgeOf (juce::Point<float> p, int areaHeight)
{
    // A point exactly on an edge counts as beyond it, so the end points of infinite slopes, placed
    // at 4 and 4 + h, get an edge run too. For a height of 100 the edges are 4 and 104, and the
    // lines returned are 4.5 and 103.5.
    if (p.y <= 4.0f)
        return 4.5f;

    if (p.y >= 4.0f + (float)areaHeight)
        return 4.5f + (float)juce::jmax (areaHeight - 1, 0);

    return std::nullopt;
}

/** Where the infinite line through a and b crosses the horizontal line at y. */
float crossing (juce::Point<float> a, juce::Point<float> b, float y)
{
    if (a.y == b.y)
        return a.x;

    return a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
}
} // namespace

//==============================================================================
KeyTrackGraphicComponent::KeyStrip::KeyStrip()
{
    setInterceptsMouseClicks (false, false);
    setWantsKeyboardFocus (false);
}

bool KeyTrackGraphicComponent::KeyStrip::isBlackKey (int note)
{
    return juce::MidiMessage::isMidiNoteBlack (note);
}

juce::Rectangle<float> KeyTrackGraphicComponent::KeyStrip::getKeyRectangle (int note)
{
    // The key after a black one is white, so its left side is the border: note 61 starts at 36 * 4
    // - 1.4 = 142.6 and spans 2.8 pixels around x = 144.
    if (isBlackKey (note)) // centred on the border of the white keys either side
        return { (float)(whiteKeysBefore (note + 1) * keyWidth) - blackKeyWidth / 2.0f, 0.0f, blackKeyWidth,
                 blackKeyHeight };

    return { (float)(whiteKeysBefore (note) * keyWidth), 0.0f, (float)keyWidth, (float)stripHeight };
}

void KeyTrackGraphicComponent::KeyStrip::paint (juce::Graphics& g)
{
    for (int note = 0; note < 128; ++note)
        if (! isBlackKey (note))
        {
            const auto key = getKeyRectangle (note).withHeight ((float)getHeight());
            g.setColour (juce::Colours::white);
            g.fillRect (key);
            g.setColour (juce::Colour (0xff808080));
            g.fillRect (key.withX (key.getRight() - 1.0f).withWidth (1.0f));
        }

    // A second pass, since the next white key would otherwise cover half of the black one before
    // it.
    g.setColour (juce::Colours::black);

    for (int note = 0; note < 128; ++note)
        if (isBlackKey (note))
            g.fillRect (getKeyRectangle (note).withHeight ((float)getHeight() * 0.7f));
}

//==============================================================================
KeyTrackGraphicComponent::KeyTrackGraphicComponent (KeyTrackParameterModel* modelToUse)
{
    addAndMakeVisible (strip);
    setModel (modelToUse);
}

KeyTrackGraphicComponent::~KeyTrackGraphicComponent()
{
    // Has to happen here, as the connections array is gone by the time the base destructor runs.
    detachConnections();
}

void KeyTrackGraphicComponent::detachConnections()
{
    detachFrom (connections);
    connections = {};
}

void KeyTrackGraphicComponent::setModel (KeyTrackParameterModel* newModel)
{
    // The old connections are released before the array is refilled, or no pointer would be left
    // to detach them with. A null model leaves all entries null.
    detachConnections();
    model = newModel;

    if (model != nullptr)
        for (size_t i = 0; i < connections.size(); ++i)
            connections[i] = model->getConnection (names[i]);

    attachTo (connections);
    repaint();
}

KeyTrackGraphicComponent::Values KeyTrackGraphicComponent::getValues() const
{
    Values values {};

    for (size_t i = 0; i < values.size(); ++i)
        if (auto* c = connections[i])
            values[i] = c->valueForNormalised (getDisplayValue (c));

    return values;
}

float KeyTrackGraphicComponent::getKeyCentre (int note)
{
    const auto key = KeyStrip::getKeyRectangle (juce::jlimit (0, 127, note));
    return key.getX() + key.getWidth() / 2.0f;
}

float KeyTrackGraphicComponent::getKeyX (int note) const
{
    return getKeyCentre (note) + (float)strip.getX();
}

juce::Rectangle<int> KeyTrackGraphicComponent::getGraphArea() const
{
    const int x = strip.getX();
    // A height of 138 leaves 138 - 30 - 8 = 100 for the curve. The width follows from the centred
    // strip: a component 200 wide has x = -50 and still gets 300.
    return { x, 4, juce::jmax (0, getWidth() - 2 * x), juce::jmax (0, getHeight() - juce::jmin (getHeight(), 30) - 8) };
}

KeyTrackGraphicComponent::Curve KeyTrackGraphicComponent::buildCurve (juce::Rectangle<int> area, const Values& v)
{
    const int h = area.getHeight();
    const auto x = [&area] (int note) { return (float)area.getX() + getKeyCentre (note); };
    const juce::Point<float> s { x (v[midKey]), (float)(4 + h / 2) };

    const auto pointFor = [&] (int slope, int from, int to, double& level) -> juce::Point<float>
    {
        if (slope < -1200)
            return { x (from), (float)(4 + h) };

        if (slope > 1200)
            return { x (from), 4.0f };

        // The distance is unsigned, so a positive slope rises away from the mid key on either
        // side. Slope 100 over 30 notes adds 30 * 100 * 0.01 / 60 = 0.5, and with h = 100 that
        // puts y at 54 - 25 = 29. Level 1 is the top edge, -1 the bottom.
        level += std::abs (to - from) * slope * 0.01 * 0.016666668;
        return { x (to), (float)((double)(h / 2) + 4.0 - h * 0.5 * level) };
    };

    const auto side = [&] (int innerSlope, int breakKey, int outerSlope, int endNote)
    {
        // Shared by both calls through the reference, so the outer segment carries on from the
        // level the inner one reached.
        double level = 0.0;
        const auto first = pointFor (innerSlope, v[midKey], breakKey, level);
        std::optional<juce::Point<float>> second;

        // An infinite inner slope has already run to the edge, so there is no outer segment and
        // the outer slope has no handle.
        if (std::abs (innerSlope) <= 1200)
            second = pointFor (outerSlope, breakKey, endNote, level);

        return std::make_pair (first, second);
    };

    Curve curve;

    // The path may run far outside the area and is clipped when stroked; these runs add the flat
    // stretch where the level rests at its limit. If the second point does not stay beyond the
    // same edge, the first run stops where the outer segment re-enters, and a second run follows
    // if that segment leaves through the opposite edge.
    const auto clampSide = [&] (juce::Point<float> p1, std::optional<juce::Point<float>> p2, float farEnd)
    {
        const auto run = [&curve] (float from, float to, float y)
        {
            curve.edgeRuns.emplace_back (from, y, to, y);
            curve.path.startNewSubPath (from, y);
            curve.path.lineTo (to, y);
        };

        const auto edge1 = edgeOf (p1, h);
        const auto edge2 = p2 ? edgeOf (*p2, h) : std::nullopt;

        if (edge1)
        {
            if (! p2 || edge2 == edge1)
                run (crossing (s, p1, *edge1), farEnd, *edge1);
            else
            {
                run (crossing (s, p1, *edge1), crossing (p1, *p2, *edge1), *edge1);

                if (edge2)
                    run (crossing (p1, *p2, *edge2), farEnd, *edge2);
            }
        }
        else if (edge2)
            run (crossing (p1, *p2, *edge2), farEnd, *edge2);
    };

    const auto [a, b] = side (v[midHighSlope], v[highKey], v[highSlope], 127);
    const auto [c, d] = side (v[lowMidSlope], v[lowKey], v[lowSlope], 0);

    curve.path.startNewSubPath (s);
    curve.path.lineTo (a);
    if (b)
        curve.path.lineTo (*b);
    clampSide (a, b, (float)area.getRight());

    curve.path.startNewSubPath (s);
    curve.path.lineTo (c);
    if (d)
        curve.path.lineTo (*d);
    clampSide (c, d, (float)area.getX());

    // The handles alone are clamped, which keeps them within reach when the path goes beyond the
    // edge. They are stored from low to high, hence d, c, a, b.
    const auto clamped = [h] (juce::Point<float> p) { return p.withY (juce::jlimit (4.0f, 4.0f + (float)h, p.y)); };
    curve.handles = { d ? std::optional (clamped (*d)) : std::nullopt, clamped (c), clamped (a),
                      b ? std::optional (clamped (*b)) : std::nullopt };
    return curve;
}

KeyTrackGraphicComponent::Handle KeyTrackGraphicComponent::hitTest (const Curve& curve, juce::Rectangle<int> area,
                                                                    const Values& values, int markerHeight,
                                                                    juce::Point<float> point)
{
    const std::array<Handle, 4> slopes { lowSlope, lowMidSlope, midHighSlope, highSlope };

    // A finite inner slope ends at the x of its break key, so its handle lies on that key's
    // marker. Testing the markers first would make the handle impossible to grab.
    for (size_t i = 0; i < slopes.size(); ++i)
        if (const auto& p = curve.handles[i]; p && juce::Rectangle<float> (p->x - 4.0f, p->y - 4.0f, 8.0f, 8.0f).contains (point))
            return slopes[i];

    for (auto key : { lowKey, midKey, highKey })
    {
        const float x = (float)area.getX() + getKeyCentre (values[(size_t)key]);

        if (juce::Rectangle<float> (x - 3.5f, 0.0f, 7.0f, (float)markerHeight).contains (point))
            return key;
    }

    return noHandle;
}

float KeyTrackGraphicComponent::dragValue (Handle handle, float startValue, juce::Point<float> offset, int width,
                                           int height)
{
    const int extent = isKey (handle) ? width : height;

    if (extent <= 0)
        return startValue;

    // Screen y grows downwards, hence the minus: 20 pixels up in a height of 200 adds 0.1, turning
    // 0.5 into 0.6.
    const float delta = isKey (handle) ? (float)juce::roundToInt (offset.x) : (float)-juce::roundToInt (offset.y);
    return juce::jlimit (0.0f, 1.0f, startValue + delta / (float)extent);
}

//==============================================================================
void KeyTrackGraphicComponent::resized()
{
    const int a = juce::jmax (0, getHeight() - 10);
    const int m = juce::jmin (a, 20);
    // At a height of 138, a is 128 and m is 20, so the strip fills 108 to 128, between the markers
    // and the note names. With less room it keeps its 20 pixels, centred on what is left: a height
    // of 20 gives y = -5.
    strip.setBounds ((getWidth() - stripWidth) / 2, a + (m - 20) / 2 - m, stripWidth, stripHeight);
}

void KeyTrackGraphicComponent::paintBackground (juce::Graphics& g)
{
    DragParameterComponentBase::paintBackground (g);
}

void KeyTrackGraphicComponent::setLabelStyle (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xffb3b3b3));
    g.setFont (juce::Font (10.0f));
}

void KeyTrackGraphicComponent::drawNoteLabels (juce::Graphics& g)
{
    if (getHeight() < labelBandHeight)
        return;

    setLabelStyle (g);

    // A box spans one octave, 28 pixels, which is also the distance between two Cs, so
    // neighbouring names touch without overlapping. Note 60 becomes 60 / 12 - 1, or C4.
    for (int note = 12; note <= 120; note += 12)
    {
        const float width = 7.0f * keyWidth;
        const juce::Rectangle<float> box (getKeyX (note) + 0.5f - width / 2.0f, (float)(getHeight() - labelBandHeight),
                                          width, (float)labelBandHeight);
        g.drawText ("C" + juce::String (note / 12 - 1), box, juce::Justification::centred, false);
    }
}

void KeyTrackGraphicComponent::drawKeyMarkers (juce::Graphics& g)
{
    const auto values = getValues();

    for (auto key : { lowKey, midKey, highKey })
    {
        // Without the null test an unbound key would equal an absent current connection and light
        // up as active.
        const bool current = connections[(size_t)key] != nullptr && connections[(size_t)key] == getCurrentConnection();
        g.setColour (juce::Colour (current ? activeColour : markerColour));
        g.fillRect (juce::Rectangle<float> (getKeyX (values[(size_t)key]) - 0.5f, 0.0f, 1.0f, (float)getMarkerHeight()));
    }
}

void KeyTrackGraphicComponent::drawCurve (juce::Graphics& g, const juce::Path& path)
{
    // Restores the clip on return, so the active handle drawn next is not cut at the edge: clamped
    // to y = 4, its circle reaches up to 0.
    const juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (getGraphArea());
    g.setColour (juce::Colour (curveColour));
    g.strokePath (path, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void KeyTrackGraphicComponent::drawActiveHandle (juce::Graphics& g, const Curve& curve)
{
    auto* current = getCurrentConnection();

    if (current == nullptr)
        return;

    const auto found = std::find (connections.begin(), connections.end(), current);

    if (found == connections.end())
        return;

    const auto handle = (Handle)std::distance (connections.begin(), found);
    g.setColour (juce::Colour (activeColour));

    if (isKey (handle))
    {
        const float x = getKeyX (getValues()[(size_t)handle]);
        g.fillRect (juce::Rectangle<float> (x - 1.5f, 0.0f, 3.0f, (float)getMarkerHeight()));
        return;
    }

    const size_t slot = handle == lowSlope ? 0 : handle == lowMidSlope ? 1 : handle == midHighSlope ? 2 : 3;

    if (const auto& p = curve.handles[slot])
        g.fillEllipse (p->x - 4.0f, p->y - 4.0f, 8.0f, 8.0f);
}

void KeyTrackGraphicComponent::paint (juce::Graphics& g)
{
    paintBackground (g);
    drawNoteLabels (g);
    drawKeyMarkers (g);
    const auto curve = buildCurve (getGraphArea(), getValues());
    drawCurve (g, curve.path);
    // Comes last so that the 3 pixel bar of an active key covers its 1 pixel marker.
    drawActiveHandle (g, curve);
}

ParameterConnection* KeyTrackGraphicComponent::getConnectionAt (const juce::MouseEvent& e)
{
    const auto values = getValues();
    const auto handle = hitTest (buildCurve (getGraphArea(), values), getGraphArea(), values, getMarkerHeight(), e.position);
    // noHandle is -1 and must not reach the array index.
    return handle == noHandle ? nullptr : connections[(size_t)handle];
}

void KeyTrackGraphicComponent::mouseDrag (const juce::MouseEvent& e)
{
    auto* current = getCurrentConnection();

    if (! isInteractionEnabled() || ! isDragging() || current == nullptr)
        return;

    const auto found = std::find (connections.begin(), connections.end(), current);

    if (found == connections.end())
        return;

    const auto handle = (Handle)std::distance (connections.begin(), found);
    // Worked out from the value at the start of the drag and the whole offset, so rounding does
    // not build up and returning to the press position restores the start value.
    current->setNormalisedValue (
        dragValue (handle, getStartValue(), e.position - e.mouseDownPosition, getWidth(), getHeight()));
}
} // namespace Corvane::Common
