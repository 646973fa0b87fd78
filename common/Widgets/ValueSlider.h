#pragma once

#include "common/Widgets/TypedParameterWidget.h"

namespace Corvane::Common
{
/** The editor's slider: a slider in normalised units bound to a parameter connection. It draws
    a linear track with a round thumb or a knob with an arc, steps the parameter with the wheel,
    wraps each drag in one change gesture and shows the instrument's modulated position. */
class ValueSlider : public TypedParameterWidget<juce::Slider>
{
public:
    /** A slider of style bound to connection; manager may be null. */
    ValueSlider (ModulationManagerComponent* manager, ParameterConnection* connection, juce::Slider::SliderStyle style);
    /** Detaches any own look-and-feel first. */
    ~ValueSlider() override;

    /** Whether the wheel steps the parameter (else it goes to the parent). */
    void setWheelStepsValue (bool steps) noexcept { wheelStepsValue = steps; }
    /** Whether a wheel gesture is open. */
    bool isWheelGestureOpen() const noexcept { return wheelGestureOpen; }

    //==============================================================================
    void connectionValueChanged (ParameterConnection&) override;
    void connectionTargetChanged (ParameterConnection&) override;
    void connectionRangeChanged (ParameterConnection&) override;

    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void startedDragging() override;
    void stoppedDragging() override;
    void valueChanged() override;

    /** Draws the knob: body, pointer, track arc, value arc and modulation marker. */
    virtual void paintRotary (juce::Graphics& g);
    /** Draws the track, the value fill, the thumb and the modulation marker. */
    virtual void paintLinear (juce::Graphics& g);
    /** Half the track thickness plus one. */
    virtual int getThumbRadius();
    /** A quarter of the thickness across the track, at most 6. */
    virtual int getTrackThickness (bool horizontal, int width, int height);

    /** The steps one wheel movement makes: d rounded half to even, at least one step. */
    static int wheelSteps (float deltaX, float deltaY, bool reversed);
    /** Whether the value fill starts at zero: signed range, no item list, not unipolar. */
    bool isBipolar();

private:
    bool isRotary() const;
    bool isHorizontal() const;
    bool isShownEnabled() const;
    juce::Point<float> pointAt (float angle, float distance) const;
    juce::Range<float> pointerSpan() const;
    void fillTrack (juce::Graphics& g, const juce::PathStrokeType& stroke);
    bool drawKnobFace (juce::Graphics& g, float scale, juce::Colour body, juce::Colour outline, juce::Colour track,
                       const juce::PathStrokeType& stroke);

    bool wheelStepsValue = true;
    float knobBodyRatio = 1.4f;
    float arcThicknessRatio = 0.18f;
    float pointerThicknessRatio = 0.13f;
    float pointerInsetRatio = 0.25f;
    int rangeLow = 0;
    int rangeHigh = 0;
    juce::Path trackPath;
    // What does not move with the value, made once per size: a page of knobs repaints every
    // knob at each change, and stroking the track was a good part of each knob's paint.
    juce::Path strokedTrack;
    float strokedTrackScale = 0.0f; // the pixel scale it was stroked for; 0 before the first paint
    juce::Path knobBodyPath;
    juce::Path knobOutlinePath;
    // The body, its outline and the track drawn once into an image of the context's pixels, again
    // when the size, one of their colours or the pixel scale changes: the pixels of the three fills
    // (within a rounding step where body and outline edges meet), at a fraction of their cost.
    juce::Image knobFace;
    juce::Rectangle<int> knobFaceArea;
    juce::Colour knobFaceColours[3]; // those of the last paint
    float knobFaceScale = 0.0f;      // that of the last paint; 0 before the first paint at this size
    bool pointerClearOfTrack = false;
    juce::Point<float> centre;
    juce::Rectangle<float> knobBody;
    float trackThickness = 1.0f;
    float knobRadius = 0.0f;
    float arcRadius = 0.0f;
};
} // namespace Corvane::Common
