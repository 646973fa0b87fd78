#pragma once

#include "common/Librarian/DatabaseMetadataComponent.h"

#include <cstdint>
#include <memory>

namespace Corvane::Common
{
class DatabaseSelectableObject;

/** The content of the small "Save" window: the metadata form with "Save" and "Cancel". It saves
    over the stored record or, when asked or when the record may not be overwritten, as a new
    one after checking the instrument's free user storage. */
class SaveToDatabaseComponent : public juce::Component
{
public:
    /** The least free user storage a new record needs: 200 KiB. */
    static constexpr std::uint64_t minimumFreeBytes = 204800;

    /** The content, with the category rows when showCategories is true. */
    SaveToDatabaseComponent (ApplicationContext& context, bool showCategories);
    ~SaveToDatabaseComponent() override;

    /** Sizes the content, and, when target can be saved and (for a new record) the instrument has
        room, shows it in a modal window that then owns it. True when the window took it. */
    bool show (DatabaseSelectableObject& target, bool asNew);

    /** The form, then "Save" left and "Cancel" right of the centre. */
    void resized() override;

    /** Saves target with properties; a save the instrument refused shows "Save Error". A stored
        performance's undo history is cleared. True when stored. */
    static bool save (DatabaseSelectableObject& target, bool asNew, const juce::PropertySet& properties);

    /** The form. */
    DatabaseMetadataComponent& getMetadata() noexcept { return *metadata; }
    /** "Save". */
    juce::TextButton& getSaveButton() noexcept { return *saveButton; }
    /** "Cancel". */
    juce::TextButton& getCancelButton() noexcept { return *cancelButton; }

private:
    bool hasRoomForNewRecord();

    std::unique_ptr<DatabaseMetadataComponent> metadata;
    std::unique_ptr<juce::TextButton> saveButton;
    std::unique_ptr<juce::TextButton> cancelButton;
    ApplicationContext& context;

    JUCE_DECLARE_NON_COPYABLE (SaveToDatabaseComponent)
};
} // namespace Corvane::Common
