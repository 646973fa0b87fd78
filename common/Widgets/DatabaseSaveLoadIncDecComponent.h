#pragma once

#include "common/Librarian/DatabaseSearchAndSort.h"
#include "common/Widgets/DatabaseIncDecComponent.h"
#include "common/Widgets/DatabaseLoadButton.h"
#include "common/Widgets/DatabaseSaveButton.h"

#include <memory>

namespace Corvane::Common
{
class DatabasePopupOwner;
class DatabaseSelectableObject;
class ModulationManagerComponent;

/** The database selector strip of an editor panel: the stepping arrows with the filter mark, the
    name that opens the load dialog and an optional save button. It holds the search and sort
    state (name ascending, the selectable's types) that the load dialog and the arrows share. */
class DatabaseSaveLoadIncDecComponent : public juce::Component, public DatabaseSearchAndSort
{
public:
    /** An opaque strip for the selectable; withSave adds the save button; a help prefix
        registers the help keys prefix + " Select", " Increment", " Decrement", " Filtered" and
        " Save" in the help section "DatabaseSelectors". */
    DatabaseSaveLoadIncDecComponent (ModulationManagerComponent* manager, DatabasePopupOwner& popupOwner,
                                     DatabaseSelectableObject& selectable, const juce::Font& font, bool withSave,
                                     const juce::String& helpPrefix);
    ~DatabaseSaveLoadIncDecComponent() override;

    /** The stepping arrows and filter mark. */
    DatabaseIncDecComponent& getIncDecComponent() const noexcept { return *incDec; }
    /** The name label. */
    DatabaseLoadButton& getLoadButton() const noexcept { return *loadButton; }
    /** The save button, or null without saving. */
    DatabaseSaveButton* getSaveButton() const noexcept { return saveButton.get(); }
    /** The selectable object. */
    DatabaseSelectableObject& getSelectable() const noexcept { return selectable; }

    /** Makes another selector's arrows follow this selector's state too. */
    void addFollowingSelector (DatabaseSaveLoadIncDecComponent& follower) { followers.addIfNotAlreadyThere (&follower); }

    /** Re-applies the state to this selector's stepping view and those of its followers. */
    void changed() override;

    /** The window background, a fifth darker while disabled. */
    void paint (juce::Graphics& g) override;
    /** Save button square on the right, arrows on the left (at most 44 wide), label between. */
    void resized() override;
    void enablementChanged() override { repaint(); }

protected:
    DatabasePopupOwner& popupOwner;
    DatabaseSelectableObject& selectable;
    std::unique_ptr<DatabaseSaveButton> saveButton;
    std::unique_ptr<DatabaseIncDecComponent> incDec;
    std::unique_ptr<DatabaseLoadButton> loadButton;

private:
    juce::Array<DatabaseSaveLoadIncDecComponent*> followers;
};
} // namespace Corvane::Common
