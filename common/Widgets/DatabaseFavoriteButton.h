#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <optional>

namespace Corvane::Common
{
class DatabaseSelectableObject;

/** A three-state favourite toggle: off, on, and mixed for several objects whose marks differ.
    A click turns mixed or off on, and on off. */
class DatabaseFavoriteButton : public juce::Component
{
public:
    /** The states. */
    enum State
    {
        off = 0,
        on = 1,
        mixed = 2
    };

    /** "Favorite", off, with the icons in the icon colour and their hover forms. */
    DatabaseFavoriteButton();
    ~DatabaseFavoriteButton() override;

    /** The state. */
    int getState() const noexcept { return state; }
    /** Sets the state and repaints, without telling `favoriteStateChanged`. */
    void setState (int newState);

    /** A click changed the state to newState; nothing here. */
    virtual void favoriteStateChanged (int newState);
    /** Shows the mark of a selectable object, given or read; nothing here. */
    virtual void setFavoriteObject (DatabaseSelectableObject* selectable, std::optional<bool> favorite = std::nullopt);

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseEnter (const juce::MouseEvent&) override { repaint(); }
    void mouseExit (const juce::MouseEvent&) override { repaint(); }
    /** The state's icon (its hover form under the mouse), stretched over the button. */
    void paint (juce::Graphics& g) override;

private:
    int state = off;
    std::array<std::unique_ptr<juce::Drawable>, 6> drawables;
};
} // namespace Corvane::Common
