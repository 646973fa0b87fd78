/*
 * Binds a program's level, pan and amp parameters to widgets and lays them out in two columns
 * around a divider. The section lookups pass null along, so a missing patch or section leads to
 * widgets made without a connection. Layout takes each size as the lesser of a wanted size and the
 * space left, so in a small panel the last parts shrink to nothing and no size turns negative.
 */
#include "product/Panels/MixerComponent.h"

#include "common/Parameter/ProgramParameterModel.h"

namespace Corvane::Sonavex
{
namespace
{
using Common::ParameterConnection;
using Common::ParameterModelSection;
using Slider = Common::WidgetWithLabel<Common::ValueSlider>;

ParameterConnection* find (ParameterModelSection* section, const juce::String& name)
{
    return section != nullptr ? section->getConnection (name) : nullptr;
}

ParameterModelSection* patchSection (Common::ProgramParameterModel& program, const juce::String& name)
{
    auto* patch = program.getPatchModel();
    return patch != nullptr ? patch->getSubsection (name) : nullptr;
}

std::unique_ptr<Slider> makeSlider (Common::ModulationManagerComponent* manager, ParameterConnection* connection, const char* caption)
{
    return std::make_unique<Slider> (manager, connection, Slider::left, caption, 28, 34);
}
} // namespace

MixerComponent::AmpComponent::AmpComponent (Common::ModulationManagerComponent* manager, ParameterModelSection* ampSection)
    : CopyableComponentBase<Common::ComponentWithModulationsBase> (ampSection, manager),
      level (manager, find (ampSection, "Level"), "Amp")
{
    // Passing true also brings in the mouse events of the nested knob and sliders, so a click on
    // one of them reaches this part.
    addMouseListener (this, true);
    addAndMakeVisible (level);
    sliders[0] = makeSlider (manager, find (ampSection, "LFO"), "LFO");
    sliders[1] = makeSlider (manager, find (ampSection, "Velocity"), "Vel");
    sliders[2] = makeSlider (manager, find (ampSection, "Key Track"), "KT");

    for (auto& slider : sliders)
        addAndMakeVisible (*slider);
}

MixerComponent::AmpComponent::~AmpComponent()
{
    removeMouseListener (this);
}

void MixerComponent::AmpComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    const int k = juce::jmin (h, 69);
    level.setBounds (0, 0, w, k);
    int y = k + juce::jmin (h - k, 4);

    // With h = 100 the knob takes 69 and the gap 4, so the sliders start at 73 and get heights of
    // 18, 9 and 0.
    for (auto& slider : sliders)
    {
        const int s = juce::jmax (0, juce::jmin (h - y, 18));
        slider->setBounds (0, y, w, s);
        y += s;
    }
}

void MixerComponent::AmpComponent::getModulatableConnections (juce::Array<ParameterConnection*>& connections)
{
    // Index 1 is Velocity by the order set in the constructor; reordering the sliders there
    // changes what is offered here.
    connections.add (level.getConnection());
    connections.add (sliders[1]->getConnection());
}

//==============================================================================
MixerComponent::MixerComponent (Common::ModulationManagerComponent* manager, Common::ProgramParameterModel& program)
    : ComponentBase (manager, "Mixer")
{
    auto* output = patchSection (program, "Output");
    programLevel = std::make_unique<Common::KnobWithLabel> (manager, program.getConnection ("Volume"), "Program Level");
    addAndMakeVisible (*programLevel);
    pan = makeSlider (manager, find (output, "Pan"), "Pan");
    addAndMakeVisible (*pan);
    randomPan = std::make_unique<Common::SimpleParameterTextButton> (manager, find (output, "Random Pan"), juce::Colour (0xff626262),
                                                                     juce::Colour (0xff2a7adb), juce::String(), juce::String());
    addAndMakeVisible (*randomPan);
    amp = std::make_unique<AmpComponent> (manager, patchSection (program, "Amp"));
    addAndMakeVisible (*amp);
    divider = std::make_unique<Common::DividerComponent>();
    addAndMakeVisible (*divider);
}

MixerComponent::~MixerComponent()
{
    // Resetting in the body destroys the children while this object is still a complete
    // MixerComponent, in the order the member declarations would also give.
    amp.reset();
    randomPan.reset();
    pan.reset();
    programLevel.reset();
    divider.reset();
}

void MixerComponent::resized()
{
    ComponentBase::resized();

    const int a = juce::jmax (getWidth() - 10, 0);
    const int b = juce::jmax (getHeight() - 10, 0);
    const int t = juce::jmin (b, 23);
    const int y = t + 5;
    const int r = b - t;

    // The 4 is half of the 8 between the columns (3 + 2 + 3): a = 200 gives 96 left, 8 between and
    // 96 right. Below a = 8 the result is negative, and the next line raises it to 0.
    const int d = juce::jmin (a / 2 - 4, a);
    const int ampWidth = juce::jmax (0, d);
    amp->setBounds (5, y, ampWidth, r);

    const int g1 = juce::jmin (a - ampWidth, 3);
    const int v = juce::jmin (a - ampWidth - g1, 2);
    divider->setBounds (5 + ampWidth + g1, y, v, r);
    const int g2 = juce::jmin (a - ampWidth - g1 - v, 3);
    const int x3 = 5 + ampWidth + g1 + v + g2;
    const int w3 = a - ampWidth - g1 - v - g2;

    // Knob height 69 and gap 4 repeat those of AmpComponent::resized, which keeps Pan in line with
    // the LFO slider; change them together.
    const int k = juce::jmin (r, 69);
    programLevel->setBounds (x3, y, w3, k);
    const int g3 = juce::jmin (r - k, 4);
    const int p = juce::jmin (r - k - g3, 18);
    pan->setBounds (x3, y + k + g3, w3, p);
    const int g4 = juce::jmin (r - k - g3 - p, 2);
    // The button is inset by 30 on both sides, so w3 = 96 leaves it 36 wide.
    randomPan->setBounds (x3 + 30, y + k + g3 + p + g4, juce::jmax (w3 - 60, 0), juce::jmax (juce::jmin (r - k - g3 - p - g4, 18), 0));
}

void MixerComponent::getModulatableConnections (juce::Array<ParameterConnection*>& connections)
{
    connections.add (pan->getConnection());
}
} // namespace Corvane::Sonavex
