#pragma once

#include "common/Panels/DragParameterComponentBase.h"

#include <array>
#include <optional>
#include <vector>

namespace Corvane::Common
{
class KeyTrackParameterModel;

/** The drawing of one key track: its level over the 128 notes above a keyboard strip, with the
    three break keys as markers dragged sideways and the four slopes as handles dragged up and down. */
class KeyTrackGraphicComponent : public DragParameterComponentBase
{
public:
    /** The connections in the model's order. */
    enum Handle
    {
        lowSlope,
        lowKey,
        lowMidSlope,
        midKey,
        midHighSlope,
        highKey,
        highSlope,
        numHandles,
        noHandle = -1
    };

    /** The keys (0..127) and slopes (hundredths, -1201..1201) the curve is made of, in Handle order. */
    using Values = std::array<int, numHandles>;

    /** The curve of a key track and where its slope handles sit. */
    struct Curve
    {
        /** The two side paths, then the runs along the area's edges where the level leaves it. */
        juce::Path path;
        /** The runs along the edges alone, in the order they join the path. */
        std::vector<juce::Line<float>> edgeRuns;
        /** The handle points of Low, Low-Mid, Mid-High and High Slope; absent after an infinite slope. */
        std::array<std::optional<juce::Point<float>>, 4> handles;
    };

    /** Width of a white key of the strip. */
    static constexpr int keyWidth = 4;
    /** Width of the strip for all 128 notes (75 white keys). */
    static constexpr int stripWidth = 300;
    /** Height of the strip. */
    static constexpr int stripHeight = 20;
    /** Height of the note-name band under the strip. */
    static constexpr int labelBandHeight = 10;

    /** The keyboard strip under the curve: it only shows the keys, the mouse passes through it. */
    class KeyStrip : public juce::Component
    {
    public:
        KeyStrip();

        /** The rectangle of a note's key in strip coordinates (black keys over the white ones). */
        static juce::Rectangle<float> getKeyRectangle (int note);
        /** Whether a note is a black key. */
        static bool isBlackKey (int note);

        void paint (juce::Graphics& g) override;
    };

    /** A graphic over model's key track (null: unbound until setModel). */
    explicit KeyTrackGraphicComponent (KeyTrackParameterModel* model);
    ~KeyTrackGraphicComponent() override;

    /** Rebinds to another key-track model. */
    void setModel (KeyTrackParameterModel* model);

    /** Sets the colour and font of the note names. */
    virtual void setLabelStyle (juce::Graphics& g);
    /** Strokes the curve inside the graph area. */
    virtual void drawCurve (juce::Graphics& g, const juce::Path& path);
    /** Writes C0 … C9 under the strip. */
    virtual void drawNoteLabels (juce::Graphics& g);
    /** Draws the three break-key markers. */
    virtual void drawKeyMarkers (juce::Graphics& g);
    /** Marks the handle under the mouse or being dragged. */
    virtual void drawActiveHandle (juce::Graphics& g, const Curve& curve);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void paintBackground (juce::Graphics& g) override;
    /** Keys follow the mouse sideways (the width sweeps all notes), slopes vertically. */
    void mouseDrag (const juce::MouseEvent& e) override;
    ParameterConnection* getConnectionAt (const juce::MouseEvent& e) override;

    /** The connection of a handle, or null. */
    ParameterConnection* getConnection (Handle handle) const { return connections[(size_t)handle]; }
    /** The keyboard strip. */
    KeyStrip& getStrip() noexcept { return strip; }
    /** The area the curve is drawn and clipped in. */
    juce::Rectangle<int> getGraphArea() const;
    /** The centre x of a note's key in graphic coordinates. */
    float getKeyX (int note) const;
    /** The current keys and slopes (unbound: 0). */
    Values getValues() const;

    /** The curve drawn in area (whose x is the strip's) from values. */
    static Curve buildCurve (juce::Rectangle<int> area, const Values& values);
    /** The centre x of a note's key relative to the strip's left. */
    static float getKeyCentre (int note);
    /** The handle at point, slopes first (Low to High), then the key markers (Low, Mid, High). */
    static Handle hitTest (const Curve& curve, juce::Rectangle<int> area, const Values& values, int markerHeight,
                           juce::Point<float> point);
    /** The value a drag writes: keys move by dx / width, slopes by -dy / height, clamped to 0..1. */
    static float dragValue (Handle handle, float startValue, juce::Point<float> offset, int width, int height);

private:
    void detachConnections();
    int getMarkerHeight() const { return getHeight() - juce::jmin (getHeight(), 30); }

    KeyTrackParameterModel* model = nullptr;
    std::array<ParameterConnection*, numHandles> connections {};
    KeyStrip strip;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyTrackGraphicComponent)
};
} // namespace Corvane::Common
