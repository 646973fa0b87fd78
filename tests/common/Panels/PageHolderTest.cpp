#include "../Widgets/WidgetTestSupport.h"

#include "common/Panels/PageHolder.h"
#include "common/Panels/TabComponent.h"

#include <gtest/gtest.h>

using Corvane::Common::PageHolder;
using Corvane::Common::TabComponent;

namespace
{
/** A widget that counts the layouts it got while showing. */
struct CountingWidget : juce::Component
{
    void resized() override
    {
        if (isShowing())
            ++laidOutWhileShowing;
    }

    int laidOutWhileShowing = 0;
};

/** A page of one widget that fills it. */
struct Page : juce::Component
{
    Page() { addAndMakeVisible (widget); }
    void resized() override { widget.setBounds (getLocalBounds().reduced (4)); }

    CountingWidget widget;
};
} // namespace

// Each bounds change of a showing widget asks the window system whether the window is minimised:
// a page laid out after it joined a showing strip waits for one round trip per widget.
TEST (PageHolder, APageMadeAsItsTabShowsIsLaidOutBeforeItJoinsTheWindow)
{
    TabComponent strip { 17, 108, 30, 5, 20, 33 };
    strip.setSize (400, 200);
    ASSERT_TRUE (CorvaneEditorTest::showOnDesktop (strip, { 100, 100 }));

    std::vector<Page*> made;
    const auto factory = [&made]
    {
        made.push_back (new Page());
        return made.back();
    };

    // As a layer switch fills the showing strip anew.
    strip.addTab ("One", juce::Colour (0xff333333), new PageHolder (factory), true);
    strip.addTab ("Two", juce::Colour (0xff333333), new PageHolder (factory), true);
    ASSERT_EQ (made.size(), 1u) << "only the shown tab's page is made";
    strip.setCurrentTabIndex (1);
    ASSERT_EQ (made.size(), 2u);

    for (int i = 0; i < 2; ++i)
    {
        auto& holder = dynamic_cast<PageHolder&> (*strip.getTabContentComponent (i));
        SCOPED_TRACE (i);
        EXPECT_EQ (&holder.getPage(), made[(size_t) i]);
        EXPECT_FALSE (holder.getLocalBounds().isEmpty());
        EXPECT_EQ (made[(size_t) i]->getBounds(), holder.getLocalBounds());
        EXPECT_EQ (made[(size_t) i]->widget.getBounds(), holder.getLocalBounds().reduced (4));
        EXPECT_EQ (made[(size_t) i]->widget.laidOutWhileShowing, 0);
    }
    EXPECT_TRUE (made[1]->isShowing());

    // Asked for before its tab shows, a page is made at once.
    strip.addTab ("Three", juce::Colour (0xff333333), new PageHolder (factory), true);
    auto& third = dynamic_cast<PageHolder&> (*strip.getTabContentComponent (2));
    EXPECT_FALSE (third.hasPage());
    auto* page = &third.getPage();
    ASSERT_EQ (made.size(), 3u);
    EXPECT_EQ (page, made.back());
}
