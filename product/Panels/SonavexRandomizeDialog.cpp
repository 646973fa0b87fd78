#include "product/Panels/SonavexRandomizeDialog.h"

namespace Corvane::Sonavex
{
SonavexRandomizeDialog::SonavexRandomizeDialog (SonavexParameterModel& productModel, Common::ApplicationContext* applicationContext,
                                                const juce::Font& font)
    : OverlayDialogComponent ("Randomize", font, juce::Justification::centred, true, true), model (productModel), context (applicationContext)
{
}
} // namespace Corvane::Sonavex
