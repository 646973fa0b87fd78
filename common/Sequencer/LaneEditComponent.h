#pragma once

#include "common/Sequencer/SequencerComponent.h"
#include "common/Widgets/PopupMenuLabel.h"

namespace Corvane::Common
{/** The panel of a selected lane: its name and selector, start, end and loop steps, repeats,
    loop mode, random order and note-on advance; the lane kinds add theirs below. */
class SequencerComponent::LaneEditComponent : public SequencerComponentBase::LaneEditComponentBase
{
public:
    /** The panel over model; popupOwner serves the lane selector. */
    LaneEditComponent (DatabasePopupOwner& popupOwner, ModulationManagerComponent* manager, LaneParameterModel& model);
    ~LaneEditComponent() override;

    void resized() override;
    void getModulatableConnections (juce::Array<ParameterConnection*>& connections) override;

    /** The lane's name. */
    juce::Label& getNameLabel() noexcept { return nameLabel; }
    /** A value edit: 0 Start, 1 End, 2 Loop Start, 3 Loop End (null when the lane has none). */
    WidgetWithLabel<ValueEdit>* getValueEdit (int index) const noexcept { return valueEdits[(size_t) index].get(); }
    /** "Repeats". */
    KnobWithLabel& getRepeats() const noexcept { return *repeats; }
    /** "Random Order". */
    SimpleParameterTextButton& getRandomOrder() const noexcept { return *randomOrder; }
    /** "Note On Advance". */
    SimpleParameterTextButton& getNoteOnAdvance() const noexcept { return *noteOnAdvance; }
    /** "Loop Mode". */
    PopupMenuLabel& getLoopMode() const noexcept { return *loopMode; }
    /** The lane selector. */
    DatabaseSaveLoadIncDecComponent& getLaneSelector() const noexcept { return *laneSelector; }
    /** The area below the generic controls, for the kinds' own. */
    juce::Rectangle<int> getRemainingArea() const noexcept { return remaining; }

protected:
    /** size, cut to what is left and never negative: the layouts shrink rather than overlap. */
    static int atMost (int left, int size) noexcept { return juce::jmax (0, juce::jmin (left, size)); }
    /** The colour of the panels' buttons when off. */
    static juce::Colour getOffColour() noexcept { return juce::Colour (0xff626262); }
    /** The colour of the panels' buttons when on. */
    static juce::Colour getOnColour() noexcept { return juce::Colour (0xff2a7adb); }

private:
    juce::Label nameLabel;
    std::unique_ptr<DatabaseSaveLoadIncDecComponent> laneSelector;
    std::array<std::unique_ptr<WidgetWithLabel<ValueEdit>>, 4> valueEdits;
    std::unique_ptr<KnobWithLabel> loopKnobs[2];
    std::unique_ptr<KnobWithLabel> repeats;
    std::unique_ptr<SimpleParameterTextButton> randomOrder;
    std::unique_ptr<SimpleParameterTextButton> noteOnAdvance;
    std::unique_ptr<PopupMenuLabel> loopMode;
    juce::Rectangle<int> remaining;
};
} // namespace Corvane::Common
