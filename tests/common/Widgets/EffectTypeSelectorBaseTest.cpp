// The effect type combo box over the effect type table: its items, the selected type's name
// without " (All)", and wheel stepping (one step per event, clamped at the ends).

#include "WidgetTestSupport.h"

#include "common/Widgets/EffectTypeSelectorBase.h"

#include "Catalogue/Tables/EffectTypeTable.h"

namespace CorvaneEditorTest
{
using Corvane::Common::EffectTypeSelectorBase;

TEST (EffectTypeSelectorBase, ListsTheCategoryAndNamesTheSelectionWithoutItsAllSuffix)
{
    Corvane::getEffectTypeTable();
    const auto& reverbs = Corvane::EffectTypeTable::getInstance().groups[3];
    EffectTypeSelectorBase selector (3);

    ASSERT_EQ (selector.getNumItems(), (int) reverbs.size());
    EXPECT_EQ (selector.getItemText (0), juce::String (reverbs[0].name));
    EXPECT_EQ (selector.getItemId (0), 1);
    EXPECT_FALSE (selector.getWantsKeyboardFocus());

    // No selection counts as the first entry, "Reverb (All)".
    EXPECT_EQ (selector.getSelectedTypeName(), "Reverb");
    EXPECT_EQ (selector.getSelectedTypeUuid(), juce::String (reverbs[0].uuid));

    selector.setSelectedItemIndex (1, juce::dontSendNotification);
    EXPECT_EQ (selector.getSelectedTypeName(), juce::String (reverbs[1].name));
}

TEST (EffectTypeSelectorBase, OneWheelEventStepsOnceAndTheEndsHold)
{
    EffectTypeSelectorBase selector (0);
    juce::Component parent;
    parent.addAndMakeVisible (selector);
    const int last = selector.getNumItems() - 1;
    ASSERT_GT (last, 1);
    selector.setSelectedItemIndex (0, juce::dontSendNotification);

    const auto t0 = juce::Time::getCurrentTime();
    const auto at = [&] (int ms) { return mouseEventAt (selector, { 5.0f, 5.0f }, {}, t0 + juce::RelativeTime::milliseconds (ms)); };

    // Down selects the next type; the same event delivered twice moves once.
    selector.mouseWheelMove (at (1), wheel (0.0f, -1.0f));
    selector.mouseWheelMove (at (1), wheel (0.0f, -1.0f));
    EXPECT_EQ (selector.getSelectedItemIndex(), 1);

    // A horizontal-only movement is ignored; a reversed wheel turns the direction.
    selector.mouseWheelMove (at (2), wheel (1.0f, 0.0f));
    EXPECT_EQ (selector.getSelectedItemIndex(), 1);
    selector.mouseWheelMove (at (3), wheel (0.0f, -1.0f, true));
    EXPECT_EQ (selector.getSelectedItemIndex(), 0);
    selector.mouseWheelMove (at (4), wheel (0.0f, 1.0f));
    EXPECT_EQ (selector.getSelectedItemIndex(), 0);

    // At the last item scrolling down stays.
    selector.setSelectedItemIndex (last, juce::dontSendNotification);
    selector.mouseWheelMove (at (5), wheel (0.0f, -1.0f));
    EXPECT_EQ (selector.getSelectedItemIndex(), last);

    // Switched off, or in a disabled parent, the wheel does nothing.
    selector.setWheelEnabled (false);
    selector.mouseWheelMove (at (6), wheel (0.0f, 1.0f));
    EXPECT_EQ (selector.getSelectedItemIndex(), last);
    selector.setWheelEnabled (true);
    parent.setEnabled (false);
    selector.mouseWheelMove (at (7), wheel (0.0f, 1.0f));
    EXPECT_EQ (selector.getSelectedItemIndex(), last);
}
} // namespace CorvaneEditorTest
