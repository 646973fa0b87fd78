#pragma once

#include "common/Librarian/DatabaseSearchAndSort.h"

#include "Library/SoundDatabaseViewBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Corvane::Common
{
class DatabasePopupOwner;
class DatabaseSelectableObject;

/** The arrows of a database selector, which step the selection through the selector's filtered
    and sorted list of stored objects, and the filter mark between them, which shows while the
    list is filtered and clears the filter when clicked. */
class DatabaseIncDecComponent : public juce::Component
{
public:
    /** Builds the buttons; the view of the context's sound library is made, with the state
        applied, when first stepped or asked for. Without a reachable library there is no view
        yet and stepping does nothing. */
    DatabaseIncDecComponent (DatabasePopupOwner& popupOwner, DatabaseSelectableObject& selectable,
                             DatabaseSearchAndSort& searchAndSort);
    ~DatabaseIncDecComponent() override;

    /** Selects the row before the selected one (the first row when it is not in the list). */
    void decrement();
    /** Selects the row after the selected one; nothing at the last row. */
    void increment();
    /** Applies the search state to the view again and shows the filter mark exactly when the
        state filters the list. */
    void searchAndSortChanged();

    /** The side of the arrows; 0 takes the component's height. */
    void setButtonSize (int size);
    /** Lets another stepping component step (with its view and state) for this one; null for none. */
    void setLeadingStepper (DatabaseIncDecComponent* leader) noexcept { leadingStepper = leader; }

    /** The decrement arrow. */
    juce::DrawableButton& getDecrementButton() noexcept { return decrementButton; }
    /** The increment arrow. */
    juce::DrawableButton& getIncrementButton() noexcept { return incrementButton; }
    /** The filter mark. */
    juce::DrawableButton& getFilterButton() noexcept { return filterButton; }
    /** The view stepped through, made on first use; null without a reachable library. */
    SoundDatabaseViewBase* getView();

    void resized() override;

private:
    void step (bool forwards);
    void makeView();

    int buttonSize = 16;
    juce::DrawableButton decrementButton { "Decrement", juce::DrawableButton::ImageStretched };
    juce::DrawableButton incrementButton { "Increment", juce::DrawableButton::ImageStretched };
    juce::DrawableButton filterButton { "Filter", juce::DrawableButton::ImageFitted };
    DatabasePopupOwner& popupOwner;
    DatabaseSelectableObject& selectable;
    std::unique_ptr<SoundDatabaseViewBase> view;
    DatabaseIncDecComponent* leadingStepper = nullptr;
    DatabaseSearchAndSort& searchAndSort;
};
} // namespace Corvane::Common
