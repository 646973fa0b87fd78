#pragma once

#include "common/Widgets/ModulationSourceLabel.h"
#include "common/Panels/ComponentWithModulationsBase.h"
#include "common/Widgets/CopyableComponentBase.h"
#include "common/Panels/LfoGraphicComponent.h"
#include "common/Panels/TriggerComponent.h"
#include "common/Widgets/CachedGlyphLabel.h"
#include "common/Widgets/DividerComponent.h"
#include "common/Widgets/KnobWithLabel.h"

namespace Corvane::Common
{
class LfoParameterModel;

/** The panel of one LFO: waveform and its drawing, frequency or synchronised note length, start
    phase, offset, delay, fade, shape, intensity, the sync-notes settings and the trigger. */
class LfoComponent
    : public CopyableComponentBase<ComponentWithModulationsBase>,
      public ParameterConnection::Listener
{
public:
    /** A panel titled title over model, whose Intensity knob shows intensity. */
    LfoComponent (const juce::String& title, juce::DragAndDropContainer* dragContainer,
                  ModulationManagerComponent* manager, LfoParameterModel& model, ParameterConnection* intensity);
    ~LfoComponent() override;

    void paint (juce::Graphics& g) override;
    /** Fixed places, whatever the panel's size. */
    void resized() override;
    /** Freq, Phase, Offset, Fade, Curve and Delay. */
    void getModulatableConnections (juce::Array<ParameterConnection*>& connections) override;

    /** Tempo Sync shows Note and x instead of Freq. */
    void connectionValueChanged (ParameterConnection&) override { applySyncRule(); }
    void connectionTargetChanged (ParameterConnection&) override { applySyncRule(); }

    /** The LFO section the panel edits. */
    LfoParameterModel& getModel() const noexcept { return model; }

protected:
    /** Shows Freq without tempo sync, Note and x with it. */
    void applySyncRule();

    LfoParameterModel& model;
    CachedGlyphLabel curveModeCaption, syncModeCaption;
    ModulationSourceLabel title; // dragged onto a control, adds a modulation from this section
    PopupMenuLabel waveform;
    SimpleParameterTextButton tempoSync, syncNotes;
    KnobWithLabel frequency;
    WidgetWithLabel<NoteSlider> noteLength;
    WidgetWithLabel<ValueEdit> noteMultiplier;
    KnobWithLabel intensity, phase;
    SimpleParameterTextButton randomPhase;
    KnobWithLabel offset, delay, fade, shape;
    LfoGraphicComponent graphic;
    DividerComponent horizontalDivider, verticalDivider;
    TriggerComponent trigger;
    PopupMenuLabel shapeMode, syncNotesMode;

private:
    ParameterConnection* tempoSyncConnection = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoComponent)
};
} // namespace Corvane::Common
