#include "common/Librarian/LibrarianFiltersComponent.h"

#include "common/Application/ApplicationContext.h"
#include "common/Application/ApplicationHelpStrings.h"
#include "common/Application/StartupTables.h"
#include "common/Librarian/DatabaseCategoriesComponent.h"
#include "common/Librarian/DatabaseCollectionsComponent.h"
#include "common/Librarian/DatabaseSearchComponent.h"
#include "common/Librarian/LibrarianListComponent.h"

#include "Library/SoundDatabaseViewBase.h"
#include "Object/ObjectDirectory.h"

namespace Corvane::Common
{
namespace
{
constexpr int librarianMargin = 8, scopeWidth = 111, scopeHeight = 20;
constexpr int effectType = 12;
const char* const helpGroup = "Librarian";
} // namespace

LibrarianFiltersComponent::LibrarianFiltersComponent (ApplicationContext& owningContext, LibrarianListComponent& list,
                                                      const juce::String& key, const juce::Font& titleFont)
    : DatabaseFiltersComponent (owningContext, list, key, titleFont, librarianMargin, defaultWidth), owner (list)
{
    scopeBox = std::make_unique<juce::ComboBox>();
    addAndMakeVisible (*scopeBox);
    scopeBox->addItemList (librarianScopeNames, 1);
    scopeBox->onChange = [this] { scopeChanged(); };

    auto& help = owningContext.getHelpStrings();
    help.registerNonParameterComponent (*scopeBox, helpGroup, "Scope");
    help.registerNonParameterComponent (*searchBox, helpGroup, "Search");
    help.registerNonParameterComponent (*categories, helpGroup, "Categories");
    help.registerNonParameterComponent (*collections, helpGroup, "Collections");

    if (auto* directory = owningContext.getObjectDirectory())
        library = directory->shareSoundLibrary();
    if (library != nullptr)
        library->addListener (this);

    for (int i = 0; i < scopeBox->getNumItems(); ++i)
    {
        if (scopeBox->getItemText (i) == "Performances")
        {
            scopeBox->setSelectedItemIndex (i, juce::sendNotificationAsync);
            break;
        }
    }
}

LibrarianFiltersComponent::~LibrarianFiltersComponent()
{
    if (library != nullptr)
        library->removeListener (this);
    scopeBox.reset();
    cancelPendingUpdate();
}

void LibrarianFiltersComponent::scopeChanged()
{
    owner.setScope (scopeBox->getSelectedId() - 1);
    refreshFilters (owner.getModel().getDataTypes(), owner.getModel().getSearchAndSort());
}

void LibrarianFiltersComponent::refreshFilters (const juce::Array<int>& dataTypes, const DatabaseListModel::SearchAndSort& state)
{
    searchBox->setSearchText (state.searchText);
    categories->clearButtons();
    collections->clearButtons();
    categories->setVisible (! (dataTypes.size() == 1 && dataTypes[0] == effectType));
    resized();

    for (auto type : dataTypes)
    {
        if (type != effectType)
            categories->refreshTags (type, {}, state.categories, false);
        collections->refreshTags (type, {}, state.collections, false);
    }
}

void LibrarianFiltersComponent::soundsAdded (SoundLibraryBase&, const SoundLibraryBase::RowIdSet&)
{
    triggerAsyncUpdate();
}

void LibrarianFiltersComponent::soundsRemoved (SoundLibraryBase&, const SoundLibraryBase::RowIdSet&)
{
    triggerAsyncUpdate();
}

void LibrarianFiltersComponent::soundsChanged (SoundLibraryBase&, const SoundLibraryBase::RowIdSet&)
{
    triggerAsyncUpdate();
}

void LibrarianFiltersComponent::soundLibraryDeleted (SoundLibraryBase& gone)
{
    if (&gone == library.get())
        library = nullptr;
}

void LibrarianFiltersComponent::handleAsyncUpdate()
{
    auto& model = owner.getModel();
    refreshFilters (model.getDataTypes(), model.getSearchAndSort());

    const auto& selected = model.getSearchAndSort().collections;
    auto* view = model.getView();

    if (view == nullptr || selected.isEmpty() || view->countResults() != 0)
        return;

    juce::StringArray kept;
    for (auto& name : selected)
        if (collections->getButtonList().findButton (name) != nullptr)
            kept.add (name);

    model.setCollections (kept);
}

void LibrarianFiltersComponent::resized()
{
    DatabaseFiltersComponent::resized();

    if (scopeBox == nullptr)
        return;

    const int width = juce::jmax (getWidth() - 2 * getMargin(), 0);
    const int rowHeight = juce::jmin (getTitleRowHeight(), juce::jmax (getHeight(), 0));
    const int x = width >= scopeWidth ? getMargin() + width - scopeWidth : getMargin() + (width - scopeWidth) / 2;
    scopeBox->setBounds (x, (rowHeight - scopeHeight) / 2, scopeWidth, scopeHeight);
}
} // namespace Corvane::Common
