#include "common/Widgets/DatabaseSaveButton.h"

#include "common/Librarian/DatabasePopupOwner.h"
#include "common/Widgets/CommonLookAndFeel.h"

namespace Corvane::Common
{
DatabaseSaveButton::DatabaseSaveButton (DatabasePopupOwner& owner, DatabaseSelectableObject& selectable)
    : juce::DrawableButton ("Save", juce::DrawableButton::ImageStretched), popupOwner (owner)
{
    setEdgeIndent (3);
    setWantsKeyboardFocus (false);
    const auto colour = findColour (CommonLookAndFeel::iconColourId);
    const auto normal = createIconDrawable ("iconSave_svg", colour);
    const auto over = createIconDrawable ("iconSave_svg", CommonLookAndFeel::towardsWhite (colour, 0.71428573f));
    setImages (normal.get(), over.get());
    onClick = [&owner, &selectable] { owner.showSaveDialog (selectable); };
    popupOwner.registerSaveButton (*this);
}

DatabaseSaveButton::~DatabaseSaveButton()
{
    popupOwner.unregisterSaveButton (*this);
}
} // namespace Corvane::Common
