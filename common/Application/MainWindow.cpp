/*
 * Frames the main content in a scrolling viewport and fits the window to the display it lands on.
 * The constructor gives the window its content, then a position, and shows it last; the destructor
 * saves that position and takes the parts down in reverse dependency. Later size changes go
 * through setContentSize, which shares getAvailableArea with fitsContentSize, so both measure
 * against the same limit.
 */
#include "common/Application/MainWindow.h"

#include "common/Application/ApplicationContext.h"
#include "common/Application/StartupProbe.h"

namespace Corvane::Common
{
MainWindow::HidableTooltipWindow::HidableTooltipWindow (juce::Component* parent, ApplicationContext& applicationContext)
    : juce::TooltipWindow (parent, 700), context (applicationContext)
{
}

juce::String MainWindow::HidableTooltipWindow::getTipFor (juce::Component& component)
{
    // The setting is read for each tip, so a change in the preferences acts at once; without
    // settings, tips stay on.
    if (auto* settings = context.getSettings(); settings != nullptr && ! settings->getBoolValue ("EnableTooltips", true))
        return {};

    // An empty string shows no tip: none while another application is in front, during a press or
    // drag, or on a component that a modal one blocks.
    if (! juce::Process::isForegroundProcess() || juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        return {};

    auto* client = dynamic_cast<juce::TooltipClient*> (&component);

    if (client == nullptr || component.isCurrentlyBlockedByAnotherModalComponent())
        return {};

    return client->getTooltip();
}

//==============================================================================
MainWindow::ScrollBarLookAndFeel::ScrollBarLookAndFeel()
{
    setColour (juce::ScrollBar::backgroundColourId, juce::Colour (0xff000000));
}

void MainWindow::ScrollBarLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& scrollBar, int x, int y,
                                                      int width, int height, bool isVertical, int thumbStart,
                                                      int thumbSize, bool isMouseOver, bool isMouseDown)
{
    g.setColour (scrollBar.findColour (juce::ScrollBar::backgroundColourId));
    g.fillRect (x, y, width, height);
    g.setColour (scrollBar.findColour (juce::ScrollBar::trackColourId));
    g.fillRect (x + 1, y + 1, juce::jmax (0, width - 2), juce::jmax (0, height - 2));

    auto thumbColour = scrollBar.findColour (juce::ScrollBar::thumbColourId);

    if (isMouseOver || isMouseDown)
    {
        // Moves a channel a fifth of the way to white: 155 becomes 255 - 100 * 0.8 = 175, and 255
        // stays 255. The alpha is kept.
        const auto brighten = [] (juce::uint8 c) { return (juce::uint8) (int) (255.0f - (255.0f - (float) c) * 0.8f); };
        thumbColour = juce::Colour (brighten (thumbColour.getRed()), brighten (thumbColour.getGreen()),
                                    brighten (thumbColour.getBlue()), thumbColour.getAlpha());
    }

    const auto thumb = isVertical ? juce::Rectangle<int> (x, thumbStart, width, thumbSize)
                                  : juce::Rectangle<int> (thumbStart, y, thumbSize, height);
    // With the 12 pixel thickness, the inset of 3 on each side leaves a thumb 6 pixels wide; jmax
    // keeps a very short thumb from getting a negative length.
    const juce::Rectangle<int> inset (thumb.getX() + 3, thumb.getY() + 3, juce::jmax (0, thumb.getWidth() - 6),
                                      juce::jmax (0, thumb.getHeight() - 6));
    g.setColour (thumbColour);
    g.fillRoundedRectangle (inset.toFloat(), 4.0f);
}

int MainWindow::ScrollBarLookAndFeel::getDefaultScrollbarWidth()
{
    return 12;
}

//==============================================================================
MainWindow::MainWindow (ApplicationContext& applicationContext, const juce::String& name,
                        std::unique_ptr<juce::Component> content, juce::MenuBarModel* menuModel)
    : juce::DocumentWindow (name,
                            juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                            juce::DocumentWindow::closeButton | juce::DocumentWindow::minimiseButton, false),
      context (applicationContext),
      tooltipWindow (this, applicationContext)
{
    setResizable (false, false);
    setUsingNativeTitleBar (true);
    // On the desktop once its title bar is known: a native title bar chosen later would make the
    // desktop window a second time, and each one waits for the display server.
    addToDesktop();
    setMenuBar (menuModel);

    viewport = std::make_unique<juce::Viewport> (juce::String());
    // The content must already have its size here: the viewport copies it, and setContentNonOwned
    // then fits the window to the viewport.
    viewport->setSize (content->getWidth(), content->getHeight());
    viewport->setScrollBarsShown (true, true, false, false);
    viewport->setScrollBarThickness (12);
    scrollBarLookAndFeel = std::make_unique<ScrollBarLookAndFeel>();
    viewport->getVerticalScrollBar().setLookAndFeel (scrollBarLookAndFeel.get());
    viewport->getHorizontalScrollBar().setLookAndFeel (scrollBarLookAndFeel.get());
    // The viewport deletes the content (true), while the window only refers to the viewport, which
    // the member owns.
    viewport->setViewedComponent (content.release(), true);
    setContentNonOwned (viewport.get(), true);

    centreWithSize (getWidth(), getHeight());

    // Comes after the centring, so a saved state replaces the centred position and a first start
    // keeps it.
    if (auto* settings = context.getSettings())
    {
        const auto state = settings->getValue ("MainWindow");

        if (state.isNotEmpty())
            restoreWindowStateFromString (state);
    }

    // A saved position on a display that is gone is pulled back into the nearest display's user area.
    const auto& displays = juce::Desktop::getInstance().getDisplays();

    // getDisplayForPoint gives the nearest display when none holds the point, so the corner is
    // then tested against a user area that lies elsewhere.
    if (const auto* display = displays.getDisplayForPoint (getPosition()))
    {
        const auto userArea = display->userArea;

        if (! userArea.contains (getPosition()))
        {
            juce::BorderSize<int> frame;

            if (auto* peer = getPeer())
                if (const auto size = peer->getFrameSizeIfPresent())
                    frame = *size;

            // The bounds leave out the native frame, so the window starts lower by the frame's
            // height: with 30 above and 8 below, y is the area's top plus 38.
            const int frameHeight = frame.getTop() + frame.getBottom();
            setBounds (userArea.getX(), userArea.getY() + frameHeight, getWidth(), getHeight() - frameHeight);
        }
    }

    if (auto* commandManager = context.getCommandManager())
        addKeyListener (commandManager->getKeyMappings());

    setVisible (true);
}

MainWindow::~MainWindow()
{
    if (auto* settings = context.getSettings())
        settings->setValue ("MainWindow", getWindowStateAsString());

    // The bars must drop the look-and-feel before it is deleted, and the window must let go of the
    // viewport before that is deleted, since it does not own it.
    viewport->getVerticalScrollBar().setLookAndFeel (nullptr);
    viewport->getHorizontalScrollBar().setLookAndFeel (nullptr);
    setMenuBar (nullptr);
    clearContentComponent();
    scrollBarLookAndFeel.reset();
    viewport.reset();
}

void MainWindow::setContentSize (int width, int height)
{
    if (auto* content = viewport->getViewedComponent())
        content->setSize (width, height);

    // For a content of 1000 x 700 and a border of 24 at the top, the window wants 1000 x 724. An
    // area only 700 high cuts it to 1000 x 700 and moves it inside, while the content stays 700
    // high and scrolls.
    const auto border = getContentComponentBorder();
    auto bounds = getBounds().withSize (width + border.getLeftAndRight(), height + border.getTopAndBottom());

    if (const auto area = getAvailableArea(); ! area.isEmpty())
        bounds = bounds.withSize (juce::jmin (bounds.getWidth(), area.getWidth()), juce::jmin (bounds.getHeight(), area.getHeight()))
                     .constrainedWithin (area);

    setBounds (bounds);
}

bool MainWindow::fitsContentSize (int width, int height)
{
    const auto area = getAvailableArea();
    const auto border = getContentComponentBorder();
    // With no display known the area is empty and the answer is yes, in line with setContentSize,
    // which then applies no limit.
    return area.isEmpty()
           || (width + border.getLeftAndRight() <= area.getWidth() && height + border.getTopAndBottom() <= area.getHeight());
}

juce::Rectangle<int> MainWindow::getAvailableArea() const
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (getBounds());

    if (display == nullptr)
        return {};

    juce::BorderSize<int> frame;

    if (auto* peer = getPeer())
        if (const auto size = peer->getFrameSizeIfPresent())
            frame = *size;

    return frame.subtractedFrom (display->userArea);
}

void MainWindow::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));
}

void MainWindow::paintOverChildren (juce::Graphics&)
{
    StartupProbe::mark ("window-painted");
}

void MainWindow::closeButtonPressed()
{
    if (auto* application = juce::JUCEApplicationBase::getInstance())
        application->systemRequestedQuit();
}
} // namespace Corvane::Common
