#pragma once

#include "common/Panels/EditorComponent.h"

namespace Corvane::Common
{
class GlobalParameterModel;
}

namespace Corvane::Sonavex
{
class SonavexBottomComponent;
class SonavexModKnobsComponent;

/** The product's EDITOR page: the layer tabs over the whole width, the five bottom tabs of the
    selected layer below them and the modulation list over the right end of the layer page. The
    mod-knobs panel, once given, follows the selected layer. */
class SonavexEditorComponent : public Common::EditorComponent
{
public:
    /** The page over the performance and global sections; mainComponent (may be null) holds the
        page and the mod-knobs panel. Starts on the layer the instrument reports. */
    SonavexEditorComponent (Common::ApplicationContext* context, juce::Component* mainComponent, Common::DatabasePopupOwner& popupOwner,
                            Common::PerformanceParameterModel& performance, Common::GlobalParameterModel& global,
                            juce::DragAndDropContainer* dragContainer);

    /** A SonavexLayerComponent. */
    juce::Component* createLayerComponent (Common::ParameterModelSection& layer, int index) override;
    /** The page's selection, then the mod-knobs panel's layer. */
    void selectLayer (int layer, bool notifyInstrument) override;
    /** Bottom strip below, layer tabs above, modulation list over the layer page's right end. */
    void resized() override;

    /** Sets the mod-knobs panel that follows the selected layer (null: none). */
    void setModKnobsComponent (SonavexModKnobsComponent* panel);

private:
    juce::Component::SafePointer<SonavexModKnobsComponent> modKnobs;
};
} // namespace Corvane::Sonavex
