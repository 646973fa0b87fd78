/*
 * Builds the timing lane's panel and switches it between a time layout and a tempo layout. The
 * panel listens to the lane's "Mode" parameter, and a change of its value or target runs
 * resized(), which sets both the bounds and the visibility of the controls. The widgets for both
 * modes exist throughout; a mode change only shows or hides them.
 */
#include "common/Sequencer/TimingLaneEditComponent.h"

namespace Corvane::Common
{
SequencerComponent::TimingLaneEditComponent::TimingLaneEditComponent (DatabasePopupOwner& popupOwner,
                                                                      ModulationManagerComponent* manager,
                                                                      LaneParameterModel& model)
    : LaneEditComponent (popupOwner, manager, model)
{
    modeConnection = model.getConnection ("Mode");
    modeButton = std::make_unique<SimpleParameterTextButton> (manager, modeConnection, juce::Colour (0xff2a7adb),
                                                              juce::Colour (0xff3c9a54), "Time Mode", "Tempo Mode");
    speedTime = std::make_unique<KnobWithLabel> (manager, model.getConnection ("Speed (Time)"), "Speed");
    speedTempo = std::make_unique<KnobWithLabel> (manager, model.getConnection ("Speed (Tempo)"), "Speed");
    swing = std::make_unique<KnobWithLabel> (manager, model.getConnection ("Swing"), juce::String());
    swingResolution = std::make_unique<WidgetWithLabel<NoteResolutionSlider>> (
        manager, model.getConnection ("Swing Resolution"), WidgetWithLabel<NoteResolutionSlider>::above, "Swing Res");
    crossfadeType = std::make_unique<WidgetWithLabel<PopupMenuLabel>> (
        manager, model.getConnection ("Xfade Type"), WidgetWithLabel<PopupMenuLabel>::above, "Xfade Type");

    for (juce::Component* c :
         std::initializer_list<juce::Component*> { modeButton.get(), speedTime.get(), speedTempo.get(), swing.get(),
                                                   swingResolution.get(), crossfadeType.get() })
        addAndMakeVisible (c);

    // The lane may have no "Mode" connection; then nothing is listened to and resized() keeps the
    // time layout.
    if (modeConnection != nullptr)
        modeConnection->addListener (this);
}

SequencerComponent::TimingLaneEditComponent::~TimingLaneEditComponent()
{
    // The connection is not owned by the panel, so it must drop its pointer to this listener
    // before the panel goes.
    if (modeConnection != nullptr)
        modeConnection->removeListener (this);
}

void SequencerComponent::TimingLaneEditComponent::getModulatableConnections (
    juce::Array<ParameterConnection*>& connections)
{
    LaneEditComponent::getModulatableConnections (connections);
    // Both speed knobs are listed whichever mode is active, so the result does not depend on what
    // is visible. Swing resolution and crossfade type are not added.
    for (auto* knob : { speedTime.get(), speedTempo.get(), swing.get() })
        if (knob->getConnection() != nullptr)
            connections.add (knob->getConnection());
}

void SequencerComponent::TimingLaneEditComponent::resized()
{
    LaneEditComponent::resized();
    const auto R = getRemainingArea();
    // The left column holds the button with the popup under it. With 60 px of height the button
    // takes 3 to 21, and the popup starts at 24 and gets its full 36 px.
    const int k = atMost (R.getWidth(), 95);
    const int buttonY = R.getY() + 3;
    const int bh = atMost (R.getBottom() - buttonY, 18);
    modeButton->setBounds (R.getX(), buttonY, k, bh);
    const int popupY = buttonY + bh + 3;
    crossfadeType->setBounds (R.getX(), popupY, k, atMost (R.getBottom() - popupY, 36));

    const int gap = atMost (R.getWidth() - k, 5);
    int x = R.getX() + k + gap;
    const int kh = atMost (R.getHeight(), 55);
    // The lambda captures x by reference, so each call measures from the current x to the right
    // edge. In a 300 px area the controls start at offsets 100, 167 and 234, and the last one gets
    // 66 px instead of 67.
    const auto knobWidth = [&] (int most) { return atMost (R.getRight() - x, most); };
    const int speedWidth = knobWidth (67);
    // The two speed knobs share the same bounds, since only one of them is visible at a time.
    speedTime->setBounds (x, R.getY(), speedWidth, kh);
    speedTempo->setBounds (x, R.getY(), speedWidth, kh);
    x += speedWidth;
    const int swingWidth = knobWidth (67);
    swing->setBounds (x, R.getY(), swingWidth, kh);
    x += swingWidth;
    swingResolution->setBounds (x, R.getY(), knobWidth (67), atMost (R.getHeight(), 44));

    // Index 0 is time mode and any other index is tempo mode. Swing and its resolution appear only
    // in tempo mode.
    const bool tempo = modeConnection != nullptr && modeConnection->getIndex() != 0;
    speedTime->setVisible (! tempo);
    speedTempo->setVisible (tempo);
    swing->setVisible (tempo);
    swingResolution->setVisible (tempo);
}
} // namespace Corvane::Common
