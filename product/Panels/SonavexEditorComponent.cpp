/*
 * Joins the layer tabs, the bottom strip and the modulation list into one page and keeps a
 * separate mod-knobs panel on the same layer. Layer changes pass through selectLayer, which
 * updates the base page first and the panel second. The layout depends on the current tab: the
 * strip and the list are shown only while a layer tab is open.
 */
#include "product/Panels/SonavexEditorComponent.h"

#include "common/Modulation/ModulationListComponent.h"
#include "common/Parameter/GlobalParameterModel.h"
#include "product/Panels/SonavexBottomComponent.h"
#include "product/Panels/SonavexLayerComponent.h"
#include "product/Panels/SonavexModKnobsComponent.h"

namespace Corvane::Sonavex
{
SonavexEditorComponent::SonavexEditorComponent (Common::ApplicationContext* context, juce::Component* main, Common::DatabasePopupOwner& popupOwner,
                                                Common::PerformanceParameterModel& performance, Common::GlobalParameterModel& global,
                                                juce::DragAndDropContainer* dragContainer)
    : EditorComponent (context, &popupOwner, performance, dragContainer, main)
{
    // The strip and the layer tabs both exist before start() runs, so the start-up code in the
    // base class finds a complete page.
    auto bottom = std::make_unique<SonavexBottomComponent> (popupOwner, dragContainer, *this, global, performance);
    createLayerTabs();
    setBottomComponent (std::move (bottom));
    start();
}

juce::Component* SonavexEditorComponent::createLayerComponent (Common::ParameterModelSection& layer, int index)
{
    return new SonavexLayerComponent (*getDatabasePopupOwner(), getDragContainer(), this, layer, index);
}

void SonavexEditorComponent::selectLayer (int layer, bool notifyInstrument)
{
    EditorComponent::selectLayer (layer, notifyInstrument);

    // The safe pointer turns null when the panel is deleted, so the page may outlive it.
    if (modKnobs != nullptr)
        modKnobs->setLayer (layer);
}

void SonavexEditorComponent::setModKnobsComponent (SonavexModKnobsComponent* panel)
{
    modKnobs = panel;

    // A layer may have been selected before the panel was given, so it catches up here.
    if (panel != nullptr)
        panel->setLayer (getSelectedLayer());
}

void SonavexEditorComponent::resized()
{
    auto* tabs = getLayerTabs();

    if (tabs == nullptr)
        return;

    const auto width = getWidth();
    const auto height = getHeight();
    auto* bottom = getBottomComponent();
    auto& list = getModulationListComponent();
    auto tabsHeight = height;
    const bool showsLayer = tabs->getCurrentTabIndex() != getNoLayerIndex();

    if (showsLayer)
    {
        // At height 900 the strip takes 309 from y 591 and the tabs get 589, leaving a gap of 2.
        // At height 300 the strip takes everything and the tabs get 0, never a negative height.
        const auto bottomHeight = juce::jmin (height, 309);

        if (bottom != nullptr)
            bottom->setBounds (0, height - bottomHeight, width, bottomHeight);

        tabsHeight = (height - bottomHeight) - juce::jmin (height - bottomHeight, 2);
    }

    if (bottom != nullptr)
        bottom->setVisible (showsLayer);

    list.setVisible (showsLayer);
    tabs->setBounds (0, 0, width, tabsHeight);

    // The fixed-width panels of the layer page end at 1124, so the list starts 2 further right. At
    // width 1400 it is 274 wide; at 1126 or less its width is 0.
    const auto x = juce::jmin (width, 1126);
    const auto y = juce::jmin (tabsHeight, 30);
    list.setBounds (x, y, width - x, juce::jmin (tabsHeight - y, 285));
    // The list overlaps the tabs and must be above them to be seen; false leaves the keyboard
    // focus where it is.
    list.toFront (false);
}
} // namespace Corvane::Sonavex
