/*
 * Binds a scrolled list of routing rows to one parameter and keeps it current. setConnection is
 * the centre: it moves the listener registration between root connections, has the content rebuild
 * its rows and switches between list, message and empty panel. The listener callbacks lead back
 * into it with the same connection, except connectionGoingAway, which empties the panel directly.
 * A derived panel must supply its content through setList, and a manager must be set, before
 * setConnection has any effect.
 */
#include "common/Modulation/ModulationListComponentBase.h"

#include "common/Application/ApplicationContext.h"
#include "common/Modulation/ModulationRowComponentBase.h"
#include "common/Modulation/ModulationSources.h"
#include "common/Parameter/ModulationParameters.h"
#include "common/Widgets/CachedGlyphLabel.h"
#include "common/Widgets/CommonLookAndFeel.h"

namespace Corvane::Common
{
namespace
{
// addChildComponent leaves the label hidden, so a message appears once it is made visible. The
// caller owns the label; owner merely displays it.
std::unique_ptr<CachedGlyphLabel> makeMessageLabel (juce::Component& owner, const juce::String& text)
{
    auto label = std::make_unique<CachedGlyphLabel> (text, juce::Font (13.0f), juce::Justification::centredLeft);
    label->setBorderSize (juce::BorderSize<int> (0));
    label->setColour (juce::Label::textColourId, juce::Colour (CommonLookAndFeel::lightGrey));
    owner.addChildComponent (*label);
    return label;
}
} // namespace

//==============================================================================
ModulationListComponentBase::ListComponentBase::ListComponentBase()
{
    cannotModulateByLabel = makeMessageLabel (*this, "Cannot modulate by");
}

ModulationListComponentBase::ListComponentBase::~ListComponentBase()
{
    rows.clear();
}

void ModulationListComponentBase::ListComponentBase::clearRows()
{
    rows.clear();
    sourceFilter = 0;
    connection = nullptr;
}

void ModulationListComponentBase::ListComponentBase::rebuildRows (ParameterConnection* root, int filter)
{
    // Old rows are deleted before connection changes. The new ones come from the derived class's
    // create methods, so this cannot run from the base constructor.
    rows.clear();
    sourceFilter = filter;
    connection = root;

    if (root == nullptr)
        return;

    if (filter == 0)
    {
        const auto builtIn = root->getIntensityConnections();

        for (int i = 0; i < (int) builtIn.size(); ++i)
        {
            const auto& entry = builtIn[(size_t) i];
            rows.add (createBuiltInRow (*root, i, entry.connection, entry.sourceId, entry.label));
        }
    }

    // A row receives the routing's index within root, not its place in the list. With sources 5,
    // 7, 5 and filter 5, two rows are made with indices 0 and 2, and their source is not editable.
    for (int i = 0; i < root->getNumModulations(); ++i)
    {
        // A routing the instrument removed meanwhile is skipped rather than shown empty.
        auto* routing = root->getModulationParameters (i);

        if (routing == nullptr)
            continue;

        if (filter != 0 && routing->getSource().getIndex() != filter)
            continue;

        rows.add (createRow (*root, i, filter == 0));
    }

    for (auto* row : rows)
        addAndMakeVisible (row);
}

void ModulationListComponentBase::ListComponentBase::showCannotModulateBy (bool show, int sourceId)
{
    if (addButton != nullptr)
        addButton->setVisible (! show);

    if (show)
    {
        // The name stays empty when there is no connection, context or source list, and the text
        // then ends after "by ".
        juce::String name;

        if (auto* context = connection != nullptr ? connection->getContext() : nullptr)
            if (auto* sources = context->getModulationSources())
                name = sources->getSourceName (sourceId);

        cannotModulateByLabel->setText ("Cannot modulate by " + name, juce::dontSendNotification);
    }

    cannotModulateByLabel->setVisible (show);
}

//==============================================================================
ModulationListComponentBase::ModulationListComponentBase (ModulationManagerComponent* manager) : ComponentWithModulationsBase (manager)
{
    viewport = std::make_unique<juce::Viewport>();
    viewport->setScrollBarsShown (true, false);
    addChildComponent (*viewport);
    cannotModulateLabel = makeMessageLabel (*this, "Cannot modulate this parameter");
}

ModulationListComponentBase::~ModulationListComponentBase()
{
    // Listening ends while connection is still set, since rootOf needs it. Further down the
    // viewport lets go of the content before list deletes it.
    if (auto* root = rootOf (connection))
        root->removeListener (this);

    connection = nullptr;
    cannotModulateLabel.reset();
    viewport->setViewedComponent (nullptr, false);
    list.reset();
    viewport.reset();
}

void ModulationListComponentBase::setList (std::unique_ptr<ListComponentBase> content)
{
    // Detaches the old content first: the assignment below deletes it, and the viewport does not
    // own what it shows.
    viewport->setViewedComponent (nullptr, false);
    list = std::move (content);

    if (list != nullptr)
        viewport->setViewedComponent (list.get(), false);
}

void ModulationListComponentBase::setModulationManager (ModulationManagerComponent* manager)
{
    ComponentWithModulationsBase::setModulationManager (manager);

    if (list != nullptr)
        list->setModulationManager (manager);
}

void ModulationListComponentBase::setConnection (ParameterConnection* c)
{
    if (getModulationManager() == nullptr || list == nullptr)
        return;

    auto* root = rootOf (c);
    auto* oldRoot = rootOf (connection);
    // rootOf climbs one level. If c's parent has a parent of its own, the list is shown even when
    // isModulatable says no.
    const bool shown = root != nullptr && (root->isModulatable() || root->getParentConnection() != nullptr);

    // The same root keeps its registration: re-adding inside its own notification would call this
    // panel again in the same round.
    if (oldRoot != nullptr && (oldRoot != root || ! shown))
        oldRoot->removeListener (this);

    connection = c;
    // Runs whether or not the list is shown, so a title can name a parameter that cannot be
    // modulated.
    connectionChanged (root);

    if (shown)
    {
        if (oldRoot != root)
            root->addListener (this);

        list->rebuildRows (root, c->getModulationSource());

        // Two extra row heights leave space for headers and the add slot: three rows of 46 give 46
        // * 5 = 230, or the viewport's height if that is larger.
        const int height = juce::jmax (getRowHeight() * (list->getRows().size() + 2), viewport->getHeight());

        // JUCE calls resized from setBounds only when the size changes, so at an unchanged size
        // the fresh rows would stay without bounds; hence the direct call.
        if (height == list->getHeight())
            list->resized();
        else
            list->setBounds (list->getX(), list->getY(), viewport->getWidth(), height);

        viewport->setVisible (true);
        setCannotModulateMessageVisible (false);
        resized();
        return;
    }

    list->clearRows();
    viewport->setVisible (false);
    setCannotModulateMessageVisible (c != nullptr);
    resized();
}

void ModulationListComponentBase::showCannotModulateBy (bool show, int sourceId)
{
    // Scrolls to the end, where the refused source is named: content of 230 in a viewport of 167
    // gives y 63, and content that fits gives 0.
    viewport->setViewPosition (0, juce::jmax (0, list->getHeight() - viewport->getHeight()));
    list->showCannotModulateBy (show, sourceId);
}

void ModulationListComponentBase::setCannotModulateMessageVisible (bool visible)
{
    cannotModulateLabel->setVisible (visible);
}

void ModulationListComponentBase::connectionChanged (ParameterConnection*)
{
}

void ModulationListComponentBase::resized()
{
    cannotModulateLabel->setBounds (getLocalBounds());
}

void ModulationListComponentBase::connectionModulationsChanged (ParameterConnection&)
{
    setConnection (connection);
}

void ModulationListComponentBase::connectionTargetChanged (ParameterConnection&)
{
    setConnection (connection);
}

void ModulationListComponentBase::connectionGoingAway (ParameterConnection& going)
{
    // The rows and the shown connection would dangle otherwise.
    if (rootOf (connection) == &going || connection == &going)
    {
        connection = nullptr;
        list->clearRows();
        viewport->setVisible (false);
        setCannotModulateMessageVisible (false);
        connectionChanged (nullptr);
    }
}
} // namespace Corvane::Common
