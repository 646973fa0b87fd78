/*
 * Builds the timing step's panel and shows only the controls that fit two settings of its lane:
 * "Mode" selects a note value or a time for the duration, and "Xfade Type" selects the crossfade
 * controls. The panel listens to both connections, and a change to either runs resized(), which
 * derives visibility and bounds anew. The parameters edited here belong to the step, while the two
 * that steer the layout belong to the lane.
 */
#include "common/Sequencer/TimingStepEditComponent.h"

namespace Corvane::Common
{
namespace
{
// Gives size, or less if less is left, but at least 0: atMost (40, 67) is 40 and atMost (-5, 69)
// is 0. Bounds therefore do not turn negative in a small panel.
int atMost (int left, int size) { return juce::jmax (0, juce::jmin (left, size)); }
} // namespace

SequencerComponent::TimingStepEditComponent::TimingStepEditComponent (ModulationManagerComponent* manager, LaneParameterModel& lane,
                                                                      StepParameterModel& step)
    : StepEditComponentWithProbability (manager, lane, step)
{
    using NoteWidget = WidgetWithLabel<NoteSlider>;
    using EditWidget = WidgetWithLabel<ValueEdit>;
    note = std::make_unique<NoteWidget> (manager, step.getConnection ("Duration Note"), NoteWidget::above, "Note");
    noteMultiplier = std::make_unique<EditWidget> (manager, step.getConnection ("Duration Note Mult"), EditWidget::left, "x");
    time = std::make_unique<KnobWithLabel> (manager, step.getConnection ("Duration Time"), "Time");
    stepType = std::make_unique<WidgetWithLabel<PopupMenuLabel>> (manager, step.getConnection ("Step Type"), WidgetWithLabel<PopupMenuLabel>::above,
                                                                 juce::String());
    xfadeNote = std::make_unique<NoteWidget> (manager, step.getConnection ("Xfade Note"), NoteWidget::above, "Xfade Note");
    xfadeMultiplier = std::make_unique<EditWidget> (manager, step.getConnection ("Xfade Note Mult"), EditWidget::left, "x");
    xfadeTime = std::make_unique<KnobWithLabel> (manager, step.getConnection ("Xfade Time"), "Xfade Time");
    fadeIn = std::make_unique<KnobWithLabel> (manager, step.getConnection ("Fade-in Shape"), "Fade-In");
    fadeOut = std::make_unique<KnobWithLabel> (manager, step.getConnection ("Fade-out Shape"), "Fade-Out");

    for (juce::Component* c : std::initializer_list<juce::Component*> { note.get(), noteMultiplier.get(), time.get(), stepType.get(),
                                                                        xfadeNote.get(), xfadeMultiplier.get(), xfadeTime.get(), fadeIn.get(),
                                                                        fadeOut.get() })
        addAndMakeVisible (c);

    // Either connection may be null. Without "Mode" the panel shows the time controls, and without
    // "Xfade Type" it shows no crossfade controls.
    modeConnection = lane.getConnection ("Mode");
    crossfadeTypeConnection = lane.getConnection ("Xfade Type");
    for (auto* c : { modeConnection, crossfadeTypeConnection })
        if (c != nullptr)
            c->addListener (this);
}

SequencerComponent::TimingStepEditComponent::~TimingStepEditComponent()
{
    // The connections are the lane's and are not owned here, so this listener must be taken off
    // them before it is destroyed.
    for (auto* c : { modeConnection, crossfadeTypeConnection })
        if (c != nullptr)
            c->removeListener (this);
}

void SequencerComponent::TimingStepEditComponent::getModulatableConnections (juce::Array<ParameterConnection*>& connections)
{
    // Both time knobs are listed even while hidden, so the result does not follow the lane's mode
    // or crossfade type.
    for (auto* knob : { probability.get(), time.get(), xfadeTime.get() })
        if (knob->getConnection() != nullptr)
            connections.add (knob->getConnection());
}

void SequencerComponent::TimingStepEditComponent::resized()
{
    StepEditComponentWithProbability::resized();
    const int W = getWidth();
    const int H = getHeight();
    const int top = getControlsTop();
    const bool tempo = modeConnection != nullptr && modeConnection->getIndex() != 0;
    const int r = atMost (H - top, 69);
    const int c = atMost (W, 56);

    note->setVisible (tempo);
    noteMultiplier->setVisible (tempo);
    time->setVisible (! tempo);

    // A note slider pair in its column less 2 px on each side: the slider centred in the top
    // 42 px, the multiplier centred in the 15 px below.
    const auto placePair = [&] (juce::Component& slider, int sliderWidth, juce::Component& mult, int columnX, int columnWidth)
    {
        // Example with r = 69 for the duration column (0, 56): cx is 2 and cw is 52, so the 55 px
        // slider lands at x = 1 by integer division. It sits at top + 2 and is 42 px high; the
        // multiplier follows at top + 44.
        const int cx = columnX + 2;
        const int cw = juce::jmax (0, columnWidth - 4);
        const int ctop = top + atMost (r, 2);
        const int ch = juce::jmax (0, r - 4);
        const int noteHeight = atMost (ch, 42);
        // The widgets keep their full size and only move: if ch is below 42, the slider is centred
        // on the shorter space and extends past it above and below.
        slider.setBounds (cx + (cw - sliderWidth) / 2, ctop + (noteHeight - 42) / 2, sliderWidth, 42);
        const int space = atMost (ch - noteHeight, 15);
        mult.setBounds (cx + (cw - 55) / 2, ctop + noteHeight + (space - 15) / 2, 55, 15);
    };

    if (tempo)
        placePair (*note, 55, *noteMultiplier, 0, c);
    else
        time->setBounds (0, top, c, r);

    // Type 0 hides all crossfade controls, type 2 shows the note pair, and any other type shows
    // the time knob. The fade shapes appear for every type but 0.
    const int t = crossfadeTypeConnection != nullptr ? crossfadeTypeConnection->getIndex() : 0;
    xfadeNote->setVisible (t == 2);
    xfadeMultiplier->setVisible (t == 2);
    xfadeTime->setVisible (t != 0 && t != 2);
    fadeIn->setVisible (t != 0);
    fadeOut->setVisible (t != 0);

    // x is the left edge of the next free column. The crossfade controls push it right, so that
    // probability closes up to the duration column when they are hidden.
    int x = c;
    if (t != 0)
    {
        const int k = atMost (W - c, 67);
        if (t == 2)
            placePair (*xfadeNote, 63, *xfadeMultiplier, c, k);
        else
            xfadeTime->setBounds (c, top, k, r);
        x = c + k;

        // With W = 300 and a crossfade, the fades start at 123 and 179, and probability starts at
        // 235 with the 65 px that are left.
        for (auto* knob : { fadeIn.get(), fadeOut.get() })
        {
            const int kw = atMost (W - x, 56);
            knob->setBounds (x, top, kw, r);
            x += kw;
        }
    }

    probability->setBounds (x, top, atMost (W - x, 67), r);
    // The step type goes in a second row, 5 px under the knobs, and does not depend on either
    // setting.
    const int typeY = top + r + 5;
    stepType->setBounds (0, typeY, atMost (W, 80), atMost (H - typeY, 36));
}
} // namespace Corvane::Common
