// The side panel of the database browsers: its remembered width, its layout and the drag of its edge.
#include "common/Application/ApplicationContext.h"
#include "common/Librarian/ResizableSideComponent.h"

#include "common/Widgets/CommonLookAndFeel.h"

#include "DesktopInput.h"
#include "EditorTestEnvironment.h"
#include "PointerLock.h"
#include "Snapshots.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace CorvaneEditorTest
{
using Corvane::Common::ResizableSideComponent;

namespace
{
class SideContext : public Corvane::Common::ApplicationContext
{
public:
    juce::String getProductName() const override { return "test"; }
};

/** A context with a fresh settings file. */
std::unique_ptr<SideContext> makeContext()
{
    auto context = std::make_unique<SideContext>();
    context->initialise ("ResizableSideTest", "1.0");
    context->getSettings()->clear();
    return context;
}

std::unique_ptr<ResizableSideComponent> makeFilters (SideContext& context, int edge = 1)
{
    return std::make_unique<ResizableSideComponent> (context, "Filters", "DatabaseFiltersWidth", edge,
                                                     juce::Font (17.0f), 8, 333, 175);
}
/** The application's look-and-feel as the default while a test shows its panels. */
struct DefaultLook
{
    DefaultLook() { juce::LookAndFeel::setDefaultLookAndFeel (&look); }
    ~DefaultLook() { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }
    Corvane::Common::CommonLookAndFeel look;
};
} // namespace

TEST (ResizableSideComponent, ReadsItsWidthOnceAndStoresItAtTheEnd)
{
    auto context = makeContext();
    auto* settings = context->getSettings();

    struct Case
    {
        const char* stored; // nullptr: no key
        int width;
    };

    // Stored widths outside the drag limits are brought into them: a 0 would leave no grip.
    const Case cases[] = { { nullptr, 333 }, { "250", 250 }, { "0", 175 }, { "999", 400 }, { "wide", 175 }, { "175", 175 } };

    for (const auto& c : cases)
    {
        if (c.stored == nullptr)
            settings->removeValue ("DatabaseFiltersWidth");
        else
            settings->setValue ("DatabaseFiltersWidth", juce::String (c.stored));

        auto side = makeFilters (*context);
        EXPECT_EQ (side->getWidth(), c.width) << (c.stored != nullptr ? c.stored : "absent");
        EXPECT_EQ (side->getHeight(), 0);
    }

    {
        auto side = makeFilters (*context);
        side->setSize (287, 500);
        settings->setValue ("DatabaseFiltersWidth", 300); // not read again while the panel lives
        EXPECT_EQ (side->getWidth(), 287);
    }

    EXPECT_EQ (settings->getIntValue ("DatabaseFiltersWidth"), 287);
    EXPECT_EQ (makeFilters (*context)->getWidth(), 287);
}

TEST (ResizableSideComponent, LaysOutTitleLineAndGrip)
{
    auto context = makeContext();

    struct Case
    {
        int edge, width, height;
        juce::Rectangle<int> title, line, grip;
    };

    const Case cases[] = {
        { 1, 333, 600, { 8, 0, 317, 32 }, { 8, 31, 317, 1 }, { 328, 0, 5, 600 } },
        { 0, 250, 600, { 8, 0, 234, 32 }, { 8, 31, 234, 1 }, { 0, 0, 5, 600 } },
        { 1, 200, 20, { 8, 0, 184, 20 }, { 8, 19, 184, 1 }, { 195, 0, 5, 20 } }, // title row cut to the height
        { 1, 3, 50, { 8, 0, 0, 32 }, { 8, 31, 0, 1 }, { 0, 0, 3, 50 } },        // narrower than the grip and twice the margin
        { 0, 200, 0, { 8, 0, 184, 0 }, { 8, 0, 184, 0 }, { 0, 0, 5, 0 } },
    };

    for (const auto& c : cases)
    {
        auto side = makeFilters (*context, c.edge);
        side->setSize (c.width, c.height);
        EXPECT_EQ (side->getTitleLabel().getBounds(), c.title) << c.width << "x" << c.height;
        EXPECT_EQ (side->getDivider().getBounds(), c.line) << c.width << "x" << c.height;
        EXPECT_EQ (side->getResizer().getBounds(), c.grip) << c.width << "x" << c.height;
    }

    auto side = makeFilters (*context);
    EXPECT_EQ (side->getTitleLabel().getText(), "Filters");
    EXPECT_EQ (side->getTitleLabel().findColour (juce::Label::textColourId), side->getLookAndFeel().findColour (38));
    EXPECT_TRUE (side->isOpaque());
    EXPECT_TRUE (side->getResizer().isAlwaysOnTop());
}

TEST (ResizableSideComponent, DraggingTheEdgeStopsAtTheLimits)
{
    PointerLock pointer;
    auto context = makeContext();
    DefaultLook look; // after the context, which may install a look of its own

    juce::Component window;
    window.setSize (900, 400);
    auto right = makeFilters (*context, 1);   // grip at the right edge
    auto left = std::make_unique<ResizableSideComponent> (*context, "Info", "DatabaseInspectorWidth", 0,
                                                          juce::Font (17.0f), 8, 250, 150);
    window.addAndMakeVisible (*right);
    window.addAndMakeVisible (*left);
    right->setBounds (0, 0, right->getWidth(), 400);
    left->setBounds (900 - left->getWidth(), 0, left->getWidth(), 400);
    ASSERT_TRUE (showOnDesktop (window, { 40, 40 }));
    snapshot (window, "ResizableSide-two-panels");

    auto drag = [] (juce::Component& grip, int toScreenX)
    {
        const auto from = grip.getScreenBounds().getCentre();
        return xdotool ("mousemove --sync " + juce::String (from.x) + " " + juce::String (from.y)) && xdotool ("mousedown 1")
               && xdotool ("mousemove --sync " + juce::String ((from.x + toScreenX) / 2) + " " + juce::String (from.y))
               && xdotool ("mousemove --sync " + juce::String (toScreenX) + " " + juce::String (from.y)) && xdotool ("mouseup 1");
    };

    struct Case
    {
        bool rightPanel;
        int toLocalX; // in the window, where the grip's centre goes
        int width;
        int tolerance; // the edge keeps its distance to the grabbed point inside the grip
    };

    const Case cases[] = {
        { true, 800, 400, 0 }, { true, 20, 175, 0 }, { true, 300, 300, 3 }, // the filter side's right edge
        { false, 100, 400, 0 }, { false, 880, 150, 0 },                     // the inspector side's left edge
    };

    for (const auto& c : cases)
    {
        auto& side = c.rightPanel ? *right : *left;
        ASSERT_TRUE (drag (side.getResizer(), window.getScreenX() + c.toLocalX));
        EXPECT_TRUE (runMessageLoopUntil ([&] { return std::abs (side.getWidth() - c.width) <= c.tolerance; }))
            << c.toLocalX << ": " << side.getWidth();
    }

    // The inspector keeps its right edge where it was while its left edge moves.
    EXPECT_EQ (left->getRight(), 900);
    snapshot (window, "ResizableSide-dragged");
    const int draggedWidth = right->getWidth();
    right.reset();
    left.reset();
    EXPECT_EQ (context->getSettings()->getIntValue ("DatabaseFiltersWidth"), draggedWidth);
    EXPECT_EQ (context->getSettings()->getIntValue ("DatabaseInspectorWidth"), 150);
}
} // namespace CorvaneEditorTest
