/*
 * Builds the six panels of one layer page and places them with fixed maximum sizes. The
 * constructor narrows the general layer section to the product's own type and hands each panel
 * just the part of the layer, program or patch it edits. The layout then shares out the width from
 * left to right and the height from top to bottom, each panel taking no more than what is left.
 */
#include "product/Panels/SonavexLayerComponent.h"

#include "common/Panels/ArpeggiatorComponent.h"
#include "common/Panels/FilterComponent.h"
#include "common/Panels/PitchComponent.h"
#include "common/Panels/ProgramComponent.h"
#include "product/Panels/MixerComponent.h"
#include "product/Panels/OscillatorComponent.h"
#include "product/Parameter/SonavexParameterModel.h"

namespace Corvane::Sonavex
{
SonavexLayerComponent::SonavexLayerComponent (Common::DatabasePopupOwner& popupOwner, juce::DragAndDropContainer* dragContainer,
                                              Common::ModulationManagerComponent* manager, Common::ParameterModelSection& layerModel,
                                              int layerIndex)
    : ComponentWithModulationsBase (manager), layer (layerModel), index (layerIndex)
{
    // The cast throws std::bad_cast for a section that is not a product layer, before a panel has
    // been created.
    auto& layerSection = dynamic_cast<SonavexParameterModel::Layer&> (layerModel);
    auto& programSection = layerSection.getProgram();
    auto& patch = programSection.getPatch();

    program = std::make_unique<Common::ProgramComponent> (popupOwner, manager, programSection);
    addAndMakeVisible (*program);
    mixer = std::make_unique<MixerComponent> (manager, programSection);
    addAndMakeVisible (*mixer);
    arpeggiator = std::make_unique<Common::ArpeggiatorComponent> (manager, layerSection.getArpeggiatorModel());
    addAndMakeVisible (*arpeggiator);
    oscillator = std::make_unique<OscillatorComponent> (popupOwner, dragContainer, manager, patch.getOscillatorModel(), layerIndex);
    addAndMakeVisible (*oscillator);
    filter = std::make_unique<Common::FilterComponent> (manager, patch.getFilterModel());
    addAndMakeVisible (*filter);
    // Random pitch is a connection of the program, whereas the rest of the pitch panel's model
    // comes from the patch.
    pitch = std::make_unique<Common::PitchComponent> (manager, *patch.getPitchModel(), programSection.getConnection ("Random Pitch"),
                                                      juce::String());
    addAndMakeVisible (*pitch);
}

SonavexLayerComponent::~SonavexLayerComponent()
{
    pitch.reset();
    filter.reset();
    oscillator.reset();
    arpeggiator.reset();
    mixer.reset();
    program.reset();
}

void SonavexLayerComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1c1c1c));
}

void SonavexLayerComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    // The upper band is at most 285 high, and the three columns share it.
    const int band = juce::jmin (h, 285);

    // At width 1200 the columns start at 0, 402 and 804 and end at 1124; the remainder stays free.
    // At width 700 the second column shrinks to 298 and the third to 0.
    const int c1 = juce::jmin (w, 400);
    const int p = juce::jmin (band, 170);
    program->setBounds (0, 0, c1, p);
    // In a full band the program panel takes 170 and the gap 2, so pitch gets 113.
    const int g1 = juce::jmin (band - p, 2);
    pitch->setBounds (0, p + g1, c1, band - p - g1);

    const int g2 = juce::jmin (w - c1, 2);
    const int x2 = c1 + g2;
    const int c2 = juce::jmin (w - c1 - g2, 400);
    filter->setBounds (x2, 0, c2, band);

    const int g3 = juce::jmin (w - c1 - g2 - c2, 2);
    const int x3 = x2 + c2 + g3;
    const int c3 = juce::jmin (w - c1 - g2 - c2 - g3, 320);
    // The third column splits the same way: 118 for the arpeggiator, a gap of 2 and 165 for the
    // mixer.
    const int arpHeight = juce::jmin (band, 118);
    arpeggiator->setBounds (x3, 0, c3, arpHeight);
    const int g4 = juce::jmin (band - arpHeight, 2);
    mixer->setBounds (x3, arpHeight + g4, c3, band - arpHeight - g4);

    // 287 is the full band plus a gap of 2. The oscillator spans the whole width, and on a shorter
    // page its height falls to 0.
    const int y = juce::jmin (h, 287);
    oscillator->setBounds (0, y, w, juce::jmin (h - y, 285));
}
} // namespace Corvane::Sonavex
