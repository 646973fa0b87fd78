#pragma once

#include "common/Panels/LfoGraphicComponentBase.h"

#include <array>

namespace Corvane::Common
{
class LfoParameterModel;

/** The LFO drawing bound to an LFO section: one cycle of its shaped waveform from the start phase,
    and the offset line. */
class LfoGraphicComponent : public LfoGraphicComponentBase
{
public:
    /** A graphic over model (null: unbound until setModel). */
    explicit LfoGraphicComponent (LfoParameterModel* model);
    ~LfoGraphicComponent() override;

    /** Rebinds to another LFO section. */
    void setModel (LfoParameterModel* model);

    void drawOffsetLine (juce::Graphics& g) override;
    void drawWaveform (juce::Graphics& g) override;
    /** Writes "RANDOM" over a random waveform's example shape. */
    virtual void drawRandomLabel (juce::Graphics& g);
    float getDragDelta (const juce::MouseEvent& e) override;
    int getWaveform() override;
    float getShapeValue() override;
    float getOffsetValue() override;
    float getStartPhaseValue() override;
    float getRandomPhaseValue() override;
    bool isSymmetricShape() override;
    /** The offset line; unless the start phase is random or the waveform is, the waveform itself. */
    ParameterConnection* getConnectionAt (const juce::MouseEvent& e) override;

    /** The connections the graphic uses. */
    ParameterConnection* getWaveformConnection() const noexcept { return connections[waveform]; }
    ParameterConnection* getOffsetConnection() const noexcept { return connections[offset]; }
    ParameterConnection* getStartPhaseConnection() const noexcept { return connections[startPhase]; }

    /** The waveform path as drawn now. */
    juce::Path getWaveformPath();

    /** What a point hits. */
    enum class Hit
    {
        nothing,
        offsetLine,
        waveform
    };

    /** The offset line first; the waveform only while neither its start phase nor the waveform is random. */
    static Hit hitTest (juce::Point<float> point, int width, int height, float offsetValue, bool randomPhaseOn,
                        int waveformId, const juce::Path& waveformPath);

private:
    enum Index
    {
        waveform,
        shape,
        offset,
        startPhase,
        randomPhase,
        shapeMode,
        numConnections
    };

    void detachConnections();
    float displayValue (Index index) const { return getDisplayValue (connections[index]); }

    LfoParameterModel* model = nullptr;
    std::array<ParameterConnection*, numConnections> connections {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoGraphicComponent)
};
} // namespace Corvane::Common
