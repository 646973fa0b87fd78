#pragma once

#include "common/Sequencer/StepEditComponent.h"
#include "product/Panels/WaveSequenceComponent.h"

namespace Corvane::Sonavex
{
/** The sample step's panel: the multisample selector, channel, start offset, fixed pitch and the
    Trim, Octave, Transpose, Tune and probability knobs. */
class WaveSequenceComponent::SampleStepEditComponent : public Common::SequencerComponent::StepEditComponentWithProbability
{
public:
    /** The panel over the sample lane and its step section; popupOwner serves the selector. */
    SampleStepEditComponent (Common::DatabasePopupOwner& popupOwner, Common::ModulationManagerComponent* manager, LaneParameterModel& sampleLane,
                             StepParameterModel& sampleStep);
    ~SampleStepEditComponent() override;

    void resized() override;
    /** Trim, Octave, then probability. */
    void getModulatableConnections (juce::Array<Common::ParameterConnection*>& connections) override;

    /** The "Multisample" caption. */
    Common::CachedGlyphLabel& getMultisampleCaption() const noexcept { return *multisampleCaption; }
    /** The multisample selector. */
    Common::DatabaseSaveLoadIncDecComponent& getMultisampleSelector() const noexcept { return *multisampleSelector; }
    /** "Chan". */
    Common::WidgetWithLabel<Common::ValueEdit>& getChannel() const noexcept { return *channel; }
    /** "Start Offset". */
    Common::WidgetWithLabel<Common::ValueEdit>& getStartOffset() const noexcept { return *startOffset; }
    /** A knob: 0 Trim, 1 Octave, 2 Transp, 3 Tune. */
    Common::KnobWithLabel& getKnob (int index) const noexcept { return *knobs[(size_t) index]; }
    /** "Fixed Pitch". */
    Common::WidgetWithLabel<Common::ValueEdit>& getFixedPitch() const noexcept { return *fixedPitch; }

private:
    std::unique_ptr<Common::CachedGlyphLabel> multisampleCaption;
    std::unique_ptr<Common::DatabaseSaveLoadIncDecComponent> multisampleSelector;
    std::unique_ptr<Common::WidgetWithLabel<Common::ValueEdit>> channel;
    std::unique_ptr<Common::WidgetWithLabel<Common::ValueEdit>> startOffset;
    std::array<std::unique_ptr<Common::KnobWithLabel>, 4> knobs;
    std::unique_ptr<Common::WidgetWithLabel<Common::ValueEdit>> fixedPitch;
};
} // namespace Corvane::Sonavex
