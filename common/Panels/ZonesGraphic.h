#pragma once

#include "common/Panels/DragParameterComponentBase.h"

#include <array>
#include <vector>

namespace Corvane::Common
{
/** The key or velocity zones of all layers as columns on a 0 … 127 scale, bottom to top: each
    column is the zone's range with its fades as triangles. Dragging a limit's line moves it; with
    Alt held the same line drags its fade range instead. */
class ZonesGraphic : public DragParameterComponentBase
{
public:
    /** The connections of one zone, in the order bottom, bottom fade, top, top fade. */
    using Zone = std::array<ParameterConnection*, 4>;

    /** The zone's body and fade-triangle colour. */
    static constexpr juce::uint32 zoneColour = 0xff0060d4;
    /** The colour of the handle under the mouse or being dragged. */
    static constexpr juce::uint32 highlightColour = 0xff3c9a54;

    /** A graphic with no zones. */
    ZonesGraphic();
    /** Stops hearing every zone's connections. */
    ~ZonesGraphic() override;

    /** Replaces the zones: entry i of each array (count entries each) makes zone i. */
    void setZones (ParameterConnection* const* bottoms, ParameterConnection* const* bottomFades, ParameterConnection* const* tops,
                   ParameterConnection* const* topFades, int count);

    /** The y of a value: 0 at the drawing area's bottom edge, 127 at its top edge. */
    virtual int valueToY (int value) const;
    /** The rectangle of the column of zone index. */
    virtual juce::Rectangle<int> getColumnBounds (int index) const;
    /** Recomputes the column width from the area and the number of zones. */
    virtual void layoutColumns();

    ParameterConnection* getConnectionAt (const juce::MouseEvent& e) override;
    /** Up raises the value; the top fade widens downwards. */
    void mouseDrag (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    /** Alt switches the hovered handle between a limit and its fade. */
    void modifierKeysChanged (const juce::ModifierKeys& modifiers) override;

    /** The number of zones. */
    int getNumZones() const noexcept { return (int) zones.size(); }
    /** The connections of a zone. */
    const Zone& getZone (int index) const { return zones[(size_t) index]; }
    /** The drawing area inside the 1-pixel insets. */
    juce::Rectangle<int> getArea() const noexcept { return area; }

private:
    struct Lines
    {
        int yB, yBF, yT, yTF;
    };

    Lines getLines (const Zone& zone) const;
    void detachZones();

    juce::Rectangle<int> area;
    int columnWidth = 0;
    const int gap = 1;
    std::vector<Zone> zones;
    bool altSeen = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZonesGraphic)
};
} // namespace Corvane::Common
