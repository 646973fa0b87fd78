/*
 * Drives the editor application without an instrument answering and checks its main window, its
 * backup page and its preferences dialog. The zoom tests call setZoom and then compare three
 * nested sizes: the main component, which stays 1400 x 983, the scaled content around it, which
 * takes the zoomed size, and the window, which adds its border and menu bar. The preferences tests
 * open the dialog, press a button's handler or a key, wait in the message loop until the dialog is
 * gone, and then read the shared settings. That wait has to come before the settings are read.
 */
#include "EditorApplicationFixture.h"
#include "Snapshots.h"

#include "common/Application/EditorLibrarianPreferencesComponent.h"
#include "product/Backup/SonavexBackupRestoreComponent.h"

namespace CorvaneEditorTest
{
namespace
{
using Corvane::Common::MainWindow;

juce::Component& scaledContent (RecordingApplication& application)
{
    // This is the component that takes the zoomed size, not the viewport around it, so its width
    // and height can be compared directly with the truncated zoom values.
    return *application.getMainWindow()->getContent();
}

TEST_F (EditorApplicationTest, WithoutAnInstrumentTheCentredWindowShowsTheOverlay)
{
    auto& window = *application->getMainWindow();
    EXPECT_EQ (scaledContent (*application).getWidth(), 1400);
    EXPECT_EQ (scaledContent (*application).getHeight(), 983);
    EXPECT_EQ (mainComponent().getWidth(), 1400);
    EXPECT_EQ (mainComponent().getHeight(), 983);
    EXPECT_TRUE (window.isVisible());

    const auto userArea = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    // The centre is compared only when the window fits the user area, because a window larger than
    // the display cannot be expected to sit in its middle. One pixel of difference is allowed for
    // the halving of odd sizes.
    if (window.getWidth() <= userArea.getWidth() && window.getHeight() <= userArea.getHeight())
    {
        EXPECT_LE (std::abs (window.getBounds().getCentreX() - userArea.getCentreX()), 1);
    }

    EXPECT_TRUE (overlay().isVisible());
    EXPECT_EQ (overlay().getStatusLabel().getText(), "Waiting for device...");
    EXPECT_FALSE (overlay().getMessageLabel().isVisible());
    EXPECT_FALSE (mainComponent().getHeader().getEditorButton().isVisible());
    EXPECT_EQ (mainComponent().getHeader().getPerformanceSelector(), nullptr);
}

// Pins both rounding rules. At 80 % the exact width is 1120, but 1119 is expected: the single
// precision product falls just below 1120 and the truncation drops the rest. The two sides then
// give slightly different ratios, and the smaller one becomes the scale. At 80 % that is the
// width's, 1119 / 1400 = 0.7993 against 786 / 983 = 0.7996; at 50 % it is the height's, 491 / 983
// = 0.4995 against 0.5.
TEST_F (EditorApplicationTest, ZoomTruncatesInSinglePrecisionAndScalesByTheSmallerRatio)
{
    struct ZoomCase
    {
        int percent, width, height;
        float scale;
    };

    const ZoomCase cases[] = {
        { 100, 1400, 983, 1.0f },
        { 80, 1119, 786, 1119.0f / 1400.0f },
        { 50, 700, 491, 491.0f / 983.0f },
    };

    for (const auto& zoomCase : cases)
    {
        SCOPED_TRACE (zoomCase.percent);
        application->setZoom (zoomCase.percent);
        auto& content = dynamic_cast<Corvane::ScaledComponent&> (scaledContent (*application));
        EXPECT_EQ (content.getWidth(), zoomCase.width);
        EXPECT_EQ (content.getHeight(), zoomCase.height);
        EXPECT_FLOAT_EQ (content.getScale(), zoomCase.scale);
        EXPECT_EQ (mainComponent().getWidth(), 1400); // the content keeps its base size

        const auto border = application->getMainWindow()->getContentComponentBorder();
        EXPECT_EQ (application->getMainWindow()->getWidth(), zoomCase.width + border.getLeftAndRight());
    }

    // A stored zoom applies when the windows are made.
    context().getSettings()->setValue ("MainWindowScale", 80);
    // The loop above ends at 50 %, so a width of 1119 after the windows are made again comes from
    // the stored 80 and not from the last setZoom. The window is fetched anew below, since
    // references to the old one are no longer valid.
    application->destroyWindows();
    application->createWindows();
    EXPECT_EQ (scaledContent (*application).getWidth(), 1119);
    EXPECT_EQ (scaledContent (*application).getHeight(), 786);
}

TEST_F (EditorApplicationTest, TheMenuBarKeepsItsHeightAtEveryZoomAndTheContentFitsBelowIt)
{
    auto& window = *application->getMainWindow();
    auto* menuBar = window.getMenuBarComponent();
    ASSERT_NE (menuBar, nullptr);
    const int barHeight = window.getLookAndFeel().getDefaultMenuBarHeight();

    // Zooms whose window fits the test's display (1920 x 1200).
    for (const int percent : { 100, 70, 50 })
    {
        SCOPED_TRACE (percent);
        application->setZoom (percent);
        const auto& content = scaledContent (*application);

        // The zoom scales the content only: the bar keeps its height and spans the window.
        EXPECT_EQ (menuBar->getHeight(), barHeight);
        EXPECT_EQ (menuBar->getWidth(), window.getWidth() - window.getContentComponentBorder().getLeftAndRight());
        // The top border includes the menu bar, so the content starts exactly where the bar ends.
        // A bar drawn over the content or a gap between them would break this equality.
        EXPECT_EQ (window.getContentComponentBorder().getTop(), menuBar->getBottom());
        EXPECT_EQ (window.getHeight(), content.getHeight() + window.getContentComponentBorder().getTopAndBottom());

        // Every menu title lies inside the bar, and the content needs no scroll bar.
        for (auto* title : menuBar->getChildren())
            EXPECT_LE (title->getRight(), menuBar->getWidth()) << title->getTitle();
        auto& viewport = *dynamic_cast<juce::Viewport*> (window.getContentComponent());
        // The first call tells whether the viewport may show a bar at all, the second whether the
        // bar is on screen now. Both must hold for a scroll bar to be seen.
        EXPECT_FALSE (viewport.isVerticalScrollBarShown() && viewport.getVerticalScrollBar().isVisible());
        EXPECT_FALSE (viewport.isHorizontalScrollBarShown() && viewport.getHorizontalScrollBar().isVisible());
        EXPECT_EQ (viewport.getViewArea().getHeight(), content.getHeight());
    }

    // The window at 70 %, as the user sees it.
    application->setZoom (70);
    runMessageLoopFor (50);
    const auto image = window.createComponentSnapshot (window.getLocalBounds(), true, 1.0f);
    auto file = juce::File::getCurrentWorkingDirectory().getChildFile ("MainWindowAtZoom70.png");
    // An output stream on an existing file starts at its end, so without the delete a second run
    // would append its image to the old one.
    file.deleteFile();
    if (auto stream = file.createOutputStream())
        juce::PNGImageFormat().writeImageToStream (image, *stream);
    // 983 * 0.7 is 688.1, truncated to 688. The snapshot is taken at scale 1, so image pixels
    // equal component pixels.
    EXPECT_EQ (image.getHeight(), 688 + window.getContentComponentBorder().getTopAndBottom());
}

TEST_F (EditorApplicationTest, AtAZoomLargerThanTheDisplayTheWindowKeepsInsideItAndTheContentScrolls)
{
    auto& window = *application->getMainWindow();
    auto& viewport = window.getViewport();
    const auto barHeight = window.getLookAndFeel().getDefaultMenuBarHeight();
    // Establishes that 100 % is the largest zoom that fits here, so the 150 % below is certain to
    // exceed the display.
    EXPECT_EQ (application->getLargestFittingZoom(), 100);

    application->setZoom (150);
    runMessageLoopFor (50);
    const auto area = window.getAvailableArea();
    // An empty area would make the containment check below meaningless, so the test stops here
    // instead.
    ASSERT_FALSE (area.isEmpty());
    EXPECT_TRUE (area.contains (window.getBounds())) << window.getBounds().toString() << " in " << area.toString();
    EXPECT_EQ (scaledContent (*application).getWidth(), 2100);
    // 983 * 1.5 is 1474.5, truncated to 1474. The content keeps this full size although the window
    // is held smaller; the viewport makes up the difference by scrolling.
    EXPECT_EQ (scaledContent (*application).getHeight(), 1474);
    EXPECT_EQ (window.getMenuBarComponent()->getHeight(), barHeight);
    EXPECT_TRUE (viewport.getVerticalScrollBar().isVisible());
    EXPECT_TRUE (viewport.getHorizontalScrollBar().isVisible());

    // The far corner of the content can be scrolled into view.
    viewport.setViewPosition (10000, 10000);
    // The viewport limits the position of 10000 to the last one that still fills the view, so its
    // right and bottom edges land on the content's own edges, 2100 and 1474.
    EXPECT_EQ (viewport.getViewArea().getRight(), 2100);
    EXPECT_EQ (viewport.getViewArea().getBottom(), 1474);
    runMessageLoopFor (50);
    snapshot (window, "MainWindowAtZoom150ScrolledToTheEnd");

    // Back at a zoom that fits, the window is the content's size again.
    application->setZoom (100);
    runMessageLoopFor (50);
    EXPECT_EQ (window.getWidth(), 1400 + window.getContentComponentBorder().getLeftAndRight());
    EXPECT_EQ (window.getHeight(), 983 + window.getContentComponentBorder().getTopAndBottom());
    EXPECT_FALSE (viewport.getVerticalScrollBar().isVisible());
    EXPECT_FALSE (viewport.getHorizontalScrollBar().isVisible());
}

TEST_F (EditorApplicationTest, AWiderWindowShowsTheContentAtTheHeightsScale)
{
    Corvane::ScaledComponent scaled (std::make_unique<juce::Component>(), 1400, 983);
    // The ratios are 2800 / 1400 = 2 and 983 / 983 = 1, and the smaller one wins. The content
    // stays at the left edge instead of being centred, which leaves the right half of the
    // component empty.
    scaled.setSize (2800, 983);
    EXPECT_FLOAT_EQ (scaled.getScale(), 1.0f);
    EXPECT_EQ (scaled.getContent()->getBoundsInParent(), juce::Rectangle<int> (0, 0, 1400, 983));
}

TEST_F (EditorApplicationTest, TheLayoutFollowsTheContentSize)
{
    auto& main = mainComponent();
    EXPECT_EQ (main.getHeader().getBounds(), juce::Rectangle<int> (0, 0, 1400, 55));
    // The overlay keeps 3 pixels free on the left and right (3 + 1394 + 3 = 1400) and 4 below (64
    // + 915 + 4 = 983).
    EXPECT_EQ (overlay().getBounds(), juce::Rectangle<int> (3, 64, 1394, 915));
    EXPECT_EQ (main.getHeader().getEditorButton().getBounds(), juce::Rectangle<int> (1158, 12, 100, 25));
    EXPECT_EQ (main.getHeader().getLibrarianButton().getBounds(), juce::Rectangle<int> (1260, 12, 100, 25));
    EXPECT_EQ (main.getHeader().getRandomizeButton().getBounds(), juce::Rectangle<int> (1368, 14, 20, 20));

    // With a height of 60 the area under the header would be 60 - 64 - 4 = -8 pixels high. The
    // overlay must come out with height 0 and keep its position.
    main.setSize (1400, 60);
    EXPECT_EQ (main.getHeader().getHeight(), 55);
    EXPECT_EQ (overlay().getY(), 64);
    EXPECT_EQ (overlay().getHeight(), 0);

    overlay().setSize (1400, 50);
    // The status label is cut to the 30 pixels left below its top at 20, and nothing remains for
    // the message label.
    EXPECT_EQ (overlay().getStatusLabel().getBounds(), juce::Rectangle<int> (0, 20, 1400, 30));
    EXPECT_EQ (overlay().getMessageLabel().getHeight(), 0);
    main.setSize (1400, 983);
}

TEST_F (EditorApplicationTest, TheBackupPageListsSevenCategories)
{
    Corvane::Sonavex::SonavexBackupRestoreComponent page (context(), *application->getSetListWindowManager(), mainComponent(), 7);
    const char* const names[] = { "Performances", "Programs", "Wave Sequence Presets", "Wave Sequence Lane Presets",
                                  "Effect Presets", "Scales", "Set Lists" };

    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (page.getCategoryName (i), names[i]);

    juce::Array<int> types;
    EXPECT_TRUE (page.getCategoryTypes (3, types));
    EXPECT_EQ (types, juce::Array<int> ({ 13, 14, 15 }));
    // getCategoryTypes fills the caller's array, so the three types from the call above must go
    // before the empty check can say anything about index 7, the first one past the end.
    types.clear();
    EXPECT_FALSE (page.getCategoryTypes (7, types));
    EXPECT_TRUE (types.isEmpty());
    EXPECT_EQ (page.getCategoryName (7), "");
}

//==============================================================================
juce::DialogWindow* findPreferencesWindow()
{
    // Goes through the application's top-level windows and returns the first dialog with this
    // title, or null when none is open. The null result is what closed() waits for.
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* window = dynamic_cast<juce::DialogWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
            if (window->getName() == "Preferences")
                return window;
    return nullptr;
}

class PreferencesTest : public EditorApplicationTest
{
protected:
    Corvane::Common::EditorLibrarianPreferencesComponent& preferences() const { return *application->getPreferences(); }

    juce::DialogWindow& open()
    {
        preferences().showPreferences();
        auto* window = findPreferencesWindow();
        EXPECT_NE (window, nullptr);
        return *window;
    }

    bool closed() const
    {
        // The dialog goes away while messages are handled, so the loop has to run between the
        // button press and the check.
        return runMessageLoopUntil ([] { return findPreferencesWindow() == nullptr; });
    }
};

TEST_F (PreferencesTest, WithoutSettingsOkWritesTheDefaults)
{
    open();
    auto& settings = preferences().getSettingsComponent();
    EXPECT_TRUE (settings.enableTooltips.getToggleState());
    EXPECT_TRUE (settings.checkForNewVersions.getToggleState());
    EXPECT_EQ (settings.performanceChoice.getSelectedId(), 1);
    EXPECT_EQ (settings.setListChoice.getSelectedId(), 1);

    preferences().getOkButton().onClick();
    ASSERT_TRUE (closed());

    // The layout at the size the dialog asks for (a bare display gives the window no frame).
    preferences().setSize (500, 300);
    // The two buttons with their gap of 20 are centred: 170 + 70 + 20 + 70 + 170 = 500.
    EXPECT_EQ (preferences().getOkButton().getBounds(), juce::Rectangle<int> (170, 260, 70, 20));
    EXPECT_EQ (preferences().getCancelButton().getBounds(), juce::Rectangle<int> (260, 260, 70, 20));
    EXPECT_EQ (settings.setListChoice.getY(), 159);

    auto* file = context().getSettings();
    // The fallback is the opposite of the expected value, so a key that was never written fails
    // the check.
    EXPECT_TRUE (file->getBoolValue ("EnableTooltips", false));
    EXPECT_TRUE (file->getBoolValue ("EnableAutomaticVersionCheck", false));
    // The choices are stored as their text, not as the selected id.
    EXPECT_EQ (file->getValue ("PerformanceSelection"), "Double-click in list selects on synth");
    EXPECT_EQ (file->getValue ("SetListSelection"), "Double-click in list opens editor");
}

TEST_F (PreferencesTest, CancelAndEscapeWriteNothingAndOkTurnsTooltipsOffAtOnce)
{
    juce::Label tipped;
    tipped.setTooltip ("a tip");
    auto& tooltips = application->getMainWindow()->getTooltipWindow();

    // Cancel, then Escape: nothing written, the toggle on again at the next showing.
    for (const bool escape : { false, true })
    {
        auto& window = open();
        // The dialog's toggle is changed without notifying listeners, so a value found in the
        // settings later can come only from the way the dialog was closed.
        preferences().getSettingsComponent().enableTooltips.setToggleState (false, juce::dontSendNotification);

        if (escape)
            static_cast<juce::Component&> (window).keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        else
            preferences().getCancelButton().onClick();

        ASSERT_TRUE (closed()) << escape;
        EXPECT_FALSE (context().getSettings()->containsKey ("EnableTooltips")) << escape;
    }

    open();
    // The component still had the toggle off from the cancelled showing, so finding it on proves
    // that opening the dialog loads the settings again.
    EXPECT_TRUE (preferences().getSettingsComponent().enableTooltips.getToggleState());
    preferences().getSettingsComponent().enableTooltips.setToggleState (false, juce::dontSendNotification);
    preferences().getOkButton().onClick();
    ASSERT_TRUE (closed());
    EXPECT_FALSE (context().getSettings()->getBoolValue ("EnableTooltips", true));
    // The tooltip window is the one fetched before the dialog was opened, so the new setting works
    // without making the windows again.
    EXPECT_EQ (tooltips.getTipFor (tipped), "");

    context().getSettings()->setValue ("EnableTooltips", true);
    const bool shownWhenOn = tooltips.getTipFor (tipped) == "a tip";
    // Other conditions (foreground, mouse) may still hold a tip back on a bare display.
    if (juce::Process::isForegroundProcess())
    {
        EXPECT_TRUE (shownWhenOn);
    }
}
} // namespace
} // namespace CorvaneEditorTest
