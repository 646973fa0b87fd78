#pragma once

#include "common/Parameter/ParameterModelSection.h"
#include "common/Widgets/CachedGlyphLabel.h"
#include "common/Widgets/DatabaseSaveLoadIncDecComponent.h"
#include "common/Widgets/DatabaseSingleObjectFavoriteButton.h"
#include "common/Widgets/DividerComponent.h"

#include "Undo/ChangeListener.h"

namespace Corvane::Common
{
class DatabasePopupOwner;

/** The header's selector of the current performance: wider arrows, divider lines, and a "*"
    that shows while the performance has edits its undo history does not call saved. */
class PerformanceSaveLoadIncDecComponent : public DatabaseSaveLoadIncDecComponent,
                                           public ParameterModelSection::Listener,
                                           public ChangeListener,
                                           private juce::AsyncUpdater
{
public:
    /** A selector with saving and the help prefix "Performance" on the section's selection
        connection (which must exist). */
    PerformanceSaveLoadIncDecComponent (DatabasePopupOwner& popupOwner, ParameterModelSection& performanceSection,
                                        const juce::Font& font);
    ~PerformanceSaveLoadIncDecComponent() override;

    /** The "*" mark. */
    CachedGlyphLabel& getModifiedMark() noexcept { return modifiedMark; }
    /** The divider lines, left to right as laid out. */
    DividerComponent& getDivider (int index) noexcept { return dividers[(size_t) juce::jlimit (0, 2, index)]; }
    /** The favourite button, or null (the product has none). */
    DatabaseSingleObjectFavoriteButton* getFavoriteButton() const noexcept { return favoriteButton.get(); }

    /** Follows the undo history of the newly bound performance. */
    void sectionObjectsChanged (ParameterModelSection& section) override;
    /** Only posts an update of the mark. */
    void broadcasterChanged (ChangeBroadcaster& broadcaster) override;

    /** Arrows, divider, label, mark, divider, save, from left to right. */
    void resized() override;

private:
    void followUndoManager();
    void leaveUndoManager();
    void handleAsyncUpdate() override;

    CachedGlyphLabel modifiedMark;
    ParameterModelSection& performanceSection;
    std::unique_ptr<DatabaseSingleObjectFavoriteButton> favoriteButton;
    std::array<DividerComponent, 3> dividers;
    ObjectReference<Object> followedPerformance;
};
} // namespace Corvane::Common
