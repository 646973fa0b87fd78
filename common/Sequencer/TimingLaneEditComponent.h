#pragma once

#include "common/Sequencer/LaneEditComponent.h"

namespace Corvane::Common
{
/** The timing lane's panel: mode, speed by time or tempo, swing, swing resolution, crossfade type. */
class SequencerComponent::TimingLaneEditComponent : public SequencerComponent::LaneEditComponent,
                                                    public ParameterConnection::Listener
{
public:
    TimingLaneEditComponent (DatabasePopupOwner& popupOwner, ModulationManagerComponent* manager,
                             LaneParameterModel& model);
    ~TimingLaneEditComponent() override;

    void resized() override;
    void getModulatableConnections (juce::Array<ParameterConnection*>& connections) override;
    void connectionValueChanged (ParameterConnection&) override { resized(); }
    void connectionTargetChanged (ParameterConnection&) override { resized(); }

    /** The mode button ("Time Mode" / "Tempo Mode"). */
    SimpleParameterTextButton& getModeButton() const noexcept { return *modeButton; }
    /** Speed by time. */
    KnobWithLabel& getSpeedTime() const noexcept { return *speedTime; }
    /** Speed by tempo. */
    KnobWithLabel& getSpeedTempo() const noexcept { return *speedTempo; }
    /** Swing. */
    KnobWithLabel& getSwing() const noexcept { return *swing; }
    /** Swing resolution. */
    WidgetWithLabel<NoteResolutionSlider>& getSwingResolution() const noexcept { return *swingResolution; }
    /** Crossfade type. */
    WidgetWithLabel<PopupMenuLabel>& getCrossfadeType() const noexcept { return *crossfadeType; }

private:
    std::unique_ptr<SimpleParameterTextButton> modeButton;
    std::unique_ptr<KnobWithLabel> speedTime;
    std::unique_ptr<KnobWithLabel> speedTempo;
    std::unique_ptr<KnobWithLabel> swing;
    std::unique_ptr<WidgetWithLabel<NoteResolutionSlider>> swingResolution;
    std::unique_ptr<WidgetWithLabel<PopupMenuLabel>> crossfadeType;
    ParameterConnection* modeConnection = nullptr;
};
} // namespace Corvane::Common
