/*
 * Shows one set of modulation knobs, each with a polarity button, and switches it between the
 * performance's knobs and those of the selected layer. The controls are created once; a change of
 * mode or layer only points them at other parameters. Both changes go through setLayer, which
 * reads performanceMode and the layer, so the mode must be set before it is called.
 */
#include "product/Panels/SonavexModKnobsComponent.h"

#include "product/Modulation/Sonav8ModulationSources.h"
#include "product/Parameter/SonavexParameterModel.h"

namespace Corvane::Sonavex
{
namespace
{
// Indexed by knob position, so there must be at least as many captions as knobs.
const char* const captions[] = { "1/Master", "2/Timing", "3/Sample", "4/Pitch", "5/Shape", "6/Gate", "7/Step Seq", "8/Speed" };

juce::String layerButtonText (int layer)
{
    // Layer 0 gives "LYR A" and layer 3 gives "LYR D".
    return "LYR " + juce::String::charToString ((juce::juce_wchar) ('A' + layer));
}
} // namespace

SonavexModKnobsComponent::SonavexModKnobsComponent (juce::DragAndDropContainer* container, Common::ModulationManagerComponent* manager,
                                                    SonavexParameterModel& productModel, int startLayer)
    : ComponentBase (manager, "Mod Knobs"),
      performanceButton ("PERF", juce::Colour (0xff626262), Common::CommonLookAndFeel::getLightAccent(), juce::Colour (0xff000000),
                         juce::Justification (36)),
      layerButton (layerButtonText (startLayer), juce::Colour (0xff626262), Common::CommonLookAndFeel::getLightAccent(),
                   juce::Colour (0xff000000), juce::Justification (36)),
      dragContainer (container), model (productModel), layer (startLayer)
{
    addAndMakeVisible (performanceButton);
    performanceButton.setConnectedEdges (juce::Button::ConnectedOnBottom);
    performanceButton.addListener (this);
    performanceButton.setToggleState (true, juce::dontSendNotification);

    addAndMakeVisible (layerButton);
    layerButton.setConnectedEdges (juce::Button::ConnectedOnTop);
    layerButton.addListener (this);

    Sonav8Panel::Sonav8ModulationSources sources;
    Sonav8Panel::Sonav8ModulationSources::SourceList list;
    sources.addKnobSources (list, true);

    // Only the ids are kept, in list order. setLayer relies on that order: the performance's knobs
    // use entries 0 to 7, the layer's knobs those from 8 on.
    for (const auto& entry : list)
        sourceIds.push_back (entry.first);

    // The panel starts on the performance's knobs, matching the PERF button switched on above;
    // with true, the layer index is not used.
    auto& performanceKnobs = knobsOf (true, layer);

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        auto& knob = performanceKnobs.getKnob ((int) i);
        // A knob without an entry in the list gets the source id -1 instead of reading past its
        // end.
        knobs[i] = std::make_unique<Common::DraggableKnobWithLabel> (dragContainer, i < sourceIds.size() ? sourceIds[i] : -1, manager,
                                                                     &knob.value, captions[i]);
        addAndMakeVisible (*knobs[i]);
        polarityButtons[i] = std::make_unique<Common::SimpleParameterTextButton> (
            manager, &knob.polarity, Common::CommonLookAndFeel::getLightAccent(), juce::Colour (0xff3c9a54), "+/-", "+");
        addAndMakeVisible (*polarityButtons[i]);
    }
}

SonavexModKnobsComponent::~SonavexModKnobsComponent()
{
    performanceButton.removeListener (this);
    layerButton.removeListener (this);
}

Common::ModKnobsParameterModel& SonavexModKnobsComponent::knobsOf (bool performance, int layerIndex)
{
    auto& perf = model.getPerformance();
    // The index is limited to 0 to 3, so an index outside that range gives the knobs of the
    // nearest layer.
    return performance ? perf.getModKnobsModel() : perf.getLayerModel (juce::jlimit (0, 3, layerIndex)).getProgram().getModKnobsModel();
}

// Also serves as the refresh after a mode change, called with the layer unchanged. In performance
// mode a new layer changes just the button text; the knobs are bound to the same parameters again.
void SonavexModKnobsComponent::setLayer (int newLayer)
{
    layer = newLayer;
    layerButton.setButtonText (layerButtonText (layer));
    // Without a notification, setting the buttons here does not call back into buttonClicked.
    performanceButton.setToggleState (performanceMode, juce::dontSendNotification);
    layerButton.setToggleState (! performanceMode, juce::dontSendNotification);

    auto& section = knobsOf (performanceMode, layer);

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        // The third knob, i = 2, uses source 2 in performance mode and source 10 in layer mode,
        // though it is knob 2 of its section in both.
        const auto entry = performanceMode ? i : 8 + i;
        auto& knob = section.getKnob ((int) i);
        knobs[i]->rebind (&knob.value, entry < sourceIds.size() ? sourceIds[entry] : -1);
        // Value and polarity must move together, or the button would change the polarity of a knob
        // that is no longer shown.
        polarityButtons[i]->setConnection (&knob.polarity);
    }

    resized();
}

void SonavexModKnobsComponent::getModulatableConnections (juce::Array<Common::ParameterConnection*>& connections)
{
    // Reports the connections bound at this moment, so the result changes with mode and layer;
    // knobs without a connection are left out.
    for (auto& knob : knobs)
        if (auto* connection = knob->getConnection())
            connections.add (connection);
}

void SonavexModKnobsComponent::buttonClicked (juce::Button* button)
{
    // The panel listens to two buttons, so one that is not PERF means the layer button. Clicking
    // the active one again keeps the mode.
    performanceMode = button == &performanceButton;
    setLayer (layer);
}

void SonavexModKnobsComponent::resized()
{
    ComponentBase::resized();
    const int a = juce::jmax (getWidth() - 10, 0), b = juce::jmax (getHeight() - 10, 0);
    // The two buttons sit 23 below the top margin and touch each other: at full height PERF is at
    // y 28 and the layer button at 46, each 18 high.
    const int t = juce::jmin (b, 23);
    const int bw = juce::jmin (a, 50);
    const int h1 = juce::jmin (b - t, 18);
    performanceButton.setBounds (5, t + 5, bw, h1);
    layerButton.setBounds (5, t + 5 + h1, bw, juce::jmin (b - t - h1, 18));

    const int g = juce::jmin (a - bw, 20);
    // What remains beside the buttons is divided by eight. At width 510 it is 430, so each knob
    // gets 53 and the rounding leaves 6 unused on the right.
    const int d = a - bw - g;
    const int kh = b - juce::jmin (b, 14);
    const int right = 5 + bw + g + d;
    int x = 5 + bw + g;

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        const int w = juce::jmax (0, juce::jmin (right - x, d / 8));
        knobs[i]->setBounds (x, 5, w, kh);
        // Normally the polarity button sits directly under its knob, in the 14 kept free. With
        // less than 14 available the knob height is 0, and the button is centred on the space,
        // overlapping it equally above and below.
        const int py = b >= 14 ? kh + 5 : 5 + (b - 14) / 2;
        polarityButtons[i]->setBounds (x + (w - 27) / 2, py, 27, 14);
        x += w;
    }
}
} // namespace Corvane::Sonavex
