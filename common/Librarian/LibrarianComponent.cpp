#include "common/Librarian/LibrarianComponent.h"

#include "common/Application/ApplicationContext.h"
#include "common/Application/ApplicationHelpStrings.h"
#include "common/Librarian/DatabaseInspectorComponent.h"
#include "common/Librarian/LibrarianFiltersComponent.h"
#include "common/Librarian/LibrarianListComponent.h"

namespace Corvane::Common
{
namespace
{
constexpr int inspectorMargin = 8, inspectorDefaultWidth = 250, inspectorMinimumWidth = 150;
constexpr int leftEdge = 0, gap = 10;
const char* const helpGroup = "Librarian";
} // namespace

LibrarianComponent::ResizableDatabaseInspectorComponent::ResizableDatabaseInspectorComponent (ApplicationContext& context,
                                                                                              LibrarianListComponent& list,
                                                                                              const juce::String& title,
                                                                                              const juce::String& key,
                                                                                              const juce::Font& titleFont)
    : ResizableSideComponent (context, title, key, leftEdge, titleFont, inspectorMargin, inspectorDefaultWidth, inspectorMinimumWidth)
{
    inspector = std::make_unique<DatabaseInspectorComponent> (context, list);
    addAndMakeVisible (*inspector);
    list.setInspectorComponent (inspector.get());
}

LibrarianComponent::ResizableDatabaseInspectorComponent::~ResizableDatabaseInspectorComponent()
{
    inspector.reset();
}

void LibrarianComponent::ResizableDatabaseInspectorComponent::resized()
{
    ResizableSideComponent::resized();

    if (inspector == nullptr)
        return;

    const int top = juce::jmin (getTitleRowHeight(), juce::jmax (getHeight(), 0));
    inspector->setBounds (getMargin(), top, juce::jmax (getWidth() - 2 * getMargin(), 0), getHeight() - top);
}

//==============================================================================
LibrarianComponent::LibrarianComponent (ApplicationContext& applicationContext, std::unique_ptr<LibrarianListComponent> databaseList,
                                        juce::Font titleFont)
    : context (applicationContext), list (std::move (databaseList))
{
    jassert (list != nullptr);
    setName ("Librarian");
    addAndMakeVisible (*list);

    inspectorSide = std::make_unique<ResizableDatabaseInspectorComponent> (context, *list, "Info", ResizableDatabaseInspectorComponent::widthKey,
                                                                           titleFont);
    addAndMakeVisible (*inspectorSide);
    filtersSide = std::make_unique<LibrarianFiltersComponent> (context, *list, LibrarianFiltersComponent::widthKey, titleFont);
    addAndMakeVisible (*filtersSide);

    auto& help = context.getHelpStrings();
    help.registerNonParameterComponent (*list, helpGroup, "DatabaseList");
    help.registerNonParameterComponent (list->getListBox().getHeader(), helpGroup, "DatabaseListHeader");
}

LibrarianComponent::~LibrarianComponent()
{
    inspectorSide.reset();
    list.reset();
    filtersSide.reset();
}

LibrarianComponent::ViewState LibrarianComponent::getViewState()
{
    ViewState state;
    state.scopeId = filtersSide->getScopeBox().getSelectedId();
    state.searchAndSort = list->getModel().getSearchAndSort();
    list->getModel().getSelectedIdRanges (state.selection);
    return state;
}

void LibrarianComponent::setViewState (const ViewState& state)
{
    auto& model = list->getModel();
    model.setSearchAndSort (state.searchAndSort);

    // The scope's own change shows the filters of the state the list now holds.
    if (state.scopeId != 0)
        filtersSide->getScopeBox().setSelectedId (state.scopeId, juce::sendNotificationSync);

    filtersSide->refreshFilters (model.getDataTypes(), model.getSearchAndSort());
    selectOnceSettled (state.selection, maxSettleRounds);
}

void LibrarianComponent::selectOnceSettled (const DatabaseListModel::IdRangeSet& ids, int roundsLeft)
{
    // The new page's own first updates are queued behind this call; each keeps the selection it
    // finds, so one given before they have run would be dropped.
    juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<LibrarianComponent> (this), ids, roundsLeft]
                                     {
                                         if (safeThis == nullptr)
                                             return;

                                         auto& model = safeThis->list->getModel();

                                         if (model.isUpdatePending() && roundsLeft > 0)
                                             safeThis->selectOnceSettled (ids, roundsLeft - 1);
                                         else
                                             model.selectIds (ids);
                                     });
}

juce::Component& LibrarianComponent::getDatabaseListComponent() noexcept
{
    return list->getListBox();
}

void LibrarianComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (juce::ListBox::backgroundColourId));
}

void LibrarianComponent::resized()
{
    const juce::ScopedValueSetter<bool> guard (layingOut, true);
    const int width = getWidth();
    const int top = juce::jmin (1, getHeight());
    const int height = getHeight() - top;

    int x = juce::jmin (gap, width);
    const int filtersWidth = juce::jmin (filtersSide->getWidth(), width - x);
    filtersSide->setBounds (x, top, filtersWidth, height);
    x += filtersWidth;
    x += juce::jmin (gap, width - x);

    const int inspectorWidth = juce::jmin (inspectorSide->getWidth(), width - x);
    inspectorSide->setBounds (width - inspectorWidth, top, inspectorWidth, height);
    const int right = width - inspectorWidth - juce::jmin (gap, width - inspectorWidth - x);

    list->setBounds (x, top, juce::jmax (0, right - x), height);
}

void LibrarianComponent::childBoundsChanged (juce::Component* child)
{
    if (! layingOut && (child == filtersSide.get() || child == inspectorSide.get()))
        resized();
}
} // namespace Corvane::Common
