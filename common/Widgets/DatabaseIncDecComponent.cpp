/*
 * Steps a selection backwards or forwards through the filtered results of a library view. The
 * arrows lead to one stepping method, which finds the selected row in the view and selects its
 * neighbour. The view is created on demand and takes its filters from the shared search state, so
 * a change of that state must be reported here to keep the two in step. The filter button shows
 * only while filters are active, and clears them.
 */
#include "common/Widgets/DatabaseIncDecComponent.h"

#include "common/Application/ApplicationContext.h"
#include "common/Librarian/DatabaseSearchAndSort.h"
#include "common/Parameter/DatabaseSelectableObject.h"
#include "common/Widgets/CommonLookAndFeel.h"

#include "Library/SoundLibraryBase.h"
#include "Object/ObjectDirectory.h"

namespace Corvane::Common
{
namespace
{
constexpr float hoverLift = 0.71428573f;

// The button copies the drawables it is given, so both can be released on return. A drawable that
// is not an image stays untinted.
void setTintedImages (juce::DrawableButton& button, const char* resourceName, juce::Colour colour)
{
    auto normal = createResourceDrawable (resourceName);
    auto over = createResourceDrawable (resourceName);

    if (auto* image = dynamic_cast<juce::DrawableImage*> (normal.get()))
        image->setOverlayColour (colour);

    if (auto* image = dynamic_cast<juce::DrawableImage*> (over.get()))
        image->setOverlayColour (CommonLookAndFeel::towardsWhite (colour, hoverLift));

    button.setImages (normal.get(), over.get());
}
} // namespace

DatabaseIncDecComponent::DatabaseIncDecComponent (DatabasePopupOwner& owner, DatabaseSelectableObject& selectableObject,
                                                  DatabaseSearchAndSort& state)
    : popupOwner (owner), selectable (selectableObject), searchAndSort (state)
{
    addChildComponent (filterButton);
    addAndMakeVisible (decrementButton);
    addAndMakeVisible (incrementButton);

    for (auto* button : { &filterButton, &decrementButton, &incrementButton })
        button->setWantsKeyboardFocus (false);

    filterButton.onClick = [this] { searchAndSort.clearFilters(); };
    decrementButton.onClick = [this] { decrement(); };
    incrementButton.onClick = [this] { increment(); };

    const auto colour = findColour (CommonLookAndFeel::iconColourId);
    const auto filterNormal = createIconDrawable ("iconFilterDatabase_svg", colour);
    const auto filterOver = createIconDrawable ("iconFilterDatabase_svg", CommonLookAndFeel::towardsWhite (colour, hoverLift));
    filterButton.setImages (filterNormal.get(), filterOver.get());
    setTintedImages (decrementButton, "iconArrowLeft_png", colour);
    setTintedImages (incrementButton, "iconArrowRight_png", colour);

    // Sets the filter button's first visibility. No view exists yet, so this runs no query.
    searchAndSortChanged();
}

void DatabaseIncDecComponent::makeView()
{
    // Made on first use, not with the strip: a page holds many strips whose arrows are seldom
    // clicked, and each view is a query at the instrument and calls on the way there and back.
    if (view != nullptr)
        return;

    auto* context = selectable.getContext();
    auto* directory = context != nullptr ? context->getObjectDirectory() : nullptr;

    if (auto* library = directory != nullptr ? directory->getSoundLibrary() : nullptr)
    {
        view = library->createView();

        if (view != nullptr)
        {
            view->getCache (20, 10);
            searchAndSort.applyTo (*view);
        }
    }
}

// Creates the view if needed. The result is null when the context, directory, library or view is
// unavailable.
SoundDatabaseViewBase* DatabaseIncDecComponent::getView()
{
    makeView();
    return view.get();
}

DatabaseIncDecComponent::~DatabaseIncDecComponent()
{
    view.reset();
}

void DatabaseIncDecComponent::decrement()
{
    step (false);
}

void DatabaseIncDecComponent::increment()
{
    step (true);
}

void DatabaseIncDecComponent::step (bool forwards)
{
    // With a leading stepper set, that one does the whole step with its own selection and view.
    if (leadingStepper != nullptr)
    {
        leadingStepper->step (forwards);
        return;
    }

    makeView();

    if (view == nullptr)
        return;

    const int current = view->getIndexOfRowId (selectable.getSelectedDatabaseId());
    int target = 0;

    if (forwards)
    {
        target = current + 1;

        if (target >= view->countResults())
            return;
    }
    else
    {
        // Stops at the first row: index 0 gives target 0, which equals current and ends the step
        // below. Forwards, index 9 of 10 results gives 10 and has already returned.
        target = current <= 0 ? 0 : current - 1;
    }

    if (target == current)
        return;

    // A row id of 0 means there is nothing to select, so the selection stays.
    if (const auto rowId = view->getRowIdOfIndex (target); rowId != 0)
        selectable.selectDatabaseId (rowId);
}

void DatabaseIncDecComponent::searchAndSortChanged()
{
    // A view not yet made needs nothing here, since it gets the current filters on creation.
    if (view != nullptr)
        searchAndSort.applyTo (*view);

    filterButton.setVisible (searchAndSort.isFiltered());
}

void DatabaseIncDecComponent::setButtonSize (int size)
{
    buttonSize = size;
    resized();
}

void DatabaseIncDecComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    // Size 0 means full height. The arrows' centres stay 12 pixels from the side edges: width 100,
    // height 24 and size 16 give x = 4 and 80, y = 4.
    const int s = buttonSize != 0 ? buttonSize : h;
    const int y = h / 2 - s / 2;
    decrementButton.setBounds (12 - s / 2, y, s, s);
    incrementButton.setBounds (w - 12 - s / 2, y, s, s);
    filterButton.setBounds ((w - 16) / 2, (h - 16) / 2, 16, 16);
}
} // namespace Corvane::Common
