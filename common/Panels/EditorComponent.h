#pragma once

#include "common/Modulation/EditorLibrarianModulationManagerComponent.h"
#include "common/Panels/BottomTabComponent.h"
#include "common/Panels/PageHolder.h"
#include "common/Widgets/CopyableComponentBase.h"

#include "API/Client/ServerMessageListener.h"

#include <memory>
#include <mutex>

namespace Corvane::Common
{
class ApplicationContext;
class DatabasePopupOwner;
class ModulationListComponent;
class ParameterModelSection;

/** The EDITOR page: a tab per layer, a bottom strip with the selected layer's further pages and
    the modulation list. It is the modulation manager of its panels and keeps the selected layer
    tab in step with the layer selected on the instrument, both ways. */
class EditorComponent : public EditorLibrarianModulationManagerComponent, public ServerMessageListener
{
public:
    /** The strip of layer tabs ("Layer A" ...), each with the layer's enable button before its text. */
    class LayerTabsComponent : public TabComponent
    {
    public:
        /** The tab of one layer: its right-click menu (also on the tab's enable button) copies
            the whole layer and pastes a copied layer onto it. */
        class CopyableLayerTabButton : public CopyableComponentBase<TabComponent::TabButton>
        {
        public:
            /** The tab named name of layer's section. */
            CopyableLayerTabButton (const juce::String& name, juce::TabbedButtonBar& bar, ParameterModelSection& layer);
            ~CopyableLayerTabButton() override;

            /** The layer's section. */
            ParameterModelSection& getLayerModel() const noexcept { return layerModel; }

            /** Pastes the layer, then gives the target back its own vector envelope output. */
            void paste (const ObjectReference<Object>& target) override;

        private:
            /** Hands right clicks on the tab's child components (its enable button) to the tab. */
            struct ChildRightClicks : public juce::MouseListener
            {
                explicit ChildRightClicks (CopyableLayerTabButton& owner) : button (owner) {}
                void mouseDown (const juce::MouseEvent& event) override;
                CopyableLayerTabButton& button;
            };

            ParameterModelSection& layerModel;
            ChildRightClicks childRightClicks { *this };
        };

        /** What a layer tab holds: the layer's page, made when the tab is first shown. */
        using LayerPageHolder = PageHolder;

        /** A tab per layer of performance, pages made by editor when first shown. */
        LayerTabsComponent (PerformanceParameterModel& performance, EditorComponent& editor);

        /** The page of a layer's tab (made now when it was not yet), or null for another index. */
        juce::Component* getLayerPage (int index);
        /** The holder of a layer's tab, or null for another index. */
        LayerPageHolder* getLayerPageHolder (int index);

        /** A click on a tab (once the page holds the strip): selects its layer and lays the page out. */
        void currentTabChanged (int newCurrentTabIndex, const juce::String& newCurrentTabName) override;
        /** A CopyableLayerTabButton for a layer's tab, a plain tab button for any other. */
        juce::TabBarButton* createTabButton (const juce::String& tabName, int tabIndex) override;

    private:
        PerformanceParameterModel& performance;
        EditorComponent& editor;
    };

    /** The page over performance; registered for the instrument's notifications of object id 1. */
    EditorComponent (ApplicationContext* context, DatabasePopupOwner* popupOwner, PerformanceParameterModel& performance,
                     juce::DragAndDropContainer* dragContainer, juce::Component* mainComponent);
    /** Unregisters, then deletes the bottom strip, the modulation list and the layer tabs. */
    ~EditorComponent() override;

    /** The page of a layer tab. */
    virtual juce::Component* createLayerComponent (ParameterModelSection& layer, int index) = 0;
    /** Shows a layer: clears the modulation target, rebuilds the bottom pages for a new layer
        (keeping the bottom tab) and, when asked and connected, tells the instrument. */
    virtual void selectLayer (int layer, bool notifyInstrument);

    /** New layer tabs and the given bottom strip; then the start selection. */
    void setContent (std::unique_ptr<BottomTabComponent> bottom);

    /** Bottom strip, modulation list at the right and layer tabs above. */
    void resized() override;
    /** Marks the painted page for the start-up probe. */
    void paintOverChildren (juce::Graphics& g) override;
    /** The instrument's layer selection (client thread): posted to the message thread. */
    void handleServerMessage (const ZubiProtocolMessage::ServerPublishMessage& message) override;

    /** The layer tabs, or null before they are built. */
    LayerTabsComponent* getLayerTabs() const noexcept { return layerTabs.get(); }
    /** The bottom strip, or null. */
    BottomTabComponent* getBottomComponent() const noexcept { return bottomComponent.get(); }
    /** The modulation list. */
    ModulationListComponent& getModulationListComponent() const noexcept { return *modulationList; }
    /** The layer shown. */
    int getSelectedLayer() const noexcept { return selectedLayer; }
    /** The tab index that stands for no layer: the number of layers. */
    int getNoLayerIndex() const noexcept { return noLayerIndex; }
    /** The application context. */
    ApplicationContext* getApplicationContext() const noexcept { return context; }
    /** The main component's database pop-up owner. */
    DatabasePopupOwner* getDatabasePopupOwner() const noexcept { return popupOwner; }
    /** The main component's drag-and-drop container. */
    juce::DragAndDropContainer* getDragContainer() const noexcept { return dragContainer; }

protected:
    /** Builds the layer tabs (replacing old ones) and shows them. */
    void createLayerTabs();
    /** Takes the bottom strip (replacing an old one) and shows it. */
    void setBottomComponent (std::unique_ptr<BottomTabComponent> bottom);
    /** Asks the instrument for its layer, makes that tab current and shows the layer. */
    void start();

private:
    /** The posted half of the instrument's layer selection. */
    void layerSelectedOnInstrument (int layer);

    std::unique_ptr<LayerTabsComponent> layerTabs;
    std::unique_ptr<ModulationListComponent> modulationList;
    std::unique_ptr<BottomTabComponent> bottomComponent;
    ApplicationContext* context;
    DatabasePopupOwner* popupOwner;
    PerformanceParameterModel& performance;
    juce::DragAndDropContainer* dragContainer;
    int noLayerIndex;
    int selectedLayer = 0;
    juce::Component::SafePointer<EditorComponent> self { this };
    std::mutex messageMutex;
};
} // namespace Corvane::Common
