/*
 * Shows a Mode edit and, beneath it, the editor that fits the Mode's index: 0 for the multisample,
 * 1 for the wave sequence. The panel listens to the Mode connection, and a change runs resized(),
 * which does both the layout and the switching. The multisample editor exists from the start,
 * while the wave sequence editor is made on first use and then kept, hidden or shown as the Mode
 * changes.
 */
#include "product/Panels/OscillatorComponent.h"

#include "product/Panels/WaveSequenceComponent.h"

namespace Corvane::Sonavex
{
namespace
{
using Edit = Common::WidgetWithLabel<Common::ValueEdit>;

Common::DatabaseSelectableObject& multisampleOf (Common::ParameterModelSection& oscillator)
{
    // The section must hold a "Multisample" connection: the selector takes a reference, so null
    // cannot be passed on as it can for the pointer-based edits.
    auto* connection = oscillator.getConnection ("Multisample");
    jassert (connection != nullptr);
    return *connection;
}
} // namespace

OscillatorComponent::MultiSampleComponent::MultiSampleComponent (Common::DatabasePopupOwner& popupOwner, Common::ModulationManagerComponent* manager,
                                                                 Common::ParameterModelSection& oscillator)
    : selector (manager, popupOwner, multisampleOf (oscillator), juce::Font (11.0f, juce::Font::plain), false, {}),
      channelSelect (manager, oscillator.getConnection ("Channel Select"), Edit::left, "Channel Select", 80),
      startOffset (manager, oscillator.getConnection ("Start Offset"), Edit::left, "Start Offset", 80),
      caption ("Multisample", juce::Font (11.0f, juce::Font::plain), juce::Justification::centredRight)
{
    addAndMakeVisible (selector);
    addAndMakeVisible (channelSelect);
    addAndMakeVisible (startOffset);
    addAndMakeVisible (caption);
}

OscillatorComponent::MultiSampleComponent::~MultiSampleComponent() = default;

void OscillatorComponent::MultiSampleComponent::resized()
{
    const int a = juce::jmax (getWidth() - 10, 0);
    const int b = juce::jmax (getHeight() - 10, 0);
    const int r1 = juce::jmin (b, 18);
    const int c = juce::jmin (a, 80);
    caption.setBounds (5, 5, c, r1);
    selector.setBounds (c + 5, 5, juce::jmin (a - c, 200), r1);
    // Rows are 18 high with gaps of 5, cut to the height left: with b = 80 they start at 5, 28 and
    // 51, while b = 40 leaves the last row no height.
    const int g = juce::jmin (b - r1, 5);
    const int r2 = juce::jmin (b - r1 - g, 18);
    channelSelect.setBounds (5, 5 + r1 + g, juce::jmin (a, 165), r2);
    const int g2 = juce::jmin (b - r1 - g - r2, 5);
    startOffset.setBounds (5, 5 + r1 + g + r2 + g2, juce::jmin (a, 135), juce::jmin (b - r1 - g - r2 - g2, 18));
}

//==============================================================================
OscillatorComponent::OscillatorComponent (Common::DatabasePopupOwner& owner, juce::DragAndDropContainer* container,
                                          Common::ModulationManagerComponent* modulationManager,
                                          SonavexParameterModel::Patch::Oscillator& oscillatorModel, int layer)
    : ComponentBase (modulationManager, "Oscillator"),
      popupOwner (owner),
      dragContainer (container),
      manager (modulationManager),
      oscillator (oscillatorModel),
      layerIndex (layer)
{
    // The Mode edit and the multisample editor must exist before the listener is added at the end,
    // because its callbacks run resized(), which uses both. The multisample editor starts hidden
    // until resized() has read the Mode.
    mode = std::make_unique<Edit> (manager, oscillator.getConnection ("Type"), Edit::left, "Mode");
    addAndMakeVisible (*mode);
    multiSample = std::make_unique<MultiSampleComponent> (popupOwner, manager, oscillator);
    addChildComponent (*multiSample);
    // The wave sequence editor waits for a Mode that shows it: it is well over half of a layer
    // page, and most layers play a multisample.

    if ((modeConnection = mode->getConnection()) != nullptr)
        modeConnection->addListener (this);
}

OscillatorComponent::~OscillatorComponent()
{
    // Unregisters from the connection stored at construction, so that a later Mode change cannot
    // call a destroyed panel.
    if (modeConnection != nullptr)
        modeConnection->removeListener (this);
}

void OscillatorComponent::resized()
{
    ComponentBase::resized();

    const int a = juce::jmax (getWidth() - 10, 0);
    const int b = juce::jmax (getHeight() - 10, 0);
    const int t = juce::jmin (a, getTitleEnd());
    const int r = juce::jmin (b, 18);
    mode->setBounds (t + 5, 5, juce::jmin (a - t, 143), r);

    // Without a Mode connection the index counts as 0, which shows the multisample. An index other
    // than 0 or 1 hides both editors.
    const int m = modeConnection != nullptr ? modeConnection->getIndex() : 0;
    multiSample->setVisible (m == 0);
    multiSample->setBounds (5, r + 5, a, b - r);

    // Made before the check below so that a new editor is shown in this same pass, and after the
    // multisample editor is placed, whose bounds it copies.
    if (m == 1)
        getWaveSequenceEditor();

    if (waveSequence != nullptr)
    {
        waveSequence->setVisible (m == 1);
        waveSequence->setBounds (5, r + 5, a, b - r);
    }
}

WaveSequenceComponent& OscillatorComponent::getWaveSequenceEditor()
{
    // Made at most once, so the returned reference holds as long as the panel. It starts hidden,
    // so asking for it in another Mode does not bring it on screen.
    if (waveSequence == nullptr)
    {
        waveSequence = std::make_unique<WaveSequenceComponent> (popupOwner, dragContainer, manager, oscillator.getWaveSequenceModel(), layerIndex);
        addChildComponent (*waveSequence);
        // Both editors share one area.
        waveSequence->setBounds (multiSample->getBounds());
    }

    return *waveSequence;
}
} // namespace Corvane::Sonavex
