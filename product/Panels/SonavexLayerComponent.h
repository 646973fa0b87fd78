#pragma once

#include "common/Panels/ComponentWithModulationsBase.h"

namespace Corvane::Common
{
class DatabasePopupOwner;
class ParameterModelSection;
} // namespace Corvane::Common

namespace Corvane::Sonavex
{
/** The page of one layer tab.
    Stand-in: a plain panel until the layer panel with its program, oscillator and filter exists. */
class SonavexLayerComponent : public Common::ComponentWithModulationsBase
{
public:
    /** The page of layer (index 0 to 3). */
    SonavexLayerComponent (Common::DatabasePopupOwner* popupOwner, juce::DragAndDropContainer* dragContainer,
                           Common::ModulationManagerComponent* manager, Common::ParameterModelSection& layer, int index);

    /** The panel background. */
    void paint (juce::Graphics& g) override;

    /** The layer's section. */
    Common::ParameterModelSection& getLayerModel() const noexcept { return layer; }
    /** The layer's index. */
    int getLayerIndex() const noexcept { return index; }

private:
    Common::ParameterModelSection& layer;
    int index;
};
} // namespace Corvane::Sonavex
