#pragma once

#include "common/Widgets/ModulationSourceLabel.h"
#include "common/Panels/ComponentWithModulationsBase.h"
#include "common/Widgets/CopyableComponentBase.h"
#include "common/Panels/VectorEnvelopeGraphicComponent.h"
#include "common/Widgets/KnobWithLabel.h"

#include <array>

namespace Corvane::Common
{
class VectorEnvelopeParameterModel;
}

namespace Corvane::Sonavex
{
/** The "Vector (Performance)" panel: the vector plane, loop, repeats, speed, tempo sync and volume,
    and a row per point with its X and Y, the four corners' shares and the duration to the next. */
class VectorEnvelopeComponent
    : public Common::CopyableComponentBase<Common::ComponentWithModulationsBase>,
      public Common::ParameterConnection::Listener
{
public:
    /** The shares of the corners A, B, C and D at one point; dragging a share up moves the point
        toward that corner, never outside the circle of radius 127. */
    class VectorEnvelopeVolumeValueEdit : public juce::Component, public Common::ParameterConnection::Listener
    {
    public:
        /** The shares of the point whose X and Y these are. */
        VectorEnvelopeVolumeValueEdit (Common::ParameterConnection* x, Common::ParameterConnection* y);
        ~VectorEnvelopeVolumeValueEdit() override;

        void mouseDown (const juce::MouseEvent& e) override;
        void mouseDrag (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;
        void resized() override;
        void connectionValueChanged (Common::ParameterConnection&) override { refresh(); }
        void connectionTargetChanged (Common::ParameterConnection&) override { refresh(); }

        /** The share label of a corner, 0 (A) to 3 (D). */
        juce::Label& getShareLabel (int corner) noexcept { return labels[(size_t)corner]; }

        /** A, B, C and D in percent for a point at x, y (each -127..127). */
        static std::array<int, 4> sharesOf (int x, int y);
        /** The value a share drag writes: start moved by dy pixels (down positive) in direction, kept
            inside the circle for the other axis's value. */
        static float dragValue (float start, int dy, float direction, int other);

    private:
        void refresh();

        std::array<juce::Label, 4> labels;
        Common::ParameterConnection* xConnection;
        Common::ParameterConnection* yConnection;
        Common::ParameterConnection* dragged = nullptr;
        float startValue = 0.0f;
        float direction = 1.0f;
    };

    /** The panel of layer's view of the performance's vector envelope. */
    VectorEnvelopeComponent (juce::DragAndDropContainer* dragContainer, Common::ModulationManagerComponent* manager,
                             Common::VectorEnvelopeParameterModel& model, int layer);
    ~VectorEnvelopeComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    /** Repeats, Speed (Time) and Speed (Tempo). */
    void getModulatableConnections (juce::Array<Common::ParameterConnection*>& connections) override;
    void connectionValueChanged (Common::ParameterConnection&) override { updateTempoSync(); }
    void connectionTargetChanged (Common::ParameterConnection&) override { updateTempoSync(); }

    /** Time edits and Speed (Time) without tempo sync, note sliders, "x" edits and Speed (Tempo) with it. */
    void updateTempoSync();

    /** The modulation source id of the title for a layer. */
    static int getSourceId (int layer);

    /** Parts, for the page and its tests. */
    juce::Label& getTitle() noexcept { return title; }
    Common::VectorEnvelopeGraphicComponent& getGraphic() noexcept { return graphic; }
    Common::KnobWithLabel& getSpeedTimeKnob() noexcept { return speedTime; }
    Common::KnobWithLabel& getSpeedTempoKnob() noexcept { return speedTempo; }
    Common::KnobWithLabel& getRepeatsKnob() noexcept { return repeats; }
    Common::WidgetWithLabel<Common::PopupMenuLabel>& getLoopSelector() noexcept { return loop; }
    Common::SimpleParameterTextButton& getTempoSyncButton() noexcept { return tempoSync; }
    Common::SimpleParameterTextButton& getVectorVolumeButton() noexcept { return vectorVolume; }
    Common::SimpleParameterTextButton& getVolumeModeButton() noexcept { return volumeMode; }
    VectorEnvelopeVolumeValueEdit& getShares (int row) noexcept { return *rows[(size_t)row].shares; }
    Common::ValueEdit& getTimeEdit (int row) noexcept { return *rows[(size_t)row].time; }
    Common::NoteSlider& getNoteSlider (int row) noexcept { return *rows[(size_t)row].note; }
    Common::WidgetWithLabel<Common::ValueEdit>& getMultiplierEdit (int row) noexcept
    {
        return *rows[(size_t)row].multiplier;
    }
    Common::ValueEdit& getXEdit (int row) noexcept { return *rows[(size_t)row].x; }

private:
    struct Row
    {
        std::unique_ptr<VectorEnvelopeVolumeValueEdit> shares;
        std::unique_ptr<Common::ValueEdit> x, y, time;
        std::unique_ptr<Common::NoteSlider> note;
        std::unique_ptr<Common::WidgetWithLabel<Common::ValueEdit>> multiplier;
        juce::Label position, duration;
        juce::Component swatch;
    };

    Common::VectorEnvelopeParameterModel& model;
    Common::ModulationSourceLabel title; // dragged onto a control, adds a modulation from this layer's vector envelope
    Common::SimpleParameterTextButton tempoSync, vectorVolume, volumeMode;
    Common::WidgetWithLabel<Common::PopupMenuLabel> loop;
    Common::KnobWithLabel repeats, speedTime, speedTempo;
    Common::VectorEnvelopeGraphicComponent graphic;
    std::array<Row, 5> rows;
    juce::Label volModeLabel { {}, "Vol Mode" }, positionXLabel { {}, "Position X" }, yLabel { {}, "Y" },
        timeLabel { {}, "Time" };
    std::array<juce::Label, 4> cornerLabels;
    Common::ParameterConnection* tempoSyncConnection = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VectorEnvelopeComponent)
};
} // namespace Corvane::Sonavex
