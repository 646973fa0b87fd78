#pragma once

#include "common/Panels/ComponentWithModulationsBase.h"

#include <memory>

namespace Corvane::Common
{
class ArpeggiatorComponent;
class DatabasePopupOwner;
class FilterComponent;
class ParameterModelSection;
class PitchComponent;
class ProgramComponent;
} // namespace Corvane::Common

namespace Corvane::Sonavex
{
class MixerComponent;
class OscillatorComponent;

/** The page of one layer tab: the program, pitch, filter, arpeggiator and mixer panels across the
    top, and the oscillator with its multisample or wave sequence editor across the bottom. */
class SonavexLayerComponent : public Common::ComponentWithModulationsBase
{
public:
    /** The page of layer (index 0 to 3), a layer section of the product model. */
    SonavexLayerComponent (Common::DatabasePopupOwner& popupOwner, juce::DragAndDropContainer* dragContainer,
                           Common::ModulationManagerComponent* manager, Common::ParameterModelSection& layer, int index);
    /** Deletes the panels in reverse order of creation. */
    ~SonavexLayerComponent() override;

    /** The page background. */
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The layer's section. */
    Common::ParameterModelSection& getLayerModel() const noexcept { return layer; }
    /** The layer's index. */
    int getLayerIndex() const noexcept { return index; }

    /** The program panel. */
    Common::ProgramComponent& getProgramPanel() noexcept { return *program; }
    /** The mixer panel. */
    MixerComponent& getMixerPanel() noexcept { return *mixer; }
    /** The arpeggiator panel. */
    Common::ArpeggiatorComponent& getArpeggiatorPanel() noexcept { return *arpeggiator; }
    /** The oscillator panel. */
    OscillatorComponent& getOscillatorPanel() noexcept { return *oscillator; }
    /** The filter panel. */
    Common::FilterComponent& getFilterPanel() noexcept { return *filter; }
    /** The pitch panel. */
    Common::PitchComponent& getPitchPanel() noexcept { return *pitch; }

private:
    Common::ParameterModelSection& layer;
    int index;
    std::unique_ptr<Common::ProgramComponent> program;
    std::unique_ptr<MixerComponent> mixer;
    std::unique_ptr<Common::ArpeggiatorComponent> arpeggiator;
    std::unique_ptr<OscillatorComponent> oscillator;
    std::unique_ptr<Common::FilterComponent> filter;
    std::unique_ptr<Common::PitchComponent> pitch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SonavexLayerComponent)
};
} // namespace Corvane::Sonavex
