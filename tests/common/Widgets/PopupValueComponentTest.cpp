#include "WidgetTestSupport.h"

#include "common/Widgets/PopupValueComponent.h"

using namespace CorvaneEditorTest;
using Corvane::Common::PopupValueComponent;

using PopupValueComponentTest = WidgetTest;

TEST_F (PopupValueComponentTest, IsCentredOnItsAreaAndKeptInsideItsParent)
{
    juce::Component parent;
    parent.setSize (500, 100);
    PopupValueComponent box (&section->level, true);
    EXPECT_FALSE (box.isVisible());
    EXPECT_EQ (box.getValueText(), "Level: " + section->level.getText (true));

    // An area wider and taller than the text: exactly the area.
    box.showIn (parent, { 40, 10, 200, 60 });
    EXPECT_TRUE (box.isVisible());
    EXPECT_EQ (box.getParentComponent(), &parent);
    EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (40, 10, 200, 60));
    snapshot (box, "PopupValueComponent");

    // A long text: widened around the area's centre, then pushed in from the right edge.
    section->level.setName ("A rather long parameter name that needs room");
    box.showIn (parent, { 470, 40, 20, 20 });
    const auto wide = box.getBounds();
    EXPECT_GT (wide.getWidth(), 200);
    EXPECT_LE (wide.getWidth(), 500);
    EXPECT_EQ (wide.getRight(), 500);
    EXPECT_EQ (wide.getY(), 40 + (20 - wide.getHeight()) / 2);

    // Centring left of 0: the box starts at 0.
    box.showIn (parent, { 0, 40, 20, 20 });
    EXPECT_EQ (box.getX(), 0);
    EXPECT_EQ (box.getWidth(), wide.getWidth());

    // Wider than its parent and centred at x >= 0: the right clamp gives a negative x.
    juce::Component narrow;
    narrow.setSize (100, 100);
    const int w = wide.getWidth();
    box.showIn (narrow, { w / 2 + 10, 0, 10, 10 }); // centred x = w/2 + 10 + (10 - w)/2 >= 0
    EXPECT_EQ (box.getParentComponent(), &narrow);
    EXPECT_EQ (parent.getIndexOfChildComponent (&box), -1);
    EXPECT_EQ (box.getX(), 100 - w);
    EXPECT_EQ (box.getY(), 0); // taller than the area at the top: the top clamp

    box.hide();
    EXPECT_FALSE (box.isVisible());
    EXPECT_EQ (box.getParentComponent(), nullptr);
}

TEST_F (PopupValueComponentTest, FollowsTheValueButKeepsItsSizeUntilShownAgain)
{
    juce::Component parent;
    parent.setSize (400, 100);
    PopupValueComponent box (&section->level, false);
    box.showIn (parent, { 190, 40, 20, 20 });
    const auto bounds = box.getBounds();
    const auto before = box.getValueText();

    setOnServer (instrument.level(), serverValue (instrument.level()) == 100 ? 3 : 100);
    settle();
    EXPECT_NE (box.getValueText(), before);
    EXPECT_EQ (box.getBounds(), bounds);

    // Another connection: the box shows its value and no longer hears the old one.
    box.setConnection (&section->cutoff);
    EXPECT_EQ (box.getValueText(), section->cutoff.getText (true));
    box.setConnection (nullptr);
    EXPECT_EQ (box.getValueText(), "");
}
