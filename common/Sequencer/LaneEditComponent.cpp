/*
 * Builds and lays out the controls for the settings that lanes share, in one of two forms. A model
 * with start and end steps gets four value edits; another gets two loop knobs. The constructor
 * makes that choice once, and the later methods recognise it by which pointers are set. resized
 * places the controls from the top and leaves the area below them in remaining.
 */
#include "common/Sequencer/LaneEditComponent.h"

namespace Corvane::Common
{
SequencerComponent::LaneEditComponent::LaneEditComponent (DatabasePopupOwner& popupOwner, ModulationManagerComponent* manager,
                                                          LaneParameterModel& model)
    : LaneEditComponentBase (manager)
{
    // Only the address is kept, so the model must outlive this component.
    laneModel = &model;
    nameLabel.setText (model.getName(), juce::dontSendNotification);
    nameLabel.setFont (juce::Font (15.0f));
    nameLabel.setColour (juce::Label::textColourId, juce::Colour (0xffb3b3b3));
    addAndMakeVisible (nameLabel);

    laneSelector = std::make_unique<DatabaseSaveLoadIncDecComponent> (manager, popupOwner, model, juce::Font (11.0f), true,
                                                                      juce::String());
    addAndMakeVisible (*laneSelector);

    // The order matters: the value edits use all four entries, while the knobs use the last two
    // through i + 2, and resized relies on the same positions.
    const char* const names[4] { "Start Step", "End Step", "Loop Start Step", "Loop End Step" };
    const char* const captions[4] { "Start", "End", "Loop Start", "Loop End" };

    if (model.hasStartAndEndSteps())
    {
        for (size_t i = 0; i < 4; ++i)
        {
            valueEdits[i] = std::make_unique<WidgetWithLabel<ValueEdit>> (manager, model.getConnection (names[i]),
                                                                         WidgetWithLabel<ValueEdit>::above, captions[i]);
            valueEdits[i]->getWidget().setColour (juce::Label::backgroundColourId, juce::Colour (0xff1c1c1c));
            addAndMakeVisible (*valueEdits[i]);
        }
    }
    else
    {
        for (size_t i = 0; i < 2; ++i)
        {
            loopKnobs[i] = std::make_unique<KnobWithLabel> (manager, model.getConnection (names[i + 2]), captions[i + 2]);
            addAndMakeVisible (*loopKnobs[i]);
        }
    }

    repeats = std::make_unique<KnobWithLabel> (manager, model.getConnection ("Repeats"), juce::String());
    randomOrder = std::make_unique<SimpleParameterTextButton> (manager, model.getConnection ("Random Order"), getOffColour(),
                                                               getOnColour(), juce::String(), juce::String());
    noteOnAdvance = std::make_unique<SimpleParameterTextButton> (manager, model.getConnection ("Note On Advance"), getOffColour(),
                                                                 getOnColour(), juce::String(), juce::String());
    loopMode = std::make_unique<PopupMenuLabel> (manager, model.getConnection ("Loop Mode"), 11, juce::Justification::centredLeft);

    for (juce::Component* c : std::initializer_list<juce::Component*> { repeats.get(), randomOrder.get(), noteOnAdvance.get(), loopMode.get() })
        addAndMakeVisible (c);
}

SequencerComponent::LaneEditComponent::~LaneEditComponent()
{
    // Controls go in the reverse order of their creation. Whichever form was not built holds null
    // pointers, for which reset does nothing.
    loopMode.reset();
    noteOnAdvance.reset();
    randomOrder.reset();
    repeats.reset();
    for (int i = 3; i >= 0; --i)
        valueEdits[(size_t) i].reset();
    loopKnobs[1].reset();
    loopKnobs[0].reset();
    laneSelector.reset();
}

void SequencerComponent::LaneEditComponent::getModulatableConnections (juce::Array<ParameterConnection*>& connections)
{
    // Loop knobs exist only for models without start and end steps, so with value edits only
    // Repeats can be added. Connections are appended and the array is not cleared first.
    for (auto& knob : loopKnobs)
        if (knob != nullptr && knob->getConnection() != nullptr)
            connections.add (knob->getConnection());
    // The constructor creates repeats in both forms, so only its connection needs a null test.
    if (repeats->getConnection() != nullptr)
        connections.add (repeats->getConnection());
}

void SequencerComponent::LaneEditComponent::resized()
{
    const int W = getWidth();
    const int H = getHeight();
    // Heights and widths are taken from what is left, so a small component shrinks its controls.
    // At 400 by 200 the name row is 18 high, the controls start at y 23 and are 69 high, ending at
    // 92.
    const int r0 = atMost (H, 18);
    const int nameWidth = atMost (W, 100);
    nameLabel.setBounds (0, 0, nameWidth, r0);
    laneSelector->setBounds (nameWidth, 0, atMost (W - nameWidth, 200), r0);

    int left = H - r0;
    const int y = r0 + atMost (left, 5);
    left = H - y;
    const int r1 = atMost (left, 69);
    int x = 0;

    // The constructor makes all four value edits or none, so testing the first one decides the
    // form.
    if (valueEdits[0] != nullptr)
    {
        const int c = atMost (W, 124);
        const int ew0 = atMost (c, 60);
        const int ew1 = atMost (c - ew0 - 2, 60);
        const int rh0 = atMost (r1, 29);
        const int rh1 = atMost (r1 - rh0 - 3, 29);
        valueEdits[0]->setBounds (0, y, ew0, rh0);
        // The second column starts at 62, after a 60 wide edit and a gap of 2; jmin keeps it
        // inside the block when the component is narrower than that.
        valueEdits[1]->setBounds (juce::jmin (c, ew0 + 2), y, ew1, rh0);
        // The lower row starts 29 + 3 = 32 below the upper one, and together they take 61 of the
        // 69 pixels.
        valueEdits[2]->setBounds (0, y + juce::jmin (r1, rh0 + 3), ew0, rh1);
        valueEdits[3]->setBounds (juce::jmin (c, ew0 + 2), y + juce::jmin (r1, rh0 + 3), ew1, rh1);
        x = c;
        const int rw = atMost (W - x, 60);
        repeats->setBounds (x, y, rw, r1);
        x += rw;
    }
    else
    {
        // Both loop knobs exist here, so no null test is needed; at full width the three knobs end
        // at x 201.
        for (auto* knob : { loopKnobs[0].get(), loopKnobs[1].get(), repeats.get() })
        {
            const int kw = atMost (W - x, 67);
            knob->setBounds (x, y, kw, r1);
            x += kw;
        }
    }

    // The column takes the rest of the width less 4. At width 400 that is 212 beside the value
    // edits, where x is 184, and 195 beside the knobs.
    const int columnWidth = juce::jmax (0, W - x - 4);
    int cy = y;
    const int h0 = atMost (y + r1 - cy, 18);
    loopMode->setBounds (x, cy, columnWidth, h0);
    // Three rows of 18 with gaps of 2 need 58 pixels, which fit in the full 69; in a lower block
    // the later rows shrink first.
    cy += h0 + 2;
    const int h1 = atMost (y + r1 - cy, 18);
    randomOrder->setBounds (x, cy, columnWidth, h1);
    cy += h1 + 2;
    const int h2 = atMost (y + r1 - cy, 18);
    noteOnAdvance->setBounds (x, cy, columnWidth, h2);

    const int below = juce::jmax (0, H - (y + r1));
    const int g = atMost (below, 4);
    // Starts up to 4 pixels below the controls: at 400 by 200 it is y 96 and height 104. With no
    // room left, the height is 0, not negative.
    remaining = juce::Rectangle<int> (0, y + r1 + g, W, juce::jmax (0, below - g));
}
} // namespace Corvane::Common
