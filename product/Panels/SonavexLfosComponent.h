#pragma once

#include "common/Panels/ComponentWithModulationsBase.h"

namespace Corvane::Common
{
class ParameterModelSection;
}

namespace Corvane::Sonavex
{
/** The "LFOs" tab of one layer.
    Stand-in: empty until the LFO panels exist. */
class SonavexLfosComponent : public Common::ComponentWithModulationsBase
{
public:
    /** The tab over a layer's patch section. */
    SonavexLfosComponent (juce::DragAndDropContainer* dragContainer, Common::ModulationManagerComponent* manager, Common::ParameterModelSection& patch);

    /** The patch section the tab edits. */
    Common::ParameterModelSection& getPatchModel() const noexcept { return patch; }

private:
    Common::ParameterModelSection& patch;
};
} // namespace Corvane::Sonavex
