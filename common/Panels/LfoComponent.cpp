/*
 * Connects the controls of one LFO to its parameter model and keeps the frequency and note-length
 * controls exclusive. The constructor builds the controls, starts listening to Tempo Sync and
 * applies the rule once; later changes arrive through the listener callbacks, which call the same
 * rule. The waveform drawing gets the model itself and follows it independently of this panel.
 */
#include "common/Panels/LfoComponent.h"

#include "common/Parameter/Patch/LfoParameterModel.h"

namespace Corvane::Common
{
namespace
{
const juce::Colour offColour (0xff626262), accentColour (0xff2a7adb);

// Makes the font at each call, so no juce::Font is created as a static object before JUCE is
// initialised.
juce::Font captionFont()
{
    return juce::Font (11.0f, juce::Font::plain);
}
} // namespace

// The intensity connection is passed in separately and is not looked up in lfo. The panel keeps a
// reference to lfo, which must therefore outlive it.
LfoComponent::LfoComponent (const juce::String& titleText, juce::DragAndDropContainer* dragContainer,
                            ModulationManagerComponent* manager, LfoParameterModel& lfo,
                            ParameterConnection* intensityConnection)
    : CopyableComponentBase<ComponentWithModulationsBase> (&lfo, manager), model (lfo),
      curveModeCaption ({}, captionFont(), juce::Justification::centredLeft),
      syncModeCaption ({}, captionFont(), juce::Justification::centredLeft),
      title (titleText, dragContainer, lfo.getModulationSourceId()),
      waveform (manager, lfo.getConnection ("Waveform"), 11, juce::Justification::centredLeft),
      tempoSync (manager, lfo.getConnection ("Tempo Sync"), offColour, accentColour, {}, {}),
      syncNotes (manager, lfo.getConnection ("Sync Notes"), offColour, accentColour, {}, {}),
      frequency (manager, lfo.getConnection ("Frequency"), "Freq"),
      noteLength (manager, lfo.getConnection ("Note Length"), WidgetWithLabel<NoteSlider>::above, "Note"),
      noteMultiplier (manager, lfo.getConnection ("Note Length Mult"), WidgetWithLabel<ValueEdit>::left, "x"),
      intensity (manager, intensityConnection, "Intensity"),
      phase (manager, lfo.getConnection ("Start Phase"), "Phase"),
      randomPhase (manager, lfo.getConnection ("Random Phase"), offColour, accentColour, "RND", {}),
      offset (manager, lfo.getConnection ("Offset"), {}), delay (manager, lfo.getConnection ("Delay"), {}),
      fade (manager, lfo.getConnection ("Fade"), {}), shape (manager, lfo.getConnection ("Curve"), {}), graphic (&lfo),
      trigger (manager, lfo.getConnection ("Trigger Source"), lfo.getConnection ("Trigger Threshold"), nullptr,
               "Trigger Source", "Threshold"),
      shapeMode (manager, lfo.getConnection ("Curve Mode"), 11, juce::Justification::centredLeft),
      syncNotesMode (manager, lfo.getConnection ("Sync Notes Mode"), 11, juce::Justification::centredLeft)
{
    title.setColour (juce::Label::textColourId, juce::Colour (0xffd9d9d9));
    randomPhase.getButtonLookAndFeel().setFontHeightFactor (0.9f);

    for (juce::Component* child : std::initializer_list<juce::Component*> {
             &title, &waveform, &tempoSync, &syncNotes, &frequency, &noteLength, &noteMultiplier, &intensity, &phase,
             &randomPhase, &offset, &delay, &fade, &shape, &graphic, &horizontalDivider, &verticalDivider, &trigger })
        addAndMakeVisible (child);

    curveModeCaption.setText ("Curve Mode", juce::dontSendNotification);
    addAndMakeVisible (curveModeCaption);
    addAndMakeVisible (shapeMode);
    syncModeCaption.setText ("Mode", juce::dontSendNotification);
    addAndMakeVisible (syncModeCaption);
    addAndMakeVisible (syncNotesMode);

    // The pointer is kept so that the destructor unregisters from the very connection used here;
    // it stays null if the model has no such parameter.
    if ((tempoSyncConnection = lfo.getConnection ("Tempo Sync")) != nullptr)
        tempoSyncConnection->addListener (this);

    // Must follow the addAndMakeVisible calls, which show all three controls that the rule
    // switches. It also sets the initial state, before the parameter has changed.
    applySyncRule();
}

LfoComponent::~LfoComponent()
{
    // Without this the connection would go on calling a destroyed panel.
    if (tempoSyncConnection != nullptr)
        tempoSyncConnection->removeListener (this);
}

void LfoComponent::applySyncRule()
{
    // Index 0 means no sync, and a missing connection counts as the same, so Freq is then the
    // control on show.
    const bool synced = tempoSyncConnection != nullptr && tempoSyncConnection->getIndex() != 0;
    noteLength.setVisible (synced);
    noteMultiplier.setVisible (synced);
    frequency.setVisible (! synced);
}

void LfoComponent::paint (juce::Graphics& g)
{
    // Asks the look and feel directly, so a colour set on the panel itself with setColour has no
    // effect here. JUCE expects id 2 to be registered there.
    g.fillAll (getLookAndFeel().findColour (2));
}

void LfoComponent::resized()
{
    // The controls reach 269 pixels across and 267 down, so a smaller panel cuts some off. The
    // title and the waveform pop-up overlap between x = 95 and 126; the pop-up was added later and
    // lies on top.
    title.setBounds (10, 6, 116, 15);
    waveform.setBounds (95, 4, 115, 16);
    tempoSync.setBounds (215, 4, 54, 16);
    syncNotes.setBounds (191, 218, 70, 16);
    // Freq covers the same area as the next two controls, which is why applySyncRule must never
    // leave both sets visible.
    frequency.setBounds (216, 31, 52, 55);
    noteLength.setBounds (225, 30, 34, 43);
    noteMultiplier.setBounds (217, 72, 50, 16);
    intensity.setBounds (216, 95, 52, 55);
    phase.setBounds (129, 95, 43, 55);
    randomPhase.setBounds (174, 125, 22, 12);
    offset.setBounds (66, 95, 43, 55);
    delay.setBounds (3, 95, 43, 55);
    fade.setBounds (3, 159, 43, 55);
    shape.setBounds (66, 159, 43, 55);
    graphic.setBounds (5, 22, 205, 67);
    horizontalDivider.setBounds (5, 222, 153, 1);
    verticalDivider.setBounds (185, 218, 1, 49);
    trigger.setBounds (5, 231, 153, 36);
    curveModeCaption.setBounds (120, 164, 58, 16);
    shapeMode.setBounds (120, 180, 71, 16);
    syncModeCaption.setBounds (191, 235, 78, 16);
    syncNotesMode.setBounds (191, 251, 70, 16);
}

void LfoComponent::getModulatableConnections (juce::Array<ParameterConnection*>& connections)
{
    // These names must match the model's parameter names. Intensity is not among them, as its
    // connection comes from the constructor's caller.
    for (const char* name : { "Frequency", "Start Phase", "Offset", "Fade", "Curve", "Delay" })
        connections.add (model.getConnection (name));
}
} // namespace Corvane::Common
