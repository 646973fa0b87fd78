#pragma once

#include "common/Panels/ComponentBase.h"
#include "common/Widgets/CopyableComponentBase.h"
#include "common/Widgets/DividerComponent.h"
#include "common/Widgets/KnobWithLabel.h"

#include <array>

namespace Corvane::Common
{
/** The pitch panel of a layer: octave, transpose, tune, its LFO amount, slope, the program's random
    pitch, and portamento with its fingered mode, its rate-or-time type and its value. */
class PitchComponent : public CopyableComponentBase<ComponentBase>, public ParameterConnection::Listener
{
public:
    /** A panel over pitch whose Random knob shows randomPitch (a connection of another section, may
        be null); an empty title leaves no title row. */
    PitchComponent (ModulationManagerComponent* manager, ParameterModelSection& pitch, ParameterConnection* randomPitch,
                    const juce::String& title);
    ~PitchComponent() override;

    /** Lays the panel out and shows the portamento controls while portamento is on. */
    void resized() override;
    /** Octave, Transp, Tune and Slope. */
    void getModulatableConnections (juce::Array<ParameterConnection*>& connections) override;
    /** Not over the Random knob, whose parameter belongs to the program rather than the pitch section. */
    bool canShowMenu (const juce::MouseEvent& event) override;

    /** A new portamento type rebuilds the value's text and unit; portamento on or off re-lays out. */
    void connectionValueChanged (ParameterConnection& changed) override { follow (changed); }
    void connectionTargetChanged (ParameterConnection& changed) override { follow (changed); }

    /** Octave, Transp, Tune, LFO, Slope and Random. */
    KnobWithLabel& getKnob (int index) noexcept { return *knobs[(size_t) index]; }
    /** The Portamento toggle. */
    SimpleParameterTextButton& getPortamentoButton() noexcept { return portamento; }
    /** "Fingered". */
    SimpleParameterTextButton& getFingeredButton() noexcept { return fingered; }
    /** "Rate" / "Time". */
    SimpleParameterTextButton& getTypeButton() noexcept { return type; }
    /** The portamento value. */
    ValueEdit& getTimeEdit() noexcept { return time; }
    /** The line under the knobs. */
    DividerComponent& getDivider() noexcept { return divider; }

private:
    void follow (ParameterConnection& changed);

    std::array<std::unique_ptr<KnobWithLabel>, 6> knobs;
    SimpleParameterTextButton portamento, fingered, type;
    ValueEdit time;
    DividerComponent divider;
    ParameterConnection* portamentoConnection = nullptr;
    ParameterConnection* typeConnection = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PitchComponent)
};
} // namespace Corvane::Common
