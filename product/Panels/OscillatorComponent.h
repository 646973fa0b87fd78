#pragma once

#include "common/Panels/ComponentBase.h"
#include "common/Widgets/CachedGlyphLabel.h"
#include "common/Widgets/DatabaseSaveLoadIncDecComponent.h"
#include "common/Widgets/WidgetWithLabel.h"
#include "product/Parameter/SonavexParameterModel.h"

namespace Corvane::Common
{
class DatabasePopupOwner;
}

namespace Corvane::Sonavex
{
class WaveSequenceComponent;

/** The "Oscillator" panel of a layer: its Mode and, below, the editor of the chosen mode: one
    multisample, or the wave sequence. */
class OscillatorComponent : public Common::ComponentBase, public Common::ParameterConnection::Listener
{
public:
    /** The single multisample editor: the multisample, its channel select and start offset. */
    class MultiSampleComponent : public juce::Component
    {
    public:
        /** The editor over oscillator's multisample. */
        MultiSampleComponent (Common::DatabasePopupOwner& popupOwner, Common::ModulationManagerComponent* manager,
                              Common::ParameterModelSection& oscillator);
        ~MultiSampleComponent() override;

        void resized() override;

        /** The multisample selector. */
        Common::DatabaseSaveLoadIncDecComponent& getSelector() noexcept { return selector; }
        /** "Channel Select". */
        Common::WidgetWithLabel<Common::ValueEdit>& getChannelSelect() noexcept { return channelSelect; }
        /** "Start Offset". */
        Common::WidgetWithLabel<Common::ValueEdit>& getStartOffset() noexcept { return startOffset; }
        /** The "Multisample" caption. */
        Common::CachedGlyphLabel& getCaption() noexcept { return caption; }

    private:
        Common::DatabaseSaveLoadIncDecComponent selector;
        Common::WidgetWithLabel<Common::ValueEdit> channelSelect, startOffset;
        Common::CachedGlyphLabel caption;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MultiSampleComponent)
    };

    /** The panel of oscillator for the layer of layerIndex; dragContainer runs the wave sequence
        editor's modulation drags. */
    OscillatorComponent (Common::DatabasePopupOwner& popupOwner, juce::DragAndDropContainer* dragContainer,
                         Common::ModulationManagerComponent* manager, SonavexParameterModel::Patch::Oscillator& oscillator,
                         int layerIndex);
    ~OscillatorComponent() override;

    /** Lays the panel out and shows the editor of the current Mode. */
    void resized() override;

    /** A new Mode switches the editors at once. */
    void connectionValueChanged (Common::ParameterConnection&) override { resized(); }
    void connectionTargetChanged (Common::ParameterConnection&) override { resized(); }

    /** The Mode edit. */
    Common::WidgetWithLabel<Common::ValueEdit>& getModeEdit() noexcept { return *mode; }
    /** The multisample editor. */
    MultiSampleComponent& getMultiSampleEditor() noexcept { return *multiSample; }
    /** The wave sequence editor, made now when the Mode has not shown it yet. */
    WaveSequenceComponent& getWaveSequenceEditor();
    /** Whether the wave sequence editor has been made. */
    bool hasWaveSequenceEditor() const noexcept { return waveSequence != nullptr; }

private:
    Common::DatabasePopupOwner& popupOwner;
    juce::DragAndDropContainer* dragContainer;
    Common::ModulationManagerComponent* manager;
    SonavexParameterModel::Patch::Oscillator& oscillator;
    int layerIndex;
    std::unique_ptr<Common::WidgetWithLabel<Common::ValueEdit>> mode;
    std::unique_ptr<MultiSampleComponent> multiSample;
    std::unique_ptr<WaveSequenceComponent> waveSequence;
    Common::ParameterConnection* modeConnection = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OscillatorComponent)
};
} // namespace Corvane::Sonavex
