#pragma once

#include "common/Parameter/ParameterConnection.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

namespace Corvane::Common
{
class ApplicationContext;

/** The response of the four-band master EQ, computed from the filter coefficients the instrument
    reports, with one handle per band that drags its frequency (sideways) and gain (up and down). */
class EqGraphicComponent : public juce::Component, public ParameterConnection::Listener, public juce::AsyncUpdater
{
public:
    /** One band's biquad: b0, b1, b2, a1, a2 with a0 = 1, H(z) = (b0 + b1/z + b2/z²) / (1 + a1/z + a2/z²). */
    using Biquad = std::array<float, 5>;
    /** The four bands, low, mid 1, mid 2, high. */
    using Coefficients = std::array<Biquad, 4>;

    /** Where the connections go in the list the graphic is built with. */
    enum ConnectionIndex
    {
        lowType,
        lowFrequency,
        lowQ,
        lowGain,
        mid1Frequency,
        mid1Q,
        mid1Gain,
        mid2Frequency,
        mid2Q,
        mid2Gain,
        highType,
        highFrequency,
        highQ,
        highGain,
        numBandConnections
    };

    /** The area that draws the grid and the curve over the whole graphic. */
    class EqGraphArea : public juce::Component
    {
    public:
        /** An area drawing owner's curve. */
        explicit EqGraphArea (EqGraphicComponent& owner) : graphic (owner) {}

        void paint (juce::Graphics& g) override;
        /** The frequency lines, then the lines every 6 dB. */
        virtual void drawGrid (juce::Graphics& g);
        /** A vertical line at the first point reaching each frequency. */
        virtual void drawFrequencyLines (juce::Graphics& g, const std::vector<double>& lineFrequencies);
        /** The response through every point. */
        virtual void drawCurve (juce::Graphics& g);

    private:
        EqGraphicComponent& graphic;
        float thickness = 2.0f;
    };

    /** The handle of one band: dragged, it writes the band's frequency and gain. */
    class DraggableFrequencyGainControl : public juce::Component, public ParameterConnection::Listener
    {
    public:
        /** A handle of owner for a band's frequency and gain connections (either may be null). */
        DraggableFrequencyGainControl (EqGraphicComponent& owner, ParameterConnection* frequency, ParameterConnection* gain);
        ~DraggableFrequencyGainControl() override;

        /** Forgets both connections. */
        void detach();

        void mouseMove (const juce::MouseEvent&) override { repaint(); }
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent& event) override;
        void mouseDrag (const juce::MouseEvent& event) override;
        void mouseUp (const juce::MouseEvent& event) override;
        void enablementChanged() override { repaint(); }
        void paint (juce::Graphics& g) override;

    private:
        bool isUsable();

        bool dragging = false;
        bool mouseOver = false;
        EqGraphicComponent& graphic;
        ParameterConnection* frequencyConnection = nullptr;
        ParameterConnection* gainConnection = nullptr;
        float gainAtStart = 0.0f;
    };

    /** A graphic over the fourteen band connections (in ConnectionIndex order, any may be null) and
        the context through which it asks the instrument for the coefficients. */
    EqGraphicComponent (const std::array<ParameterConnection*, numBandConnections>& connections, ApplicationContext* context);
    ~EqGraphicComponent() override;

    void paint (juce::Graphics& g) override;
    /** One curve point every 2 pixels; the curve follows one update later. */
    void resized() override;

    /** Stops listening and forgets every connection and the context; the handles let go too. */
    virtual void clearConnections();
    /** Pixels per decibel: the graph spans ±24 dB. */
    virtual float getPixelsPerDecibel() const;
    /** The coefficients the instrument reports, the feedback signs turned; zero when it cannot be asked. */
    virtual Coefficients fetchCoefficients();
    /** The area of the curve. */
    virtual juce::Rectangle<float> getGraphBounds() const;
    /** Fills the graphic with the background colour. */
    virtual void paintBackground (juce::Graphics& g);

    /** The summed response of coefficients at every curve point, in dB; all-zero sets add nothing. */
    void computeResponse (const Coefficients& coefficients);
    /** Places each handle on the curve at its band's frequency. */
    void placeHandles();

    void connectionValueChanged (ParameterConnection&) override { triggerAsyncUpdate(); }
    void connectionModulatedPositionChanged (ParameterConnection&) override { triggerAsyncUpdate(); }
    void connectionTargetChanged (ParameterConnection&) override { triggerAsyncUpdate(); }
    /** Fetches the coefficients, recomputes the curve and moves the handles. */
    void handleAsyncUpdate() override;

    /** The frequency of every curve point, Hz. */
    const std::vector<double>& getFrequencies() const noexcept { return frequencies; }
    /** The response at every curve point, dB. */
    const std::vector<float>& getResponse() const noexcept { return response; }
    /** A band's handle (0 low … 3 high). */
    DraggableFrequencyGainControl& getHandle (int band) const { return *handles[(size_t) band]; }
    /** The curve point under a band's handle. */
    int getPointIndex (int band) const { return (int) pointIndices[(size_t) band]; }

    /** Grid colour. */
    static constexpr int gridColourId = 33;
    /** Background colour. */
    static constexpr int backgroundColourId = 32;
    /** Curve colour. */
    static constexpr int curveColourId = 34;

protected:
    /** A new graph area, shown below the handles. */
    virtual void createGraphArea();
    /** Four new handles over the bands' frequency and gain connections. */
    virtual void createHandles();
    /** Stops listening to the band connections. */
    virtual void removeConnectionListeners();

private:
    void setConnections (const std::array<ParameterConnection*, numBandConnections>& newConnections, ApplicationContext* newContext);

    std::vector<double> frequencies;
    std::vector<float> response;
    std::array<std::unique_ptr<DraggableFrequencyGainControl>, 4> handles;
    std::unique_ptr<EqGraphArea> graphArea;
    int handleSize = 10;
    std::array<ParameterConnection*, numBandConnections> connections {};
    ApplicationContext* context = nullptr;
    std::array<float, 4> pointIndices {};
    std::array<int, 4> bandFrequencies {};
    Coefficients coefficients {};
    std::vector<double> magnitudes;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EqGraphicComponent)
};
} // namespace Corvane::Common
