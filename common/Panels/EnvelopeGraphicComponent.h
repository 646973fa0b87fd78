#pragma once

#include "common/Panels/DragParameterComponentBase.h"

#include <array>

namespace Corvane::Common
{
class AdsrParameterModel;

/** The drawing of one ADSR envelope, reshaped by dragging its time corners sideways, its sustain
    line up and down, and its three curves (left raises a curve). */
class EnvelopeGraphicComponent : public DragParameterComponentBase
{
public:
    /** The connections in the order the graphic keeps them. */
    enum Handle
    {
        attack,
        decay,
        sustain,
        release,
        attackCurve,
        decayCurve,
        releaseCurve,
        numHandles,
        noHandle = -1
    };

    /** The seven values the drawing is made of, each 0..1, in Handle order. */
    using Values = std::array<float, numHandles>;

    /** The five corner points (start, attack peak, decay end, sustain end, release end) and the path. */
    struct Geometry
    {
        std::array<juce::Point<float>, 5> points;
        juce::Path path;
        float baseline = 0.0f;
    };

    /** Colours of the handle kinds. */
    static constexpr juce::uint32 timeHandleColour = 0xff3c9a54, sustainHandleColour = 0xff0060d4,
                                  curveHandleColour = 0xffe0ce09;

    /** A graphic over model's envelope (null: unbound until setModel). */
    explicit EnvelopeGraphicComponent (AdsrParameterModel* model);
    ~EnvelopeGraphicComponent() override;

    /** Rebinds to another envelope model. */
    void setModel (AdsrParameterModel* model);
    /** Rebinds to seven connections in Handle order (null entries allowed) with the amp flag. */
    void setConnections (const std::array<ParameterConnection*, numHandles>& connections, bool isAmpEnvelope);

    /** Draws the zero line of a bipolar envelope. */
    virtual void drawZeroLine (juce::Graphics& g);
    /** Strokes the envelope path. */
    virtual void drawEnvelope (juce::Graphics& g, const juce::Path& path);
    /** Marks the handle under the mouse or being dragged. */
    virtual void drawActiveHandle (juce::Graphics& g, const Geometry& geometry);
    /** The area the envelope is drawn in. */
    virtual juce::Rectangle<int> getGraphArea();

    /** The display value of a connection, in Handle order. */
    float getValue (Handle handle) const;

    void paint (juce::Graphics& g) override;
    /** Corners and curves follow the mouse sideways, the sustain line vertically. */
    void mouseDrag (const juce::MouseEvent& e) override;
    ParameterConnection* getConnectionAt (const juce::MouseEvent& e) override;

    /** The connection of a handle, or null. */
    ParameterConnection* getConnection (Handle handle) const { return connections[(size_t)handle]; }
    /** Whether the level axis is unipolar (the amp envelope). */
    bool isAmpEnvelope() const noexcept { return ampEnvelope; }

    /** The envelope drawn in area from values. */
    static Geometry buildEnvelope (juce::Rectangle<int> area, const Values& values, bool isAmpEnvelope);
    /** The handle at point, first match in the order attack, decay, release, sustain, then the curves. */
    static Handle findHandle (const Geometry& geometry, juce::Point<float> point);
    /** Where the marker of a handle sits. */
    static juce::Point<float> getHandlePosition (const Geometry& geometry, Handle handle);

private:
    void detachConnections();
    Values getValues() const;
    Handle handleOf (ParameterConnection* connection) const;

    std::array<ParameterConnection*, numHandles> connections {};
    bool ampEnvelope = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EnvelopeGraphicComponent)
};
} // namespace Corvane::Common
