/*
 * A click picks the next state, stores it and then calls the virtual hook, while painting picks
 * one of six ready-made icons from state and hover.
 */
#include "common/Widgets/DatabaseFavoriteButton.h"

#include "common/Widgets/CommonLookAndFeel.h"

namespace Corvane::Common
{
DatabaseFavoriteButton::DatabaseFavoriteButton()
{
    setName ("Favorite");
    setWantsKeyboardFocus (false);
    const auto colour = findColour (CommonLookAndFeel::iconColourId);
    const auto hover = CommonLookAndFeel::towardsWhite (colour, 0.71428573f);
    const char* names[] = { "iconFavoriteOff_svg", "iconFavoriteOn_svg", "iconFavoriteMixed_svg" };

    // Slots 0 to 2 hold the normal icons in state order, and slots 3 to 5 their hover forms.
    for (size_t i = 0; i < 3; ++i)
    {
        drawables[i] = createIconDrawable (names[i], colour);
        drawables[i + 3] = createIconDrawable (names[i], hover);
    }
}

DatabaseFavoriteButton::~DatabaseFavoriteButton() = default;

void DatabaseFavoriteButton::setState (int newState)
{
    state = newState;
    repaint();
}

void DatabaseFavoriteButton::favoriteStateChanged (int)
{
}

void DatabaseFavoriteButton::setFavoriteObject (DatabaseSelectableObject*, std::optional<bool>)
{
}

void DatabaseFavoriteButton::mouseDown (const juce::MouseEvent&)
{
    setState (state == on ? off : on);
    favoriteStateChanged (state);
}

void DatabaseFavoriteButton::paint (juce::Graphics& g)
{
    // The clamp keeps an out-of-range state inside the array. State on under the mouse gives 1 + 3
    // = 4.
    const auto index = (size_t) juce::jlimit (0, 2, state) + (isMouseOver() ? 3u : 0u);

    if (drawables[index] != nullptr)
        drawables[index]->drawWithin (g, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit, 1.0f);
}
} // namespace Corvane::Common
