/*
 * Gives each zone an equal column and turns its four connection values into four y positions,
 * which painting and hit testing share, so a handle is found where it is drawn. The column width
 * depends on both the drawing area and the zone count, so resized and setZones each run
 * layoutColumns. The connection under the mouse and the drag state live in the base class;
 * mouseDrag writes to that connection, and modifierKeysChanged swaps it for its partner.
 */
#include "common/Panels/ZonesGraphic.h"

#include <cmath>

namespace Corvane::Common
{
namespace
{
int valueOf (ParameterConnection* connection)
{
    // A null entry reads as 0, so a zone with an unset connection can still be laid out and drawn.
    return connection != nullptr ? connection->getIndex() : 0;
}

// The apex sits at the column's centre on the limit's line, and the base spans the full column
// width on the fade's line.
void fillTriangle (juce::Graphics& g, int cx, int apexY, int x, int w, int baseY)
{
    juce::Path triangle;
    triangle.addTriangle ((float) cx, (float) apexY, (float) x, (float) baseY, (float) (x + w), (float) baseY);
    g.fillPath (triangle);
}
} // namespace

ZonesGraphic::ZonesGraphic() = default;

ZonesGraphic::~ZonesGraphic()
{
    detachZones();
}

void ZonesGraphic::detachZones()
{
    for (auto& zone : zones)
        detachFrom (zone);
}

void ZonesGraphic::setZones (ParameterConnection* const* bottoms, ParameterConnection* const* bottomFades, ParameterConnection* const* tops,
                             ParameterConnection* const* topFades, int count)
{
    // The old connections are reachable only through zones, so they are detached before the vector
    // is cleared.
    detachZones();
    zones.clear();

    for (int i = 0; i < count; ++i)
        zones.push_back ({ bottoms[i], bottomFades[i], tops[i], topFades[i] });

    for (auto& zone : zones)
        attachTo (zone);

    layoutColumns();
    repaint();
}

int ZonesGraphic::valueToY (int value) const
{
    // The single-precision 1/127 keeps the rounding of each line where the drawing expects it.
    const auto scaled = (float) area.getHeight() * (float) value * 0.007874016f;
    // Y grows downwards, so the scaled height is subtracted from the bottom edge. With an area at
    // y 1 and 254 pixels high, value 64 scales to 128 and gives y 127.
    return area.getY() + area.getHeight() - (int) std::round (scaled);
}

juce::Rectangle<int> ZonesGraphic::getColumnBounds (int index) const
{
    // An area narrower than its gaps makes columnWidth negative; the clamp keeps that out of the
    // rectangle's width.
    return { area.getX() + index * (columnWidth + gap), area.getY(), juce::jmax (columnWidth, 0), area.getHeight() };
}

void ZonesGraphic::layoutColumns()
{
    const auto n = (int) zones.size();
    // The gaps are taken off before dividing: 200 pixels and 3 zones give (200 - 2) / 3 = 66. No
    // zones gives 0 instead of a division by zero.
    columnWidth = n > 0 ? (int) std::round ((double) (area.getWidth() - gap * (n - 1)) / (double) n) : 0;
}

void ZonesGraphic::resized()
{
    area = { 1, 1, getWidth() - 1 - 1, getHeight() - 1 - 1 };
    layoutColumns();
}

ZonesGraphic::Lines ZonesGraphic::getLines (const Zone& zone) const
{
    const int bottom = valueOf (zone[0]), bottomFade = valueOf (zone[1]), top = valueOf (zone[2]), topFade = valueOf (zone[3]);
    // Fades are stored as lengths measured inwards from their limit. Bottom 20 with fade 10 and
    // top 100 with fade 15 give lines at the values 20, 30, 100 and 85.
    return { valueToY (bottom), valueToY (bottom + bottomFade), valueToY (top), valueToY (top - topFade) };
}

ParameterConnection* ZonesGraphic::getConnectionAt (const juce::MouseEvent& e)
{
    const int px = juce::roundToInt (e.position.x), py = juce::roundToInt (e.position.y);
    const bool alt = e.mods.isAltDown();

    for (int i = 0; i < (int) zones.size(); ++i)
    {
        const auto column = getColumnBounds (i);

        // The right edge is exclusive, so the gap pixel between two columns belongs to neither
        // zone.
        if (px < column.getX() || px >= column.getX() + column.getWidth())
            continue;

        const auto& zone = zones[(size_t) i];
        const auto lines = getLines (zone);

        // The top handle runs from 5 pixels above its line to 5 below its fade line, but stops at
        // the bottom fade line. With yT 20, yTF 40, yBF 100 and yB 120 it covers y 15 to 44. It is
        // tested first, so it wins any overlap.
        if (py >= lines.yT - 5 && py < juce::jmin (lines.yBF, lines.yTF + 5))
            return alt ? zone[3] : zone[2];

        // With those same lines the bottom handle covers y 95 to 124. It starts no higher than the
        // top fade line, and the outer jmin caps the start at the range's end.
        if (py >= juce::jmin (lines.yB + 5, juce::jmax (lines.yBF - 5, lines.yTF)) && py < lines.yB + 5)
            return alt ? zone[1] : zone[0];
    }

    return nullptr;
}

void ZonesGraphic::mouseDrag (const juce::MouseEvent& e)
{
    auto* current = getCurrentConnection();

    if (! isInteractionEnabled() || ! isDragging() || current == nullptr || getHeight() <= 0)
        return;

    // The component's full height stands for the whole normalised range. With a height of 200 and
    // a start value of 0.5, dragging up 50 pixels gives d = -0.25 and so 0.75, or 0.25 for a top
    // fade.
    const auto d = (float) juce::roundToInt (e.position.y - e.mouseDownPosition.y) / (float) getHeight();
    const auto& name = current->getName();
    // The drag direction depends on the connection's name, so renaming a top fade without both
    // words would reverse it.
    const bool topFade = name.contains ("Fade") && name.contains ("Top");
    current->setNormalisedValue (juce::jlimit (0.0f, 1.0f, topFade ? getStartValue() + d : getStartValue() - d));
}

void ZonesGraphic::modifierKeysChanged (const juce::ModifierKeys& modifiers)
{
    auto* current = getCurrentConnection();
    const bool alt = modifiers.isAltDown();

    // Comparing with altSeen ignores changes of other modifier keys, and a drag keeps the
    // connection it started with.
    if (current == nullptr || isDragging() || alt == altSeen)
        return;

    altSeen = alt;

    for (const auto& zone : zones)
    {
        ParameterConnection* replacement = nullptr;

        if (alt && current == zone[2])
            replacement = zone[3];
        else if (alt && current == zone[0])
            replacement = zone[1];
        else if (! alt && current == zone[3])
            replacement = zone[2];
        else if (! alt && current == zone[1])
            replacement = zone[0];

        if (replacement != nullptr)
        {
            setCurrentConnection (replacement);
            repaint();
            return;
        }
    }
}

void ZonesGraphic::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1c1c1c));
    const juce::Colour zone (zoneColour), highlight (highlightColour);
    auto* current = getCurrentConnection();

    for (int i = 0; i < (int) zones.size(); ++i)
    {
        const auto& connections = zones[(size_t) i];
        const auto column = getColumnBounds (i);
        const int x = column.getX(), w = column.getWidth(), cx = x + w / 2;
        const auto lines = getLines (connections);

        if (lines.yB != lines.yBF)
        {
            g.setColour (current != nullptr && current == connections[1] ? highlight : zone);
            fillTriangle (g, cx, lines.yB, x, w, lines.yBF);
        }

        if (lines.yT != lines.yTF)
        {
            g.setColour (current != nullptr && current == connections[3] ? highlight : zone);
            fillTriangle (g, cx, lines.yT, x, w, lines.yTF);
        }

        g.setColour (zone);
        // At least one pixel of body is drawn, even where the fade lines meet or cross.
        g.fillRect (x, lines.yTF, w, juce::jmax (lines.yBF - lines.yTF, 1));

        if (current == nullptr)
            continue;

        g.setColour (highlight);

        // A fade of zero length has no triangle to highlight, so its limit's line is lit instead.
        if (current == connections[0] || (current == connections[1] && lines.yB == lines.yBF))
            g.fillRect (x - 1, lines.yB - 1, juce::jmax (0, w + 2), 3);

        if (current == connections[2] || (current == connections[3] && lines.yT == lines.yTF))
            g.fillRect (x - 1, lines.yT - 1, juce::jmax (0, w + 2), 3);
    }
}
} // namespace Corvane::Common
