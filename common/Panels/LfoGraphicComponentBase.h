#pragma once

#include "common/Panels/DragParameterComponentBase.h"

namespace Corvane::Common
{
/** What the LFO drawing needs apart from a model: its area, the 19 waveforms as the instrument
    shapes them, and the drag of the start phase (sideways) and the offset (up and down). */
class LfoGraphicComponentBase : public DragParameterComponentBase
{
public:
    /** The number of waveforms; ids 13 to 18 are random. */
    static constexpr int numWaveforms = 19, firstRandomWaveform = 13;
    /** Look-and-feel colours of the offset line and the waveform: plain, and while grabbed. */
    static constexpr int lineColourId = 33, waveformColourId = 34, activeColourId = 35;

    /** Draws the offset line. */
    virtual void drawOffsetLine (juce::Graphics& g) = 0;
    /** Draws the waveform. */
    virtual void drawWaveform (juce::Graphics& g) = 0;
    /** The area the waveform is drawn in. */
    virtual juce::Rectangle<int> getGraphArea();
    /** The value of a waveform at phase 0..1. */
    virtual float getWaveformValue (int waveform, float phase) { return waveformValue (waveform, phase); }
    /** How far a drag has moved the grabbed connection, in normalised units. */
    virtual float getDragDelta (const juce::MouseEvent& e) = 0;
    /** The waveform id. */
    virtual int getWaveform() = 0;
    /** Display values of the shape, the offset, the start phase and the random phase switch. */
    virtual float getShapeValue() = 0;
    virtual float getOffsetValue() = 0;
    virtual float getStartPhaseValue() = 0;
    virtual float getRandomPhaseValue() = 0;
    /** Whether the shape bends both halves alike. */
    virtual bool isSymmetricShape() = 0;

    /** Background, offset line, waveform; nothing but the background when the area is empty. */
    void paint (juce::Graphics& g) override;
    /** Start value plus the drag delta, clamped. */
    void mouseDrag (const juce::MouseEvent& e) override;

    /** The value of waveform at phase, −1..1 (the guitar shape 0..1); 0 for an unknown id. */
    static float waveformValue (int waveform, float phase);
    /** v bent by a shape display value (the middle leaves it unchanged). */
    static float shaped (float v, float shapeValue, bool symmetric);
    /** The phase the drawing starts at: from phase 0 when the start phase is random. */
    static float startPhase (float startPhaseValue, float randomPhaseValue);
    /** One cycle of the waveform across area, eight points per pixel, positive values upwards. */
    static juce::Path buildWaveformPath (juce::Rectangle<int> area, int waveform, float shapeValue, bool symmetric,
                                         float phase);
    /** The y of the offset line in a component of that height. */
    static int getOffsetLineY (int componentHeight, float offsetValue);
    /** Whether a waveform id is one of the random ones. */
    static bool isRandomWaveform (int waveform) noexcept
    {
        return waveform >= firstRandomWaveform && waveform < numWaveforms;
    }
};
} // namespace Corvane::Common
