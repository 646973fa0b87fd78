#pragma once

#include "common/Panels/ComponentWithModulationsBase.h"

#include <memory>

namespace Corvane::Common
{
class DatabasePopupOwner;
class KnobWithLabel;
class PerformanceParameterModel;

/** The performance's setup in the "Keyboard & Setup" tab.
    Stand-in: only the heading and the "Vol" and "Tempo" knobs; octave, transpose, hold and the
    scale controls come with the performance setup panel. */
class PerformanceSetupComponent : public ComponentWithModulationsBase
{
public:
    /** The setup of performance's controls. */
    PerformanceSetupComponent (DatabasePopupOwner* popupOwner, ModulationManagerComponent* manager, PerformanceParameterModel& performance);
    ~PerformanceSetupComponent() override;

    /** Heading row, then the knobs side by side. */
    void resized() override;
    /** The knobs' connections. */
    void getModulatableConnections (juce::Array<ParameterConnection*>& connections) override;

    /** The "Vol" knob. */
    KnobWithLabel& getVolumeKnob() const noexcept { return *volume; }
    /** The "Tempo" knob. */
    KnobWithLabel& getTempoKnob() const noexcept { return *tempo; }

private:
    juce::Label heading { "Performance Setup", "Performance Setup" };
    std::unique_ptr<KnobWithLabel> volume;
    std::unique_ptr<KnobWithLabel> tempo;
};
} // namespace Corvane::Common
