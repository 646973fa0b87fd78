#include "product/Panels/SonavexRandomizeDialog.h"

namespace Corvane::Sonavex
{
SonavexRandomizeDialog::SonavexRandomizeDialog (SonavexParameterModel& productModel, Common::ApplicationContext* applicationContext,
                                                const juce::Font& font)
    : PluginRandomizeDialog (applicationContext, "Randomize", font, juce::Justification::centred), model (productModel)
{
}

bool SonavexRandomizeDialog::isLayerScope (int scopeCode)
{
    return scopeCode >= 13 && scopeCode <= 16;
}
} // namespace Corvane::Sonavex
