/*
 * Runs the editor page: a strip of layer tabs, a bottom strip with the pages of the selected
 * layer, and the modulation list on the right. setContent builds both strips, then start shows the
 * layer the instrument reports, or the first one. After that, a tab change reaches selectLayer
 * through currentTabChanged, while a layer message from the instrument is posted to the message
 * thread and handled there. The index noLayerIndex, one past the last layer, stands for a tab
 * without a layer, which takes the whole page.
 */
#include "common/Panels/EditorComponent.h"

#include "common/Application/ApplicationContext.h"
#include "common/Application/StartupProbe.h"
#include "common/Modulation/ModulationListComponent.h"
#include "common/Parameter/LayerParameterModel.h"
#include "common/Parameter/PerformanceParameterModel.h"
#include "common/Widgets/EnableButton.h"

#include "API/Client/CommonProductClient.h"
#include "API/Message/ServerMessages.pb.h"

namespace Corvane::Common
{
namespace
{
/** The product client of a context when it is there and connected, else null. */
CommonProduct::CommonProductClient* getConnectedClient (ApplicationContext* context)
{
    if (context == nullptr || ! context->isConnected())
        return nullptr;

    // The product's own calls need the derived client type; a client of another type counts as not
    // connected.
    auto* client = dynamic_cast<CommonProduct::CommonProductClient*> (context->getClient());
    return client != nullptr && ! client->isDisconnected() ? client : nullptr;
}

ParameterConnection* getEnableConnection (ParameterModelSection* layer)
{
    return layer != nullptr ? layer->getConnection ("Enable") : nullptr;
}
} // namespace

//==============================================================================
EditorComponent::LayerTabsComponent::CopyableLayerTabButton::CopyableLayerTabButton (const juce::String& name, juce::TabbedButtonBar& bar,
                                                                                     ParameterModelSection& layer)
    : CopyableComponentBase<TabComponent::TabButton> (&layer, name, bar, false), layerModel (layer)
{
    // The flag true includes nested children, so a right click on the enable button inside the tab
    // is heard as well.
    addMouseListener (&childRightClicks, true);
}

EditorComponent::LayerTabsComponent::CopyableLayerTabButton::~CopyableLayerTabButton()
{
    removeMouseListener (&childRightClicks);
}

// The general paste comes first, so that the layer's own output value, written at the end, stands
// over whatever the paste brought.
void EditorComponent::LayerTabsComponent::CopyableLayerTabButton::paste (const ObjectReference<Object>& target)
{
    CopyableComponentBase::paste (target);

    auto* context = layerModel.getContext();

    if (context != nullptr && context->getClient() != nullptr)
        context->getClient()->checkpoint (1000);

    // Each layer keeps its own routing of the vector envelope's volume output, whatever was pasted.
    static constexpr std::int32_t outputOfTab[] = { 1, 2, 0, 3 };
    const int index = getTabbedButtonBar().indexOfTabButton (this);

    // The table is indexed by tab: the second tab (index 1) writes 2, the third writes 0. A button
    // no longer in the bar has index -1 and a fifth tab has no entry; in both cases the output
    // stays as pasted.
    if (! juce::isPositiveAndBelow (index, (int) std::size (outputOfTab)))
        return;

    if (auto output = target->getChildByName ("Vector EG Volume Control Output"))
        output->setValue (Value::makeInt (outputOfTab[index]), 1);
}

// Hands a right click on a child of the tab to the tab itself, with the position converted to the
// tab's coordinates.
void EditorComponent::LayerTabsComponent::CopyableLayerTabButton::ChildRightClicks::mouseDown (const juce::MouseEvent& event)
{
    // The tab's own clicks reach it directly.
    if (event.eventComponent != &button && event.mods.isPopupMenu())
        button.mouseDown (event.getEventRelativeTo (&button));
}

EditorComponent::LayerTabsComponent::LayerTabsComponent (PerformanceParameterModel& performanceModel, EditorComponent& page)
    : TabComponent (17, 108, 30, 5, 20, 33), performance (performanceModel), editor (page)
{
    for (int i = 0; i < performance.getNumLayers(); ++i)
    {
        // The page factory below keeps this pointer and a reference to the editor and may run much
        // later, so both must outlive the strip.
        auto* layer = performance.getLayer (i);
        const auto name = "Layer " + juce::String::charToString ((juce::juce_wchar) ('A' + i));
        // Only the shown layer's page is made with the strip: a page is the larger part of
        // connecting, and most sessions look at one or two layers.
        addTab (name, juce::Colour (0xff333333), new LayerPageHolder ([&page = editor, layer, i] { return page.createLayerComponent (*layer, i); }),
                true);

        // The button exists only once addTab has run, so the enable switch is attached afterwards.
        auto* button = getTabbedButtonBar().getTabButton (i);
        auto* enable = new EnableButton (&editor, getEnableConnection (layer));
        button->setExtraComponent (enable, juce::TabBarButton::beforeText);
        enable->setVisible (true);
        button->resized();
    }
}

juce::Component* EditorComponent::LayerTabsComponent::getLayerPage (int index)
{
    auto* holder = getLayerPageHolder (index);
    return holder != nullptr ? &holder->getPage() : nullptr;
}

EditorComponent::LayerTabsComponent::LayerPageHolder* EditorComponent::LayerTabsComponent::getLayerPageHolder (int index)
{
    // The cast also gives null for a tab whose content is not a layer holder, so getLayerPage
    // returns null there too.
    return dynamic_cast<LayerPageHolder*> (getTabContentComponent (index));
}

void EditorComponent::LayerTabsComponent::currentTabChanged (int newCurrentTabIndex, const juce::String&)
{
    // The first tab becomes current while the strip is built, before the page holds it.
    if (editor.getLayerTabs() != this)
        return;

    // The tab without a layer selects nothing, but the page is still laid out again below, because
    // that tab changes which parts are visible.
    if (newCurrentTabIndex != editor.getNoLayerIndex())
        editor.selectLayer (newCurrentTabIndex, true);

    editor.resized();
}

juce::TabBarButton* EditorComponent::LayerTabsComponent::createTabButton (const juce::String& tabName, int tabIndex)
{
    // Layer tabs get a button that can copy and paste the layer; a tab after them falls through to
    // the ordinary button.
    if (tabIndex < performance.getNumLayers())
        return new CopyableLayerTabButton (tabName, getTabbedButtonBar(), *performance.getLayer (tabIndex));

    return TabComponent::createTabButton (tabName, tabIndex);
}

//==============================================================================
EditorComponent::EditorComponent (ApplicationContext* applicationContext, DatabasePopupOwner* owner, PerformanceParameterModel& performanceModel,
                                  juce::DragAndDropContainer* container, juce::Component* mainComponent)
    : EditorLibrarianModulationManagerComponent (performanceModel, mainComponent),
      context (applicationContext),
      popupOwner (owner),
      performance (performanceModel),
      dragContainer (container),
      noLayerIndex (performanceModel.getNumLayers())
{
    modulationList = std::make_unique<ModulationListComponent> (this);
    setModulationList (modulationList.get());
    addAndMakeVisible (*modulationList);

    // Registration happens only here, so a page made while there is no connection does not hear
    // the instrument's layer messages.
    if (context != nullptr && context->getClient() != nullptr && context->isConnected())
        context->getClient()->addServerMessageListener (1, this);
}

EditorComponent::~EditorComponent()
{
    // Unregistering comes before the lock, so that new messages stop arriving before the wait for
    // one in progress.
    if (context != nullptr && context->getClient() != nullptr)
        context->getClient()->removeServerMessageListener (1, this);

    // Waits for a notification being handled on the client thread.
    const std::lock_guard<std::mutex> lock (messageMutex);
    // The strips go while this object is still whole, because panels remove themselves from their
    // modulation manager when they are destroyed.
    bottomComponent.reset();
    // The manager's pointer to the list is cleared before the list is deleted, so it does not
    // dangle.
    setModulationList (nullptr);
    modulationList.reset();
    layerTabs.reset();
}

void EditorComponent::createLayerTabs()
{
    if (layerTabs != nullptr)
        removeChildComponent (layerTabs.get());

    layerTabs.reset();
    auto tabs = std::make_unique<LayerTabsComponent> (performance, *this);
    addAndMakeVisible (*tabs);
    // Stored only when the strip is complete. Until then getLayerTabs gives null, which is how
    // currentTabChanged recognises and ignores the changes that come while tabs are being added.
    layerTabs = std::move (tabs);
}

void EditorComponent::setBottomComponent (std::unique_ptr<BottomTabComponent> bottom)
{
    bottomComponent = std::move (bottom);

    if (bottomComponent != nullptr)
        addAndMakeVisible (*bottomComponent);
}

void EditorComponent::setContent (std::unique_ptr<BottomTabComponent> bottom)
{
    // Both strips must be in place before start, which selects a tab in one and has the other
    // filled.
    createLayerTabs();
    setBottomComponent (std::move (bottom));
    start();
}

void EditorComponent::start()
{
    std::int32_t layer = 0;

    if (auto* client = getConnectedClient (context); client == nullptr || ! client->getSelectedLayer (layer))
    {
        // Set again so that a value left behind by a failed call does not count.
        layer = 0;
    }
    else if (! juce::isPositiveAndBelow (layer, noLayerIndex))
    {
        // The answer is the instrument's: one out of range fails the call like any other failure.
        juce::Logger::writeToLog ("GetSelectedLayer answered layer " + juce::String (layer) + ", not one of 0 to "
                                  + juce::String (noLayerIndex - 1) + ": showing the first layer");
        layer = 0;
    }

    if (layerTabs != nullptr)
        layerTabs->setCurrentTabIndex (layer, false);

    // A new strip already has its first tab current, so selecting layer 0 above need not bring a
    // tab change; this call makes sure the bottom strip is filled. If the layer has been selected
    // already, selectLayer leaves the bottom pages alone.
    if (layer != noLayerIndex)
        selectLayer (layer, false);

    resized();
}

void EditorComponent::selectLayer (int layer, bool notifyInstrument)
{
    // The selection may refer to a control on the bottom pages that are removed below, so it is
    // dropped first.
    setSelectedConnection (nullptr, nullptr);

    if (bottomComponent != nullptr && layer != bottomComponent->getLayer())
    {
        bottomComponent->setLayer (layer);
        // Read before clearTabs loses it, so the user stays on the same tab position: with the
        // third tab shown, the new layer opens on its third tab. An empty strip answers -1, which
        // jmax below turns into the first tab.
        const auto shownTab = bottomComponent->getCurrentTabIndex();
        bottomComponent->clearTabs();
        bottomComponent->updateTabs (layer);
        bottomComponent->setCurrentTabIndex (juce::jmax (shownTab, 0), true);
    }

    if (notifyInstrument)
        if (auto* client = getConnectedClient (context))
            client->selectLayer (layer); // the page shows the layer whatever the instrument answers

    selectedLayer = layer;
}

void EditorComponent::paintOverChildren (juce::Graphics&)
{
    // JUCE calls this after the children have painted, so the mark is set once the page's content
    // has been drawn.
    StartupProbe::mark ("editor-page-painted");
}

void EditorComponent::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();

    // The tab without a layer covers the page and hides the list and the bottom strip; the path
    // below shows them again when a layer tab returns.
    if (layerTabs != nullptr && layerTabs->getCurrentTabIndex() == noLayerIndex)
    {
        layerTabs->setBounds (0, 0, width, height);
        modulationList->setVisible (false);

        if (bottomComponent != nullptr)
            bottomComponent->setVisible (false);

        return;
    }

    // At 1000 x 700 the bottom strip takes 309 from y 391, and the tabs get 723 x 389. The list is
    // 275 wide at x 725 and 359 high, starting at y 30 beside the tab row. The jmin calls shrink
    // these parts on a smaller page instead of letting sizes go negative.
    const auto bottomHeight = juce::jmin (height, 309);

    if (bottomComponent != nullptr)
    {
        bottomComponent->setBounds (0, height - bottomHeight, width, bottomHeight);
        bottomComponent->setVisible (true);
    }

    const auto above = height - bottomHeight;
    const auto side = juce::jmin (width, 275);
    const auto tabsHeight = above - juce::jmin (above, 2);
    const auto y = juce::jmin (tabsHeight, 30);
    modulationList->setBounds (width - side, y, side, tabsHeight - y);
    modulationList->setVisible (true);
    modulationList->toFront (false);

    if (layerTabs != nullptr)
        layerTabs->setBounds (0, 0, (width - side) - juce::jmin (width - side, 2), tabsHeight);
}

void EditorComponent::handleServerMessage (const ZubiProtocolMessage::ServerPublishMessage& message)
{
    if (! message.has_panel_layer_selected())
        return;

    // The tabs belong to the message thread: every check happens there.
    const std::lock_guard<std::mutex> lock (messageMutex);
    // The index is copied out because the posted call runs after this method has returned and must
    // not depend on the message.
    const int layer = message.panel_layer_selected().layer_index();
    juce::MessageManager::callAsync ([page = self, layer]
                                     {
                                         // The page can be deleted between the posting and this
                                         // call, so the copied handle is tested first.
                                         if (page != nullptr)
                                             page->layerSelectedOnInstrument (layer);
                                     });
}

void EditorComponent::layerSelectedOnInstrument (int layer)
{
    // While the tab without a layer is shown, a layer change on the instrument does not take the
    // user away from it.
    if (layerTabs == nullptr || layerTabs->getCurrentTabIndex() == noLayerIndex)
        return;

    // With four layers only 0 to 3 pass; a message for the layer already shown ends here without
    // rebuilding anything.
    if (! juce::isPositiveAndBelow (layer, noLayerIndex) || layer == layerTabs->getCurrentTabIndex())
        return;

    // Switching tabs can move the keyboard focus, so the window active beforehand is remembered
    // and gets the focus back at the end. The search stops at the first active window.
    juce::Component* activeWindow = nullptr;

    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows() && activeWindow == nullptr; ++i)
        if (auto* window = juce::TopLevelWindow::getTopLevelWindow (i); window->isActiveWindow())
            activeWindow = window;

    layerTabs->setCurrentTabIndex (layer, false);

    if (layer != noLayerIndex)
        selectLayer (layer, false);

    resized();

    if (activeWindow != nullptr)
        activeWindow->grabKeyboardFocus();
}
} // namespace Corvane::Common
