#pragma once

#include "common/Librarian/DatabaseFiltersComponent.h"
#include "common/Librarian/DatabaseListModel.h"

#include "Library/SoundLibraryBase.h"

#include <memory>

namespace Corvane::Common
{
class LibrarianListComponent;

/** The librarian page's filter side: a "Scope" box that chooses the kinds of sound the list shows,
    above the search box and tag lists, which it rebuilds from the list's filter state when the
    scope changes or the library's sounds change. */
class LibrarianFiltersComponent : public DatabaseFiltersComponent, public SoundLibraryBase::Listener, public juce::AsyncUpdater
{
public:
    /** The settings key of the side's width. */
    static constexpr const char* widthKey = "DatabaseFiltersWidth";
    /** The side's first width. */
    static constexpr int defaultWidth = 333;

    /** The filters of `owner`; the scope "Performances" is chosen once the message loop runs. */
    LibrarianFiltersComponent (ApplicationContext& context, LibrarianListComponent& owner, const juce::String& widthKey,
                               const juce::Font& titleFont);
    ~LibrarianFiltersComponent() override;

    /** Shows the search text and the tags of these data types, toggled as `state` filters them;
        the categories hide for effects alone. */
    void refreshFilters (const juce::Array<int>& dataTypes, const DatabaseListModel::SearchAndSort& state);

    /** Any thread: rebuilds the tags later. */
    void soundsAdded (SoundLibraryBase& library, const SoundLibraryBase::RowIdSet& rowIds) override;
    /** Any thread: rebuilds the tags later. */
    void soundsRemoved (SoundLibraryBase& library, const SoundLibraryBase::RowIdSet& rowIds) override;
    /** Any thread: rebuilds the tags later. */
    void soundsChanged (SoundLibraryBase& library, const SoundLibraryBase::RowIdSet& rowIds) override;
    /** Forgets a library that goes. */
    void soundLibraryDeleted (SoundLibraryBase& library) override;
    /** Rebuilds the tags; a list left empty by a collection that is gone drops that collection. */
    void handleAsyncUpdate() override;

    /** The side's layout with the scope box at the right of the title row. */
    void resized() override;

    /** The scope box. */
    juce::ComboBox& getScopeBox() noexcept { return *scopeBox; }

private:
    void scopeChanged();

    LibrarianListComponent& owner;
    std::unique_ptr<juce::ComboBox> scopeBox;
    /** Held while listened to, so that it outlives a connection ending before this component goes. */
    std::shared_ptr<SoundLibraryBase> library;
};
} // namespace Corvane::Common
