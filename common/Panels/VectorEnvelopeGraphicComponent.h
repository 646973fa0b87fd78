#pragma once

#include "common/Parameter/ParameterConnection.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace Corvane::Common
{
class VectorEnvelopeParameterModel;

/** The vector envelope's five points (four positions and the release) in the A–D plane, joined
    in order, each dragged to move its X and Y together. */
class VectorEnvelopeGraphicComponent : public juce::Component, public ParameterConnection::Listener
{
public:
    /** The number of points: "Position 0" to "Position 3", then "Release". */
    static constexpr int numPoints = 5;
    /** The colours of the points, by index. */
    static constexpr std::array<juce::uint32, numPoints> pointColours { 0xff0060d4, 0xff3c9a54, 0xffe0ce09, 0xffd48600,
                                                                        0xff8f1300 };

    /** A graphic over model's positions. */
    explicit VectorEnvelopeGraphicComponent (VectorEnvelopeParameterModel& model);
    ~VectorEnvelopeGraphicComponent() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    /** Moves the active point with the mouse: right raises X, up raises Y. */
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    /** The square the plane is drawn in. */
    virtual juce::Rectangle<float> getPlotBounds();
    /** Fills everything with colour 32. */
    virtual void paintBackground (juce::Graphics& g);
    /** The dotted axes and diamond. */
    virtual void drawGrid (juce::Graphics& g);
    /** The letters' font and colour. */
    virtual void prepareTextStyle (juce::Graphics& g);

    void connectionValueChanged (ParameterConnection&) override { repaint(); }
    void connectionTargetChanged (ParameterConnection&) override { repaint(); }

    /** The point under the mouse or being dragged, or -1. */
    int getActivePoint() const noexcept { return activePoint; }
    /** The X or Y connection of a point. */
    ParameterConnection* getConnection (int point, bool y) const { return connections[(size_t)point][y ? 1 : 0]; }
    /** Where a point is drawn. */
    juce::Point<float> getPointPosition (int point);

    /** Where a position of x and y (each -127..127) is drawn in plot. */
    static juce::Point<float> positionOf (juce::Rectangle<float> plot, int x, int y);
    /** The first point whose box holds p (the active point's box is larger), or -1. */
    static int hitTest (const std::array<juce::Point<float>, numPoints>& positions, int active, juce::Point<float> p);

private:
    std::array<juce::Point<float>, numPoints> getPointPositions();
    int pointAt (juce::Point<float> p);

    int activePoint = -1;
    std::array<std::array<ParameterConnection*, 2>, numPoints> connections {};
    float startX = 0.0f, startY = 0.0f;
    bool dragging = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VectorEnvelopeGraphicComponent)
};
} // namespace Corvane::Common
