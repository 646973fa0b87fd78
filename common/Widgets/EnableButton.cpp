/*
 * Draws one icon in two colours to show the state of the switch.
 */
#include "common/Widgets/EnableButton.h"

namespace Corvane::Common
{
EnableButton::EnableButton (ModulationManagerComponent* manager, ParameterConnection* boundConnection)
    : DrawableParameterButton (manager, boundConnection)
{
    setButtonStyle (juce::DrawableButton::ImageFitted);
    setWantsKeyboardFocus (false);

    auto green = createIconDrawable ("iconEnable_svg", findColour (CommonLookAndFeel::enableOnColourId));
    auto grey = createIconDrawable ("iconEnable_svg", findColour (juce::Label::textColourId));

    // The button copies the images, so the local ones may be freed. Hover and press while on fall
    // back to the green image.
    if (green != nullptr && grey != nullptr)
        setImages (grey.get(), grey.get(), grey.get(), grey.get(), green.get());
}
} // namespace Corvane::Common
