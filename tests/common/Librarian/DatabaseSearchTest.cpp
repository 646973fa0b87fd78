// The search field of the database lists against the test instrument, driven by xdotool.
#include "common/Librarian/DatabaseSearchComponent.h"

#include "SeededInstrument.h"

#include "DesktopInput.h"
#include "EditorTestEnvironment.h"
#include "PointerLock.h"
#include "Snapshots.h"

namespace CorvaneEditorTest
{
using Corvane::Common::DatabaseSearchComponent;

namespace
{
bool clickOn (juce::Component& component)
{
    return xdotool ("mousemove --sync " + screenArguments (component, component.getLocalBounds().getCentre())) && xdotool ("click 1");
}
} // namespace

using DatabaseSearchAgainstInstrument = SeededInstrumentTest;

TEST_F (DatabaseSearchAgainstInstrument, TypingSearchesOnce200MsAfterTheLastKeyAndClearingAtOnce)
{
    const PointerLock pointer;
    juce::Component holder;
    auto list = makeList ("");
    DatabaseSearchComponent search (*list);
    holder.setSize (1200, 440);
    holder.addAndMakeVisible (search);
    holder.addAndMakeVisible (*list);
    search.setBounds (0, 0, 300, 24);
    list->setBounds (0, 30, 1200, 400);
    ASSERT_TRUE (showOnDesktop (holder, { 40, 40 }));
    EXPECT_EQ (search.getName(), "Search");
    EXPECT_EQ (search.getEditor().getTextToShowWhenEmpty(), "Search");
    snapshot (search, "DatabaseSearch-empty");

    // The icons sit centred in the squares at the two ends, whatever the width.
    EXPECT_EQ (search.getMagnifier().getBounds(), juce::Rectangle<int> (4, 4, 16, 16));
    EXPECT_EQ (search.getClearButton().getBounds(), juce::Rectangle<int> (300 - 24 + 5, 5, 13, 13));
    EXPECT_EQ (search.getEditor().getBounds(), juce::Rectangle<int> (24, 0, 300 - 48, 24));

    auto& view = *list->getModel().getView();
    const auto keyword = [&] { return juce::String (view.getSearchCondition().keyword()); };

    ASSERT_TRUE (clickOn (search.getEditor()));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return search.getEditor().hasKeyboardFocus (false); }));

    // Five quick keystrokes: the view hears only the whole word, 200 ms after the last key.
    juce::StringArray keywordsSeen { "" };
    juce::String lastText;
    double lastKeyMs = 0;
    const auto startMs = juce::Time::getMillisecondCounterHiRes();
    juce::ChildProcess typing;
    ASSERT_TRUE (typing.start ("xdotool type --delay 40 sound"));
    while (keyword().isEmpty() && juce::Time::getMillisecondCounterHiRes() - startMs < CorvaneTest::eventDeadlineMs)
    {
        if (search.getEditor().getText() != lastText)
        {
            lastText = search.getEditor().getText();
            lastKeyMs = juce::Time::getMillisecondCounterHiRes();
        }
        runMessageLoopFor (2);
    }
    const auto appliedMs = juce::Time::getMillisecondCounterHiRes();
    keywordsSeen.add (keyword());
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! typing.isRunning(); }));
    runMessageLoopFor (400);
    keywordsSeen.add (keyword());
    keywordsSeen.removeDuplicates (false);
    EXPECT_EQ (keywordsSeen, juce::StringArray ({ "", "sound" }));
    EXPECT_EQ (lastText, "sound");
    EXPECT_GE (appliedMs - lastKeyMs, 190.0);
    EXPECT_EQ (list->getModel().getNumRows(), 900); // the "Sound …" names
    snapshot (holder, "DatabaseSearch-sound");

    // Typing again and clearing within the delay: the empty search applies at once, the typed one never.
    ASSERT_TRUE (xdotool ("type x"));
    ASSERT_TRUE (clickOn (search.getClearButton()));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return search.getEditor().getText().isEmpty(); }));
    EXPECT_EQ (keyword(), "");
    runMessageLoopFor (400);
    EXPECT_EQ (keyword(), "");

    search.setSearchText ("warm");
    EXPECT_EQ (keyword(), "warm");
}
} // namespace CorvaneEditorTest
