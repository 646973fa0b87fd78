// The parameter list over sections of the fixture's instrument whose connection names carry the
// headings: rows and headings built from the names, the widget chosen by parameter type, the
// layout, and the wheel scrolling the list instead of changing a value.

#include "../Widgets/WidgetTestSupport.h"
#include "PointerLock.h"

#include "common/Panels/ParameterEditorViewport.h"
#include "common/Parameter/ModulatableParameterConnection.h"
#include "common/Widgets/PopupMenuLabel.h"
#include "common/Widgets/PopupMenuLabelModSource.h"
#include "common/Widgets/ValueSlider.h"

#include <deque>

namespace CorvaneEditorTest
{
namespace
{
using Corvane::Common::ParameterConnection;
using Corvane::Common::ParameterEditorComponent;
using Corvane::Common::ParameterEditorViewport;

/** A section whose connections have the given names and are bound to the given paths below the
    instrument's root (a path that does not exist leaves its connection unbound). */
class NamedSection : public TestSection
{
public:
    NamedSection (Corvane::Common::ApplicationContext* owner, const std::vector<std::pair<const char*, const char*>>& namesAndPaths)
        : TestSection (owner, "Named")
    {
        for (const auto& [name, path] : namesAndPaths)
            addConnection (makeConnectionEntry (this, &connections.emplace_back (false, true), name, path));
    }

    std::deque<ParameterConnection> connections;
};

class ParameterEditorTest : public WidgetTest
{
protected:
    /** A bound section of the names and paths. */
    std::unique_ptr<NamedSection> bind (const std::vector<std::pair<const char*, const char*>>& namesAndPaths)
    {
        auto named = std::make_unique<NamedSection> (context.get(), namesAndPaths);
        named->rebindObjects (context->getClient()->getObject ("|"));
        settle();
        return named;
    }

    /** Each row as "# heading" or the caption of its widget. */
    static std::vector<std::string> describe (ParameterEditorComponent& list)
    {
        std::vector<std::string> rows;

        for (int i = 0; i < list.getNumRows(); ++i)
        {
            auto& row = list.getRow (i);

            if (auto* heading = dynamic_cast<ParameterEditorComponent::TitleHeadingRowComponent*> (&row))
                rows.push_back ("# " + heading->getText().toStdString());
            else if (auto* slider = dynamic_cast<ParameterEditorComponent::TypedParameterRowComponent<Corvane::Common::ValueSlider>*> (&row))
                rows.push_back (slider->getCaptionedWidget().getCaption()->getText().toStdString());
            else if (auto* menu = dynamic_cast<ParameterEditorComponent::TypedParameterRowComponent<Corvane::Common::PopupMenuLabel>*> (&row))
                rows.push_back ("menu " + menu->getCaptionedWidget().getCaption()->getText().toStdString());
            else if (auto* source = dynamic_cast<ParameterEditorComponent::TypedParameterRowComponent<Corvane::Common::PopupMenuLabelModSource>*> (&row))
                rows.push_back ("source " + source->getCaptionedWidget().getCaption()->getText().toStdString());
            else
                rows.push_back ("?");
        }

        return rows;
    }
};

using Rows = std::vector<std::string>;
} // namespace

TEST_F (ParameterEditorTest, HeadingsComeFromTheNamesBeforeTheirLastBar)
{
    struct Case
    {
        std::vector<std::pair<const char*, const char*>> entries;
        Rows rows;
    };

    const Case cases[] = {
        { { { "X|P", "Patch|Cutoff" }, { "X|Q", "Patch|Resonance" }, { "Y|R", "Patch|Level" } }, { "# X", "P", "Q", "# Y", "R" } },
        { { { "X|Y|Z", "Patch|Cutoff" } }, { "# X: Y", "Z" } },
        // A name without a bar ends the group, so the old heading comes again.
        { { { "X|P", "Patch|Cutoff" }, { "Plain", "Patch|Level" }, { "X|Q", "Patch|Resonance" } }, { "# X", "P", "Plain", "# X", "Q" } },
        // An unbound connection gives neither a row nor a heading.
        { { { "Gone|A", "Patch|Missing" }, { "X|P", "Patch|Cutoff" } }, { "# X", "P" } },
        // A list parameter is a pop-up menu; a trigger source is the modulation-source menu.
        { { { "Mode", "Patch|Mode" }, { "Env|Trigger Source", "Patch|Mode" } }, { "menu Mode", "# Env", "source Trigger Source" } },
    };

    for (const auto& c : cases)
    {
        auto named = bind (c.entries);
        ParameterEditorComponent list (&manager);
        list.setParameters (*named);
        EXPECT_EQ (describe (list), c.rows) << c.rows.front();
    }
}

TEST_F (ParameterEditorTest, FiveParametersUnderOneHeadingAreSixRowsOf22PixelsAndTheHeadingBandHasAGreyLine)
{
    auto named = bind ({ { "H|A", "Patch|Cutoff" }, { "H|B", "Patch|Resonance" }, { "H|C", "Patch|Level" }, { "H|D", "Patch|Amp|Volume" },
                         { "H|E", "Patch|Amp|Pan" } });
    ParameterEditorComponent list (&manager);
    list.setParameters (*named);
    ASSERT_EQ (list.getNumRows(), 6);

    list.setSize (200, 6 * ParameterEditorComponent::rowHeight);
    EXPECT_EQ (list.getHeight(), 132);

    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (list.getRow (i).getBounds(), juce::Rectangle<int> (0, 22 * i, 192, 22)) << i;

    // None of these connections is modulatable or a routing's intensity: none is polled.
    juce::Array<ParameterConnection*> modulatable;
    list.getModulatableConnections (modulatable);
    EXPECT_EQ (modulatable.size(), 0);

    // The heading band: its top line, then alternating row bands.
    juce::Image image (juce::Image::ARGB, 200, 132, true);
    {
        juce::Graphics g (image);
        list.paint (g);
    }
    EXPECT_EQ (image.getPixelAt (196, 0), juce::Colour (0xff505050));
    EXPECT_EQ (image.getPixelAt (196, 1), juce::Colour (0xff252525));
    EXPECT_EQ (image.getPixelAt (196, 22), juce::Colour (0xff2b2b2b));
    EXPECT_EQ (image.getPixelAt (196, 44), juce::Colour (0xff252525));

    // A short list leaves the last row what remains.
    list.setSize (200, 30);
    EXPECT_EQ (list.getRow (1).getBounds(), juce::Rectangle<int> (0, 22, 192, 8));
    EXPECT_EQ (list.getRow (2).getHeight(), 0);
}

TEST_F (ParameterEditorTest, TheWheelOverASliderScrollsTheListAndLeavesTheValue)
{
    auto named = bind ({ { "A", "Patch|Level" }, { "B", "Patch|Cutoff" }, { "C", "Patch|Resonance" }, { "D", "Patch|Amp|Volume" },
                         { "E", "Patch|Amp|Pan" } });
    ParameterEditorViewport viewport (&manager);
    viewport.setScrollBarsShown (true, false, false, false);
    viewport.setBounds (0, 0, 200, 44);
    auto& list = viewport.getEditor();
    list.setParameters (*named);
    ASSERT_EQ (list.getNumRows(), 5);
    list.setBounds (0, 0, 200, list.getNumRows() * ParameterEditorComponent::rowHeight);
    const int before = serverValue (serverObject ("Level"));

    auto* row = dynamic_cast<ParameterEditorComponent::TypedParameterRowComponent<Corvane::Common::ValueSlider>*> (&list.getRow (0));
    ASSERT_NE (row, nullptr);
    auto& slider = row->getCaptionedWidget().getWidget();
    slider.mouseWheelMove (mouseEventAt (slider, { 5.0f, 5.0f }, {}), wheel (0.0f, -1.0f));
    runMessageLoopFor (50);

    EXPECT_GT (viewport.getViewPositionY(), 0);
    settle();
    EXPECT_EQ (serverValue (serverObject ("Level")), before);
}
TEST_F (ParameterEditorTest, RowsIndentByFifteenPixelsAndOnlyAnimatedConnectionsArePolled)
{
    using SliderRow = ParameterEditorComponent::TypedParameterRowComponent<Corvane::Common::ValueSlider>;
    const auto makeRow = [&] (ParameterConnection& connection, int indent)
    {
        return std::make_unique<SliderRow> (std::make_unique<Corvane::Common::WidgetWithLabel<Corvane::Common::ValueSlider>> (
                                                &manager, &connection, 3, "Row", 110),
                                            indent);
    };

    ParameterConnection plain (false, true);
    Corvane::Common::ModulatableParameterConnection routed;
    ParameterConnection intensity (false, true);
    intensity.setParentConnection (&routed, 1);

    // Indent 2 at width 200: x 31, width 168, inside the 1-pixel border; too narrow a row gives no width.
    auto row = makeRow (plain, 2);
    row->setSize (200, 22);
    EXPECT_EQ (row->getCaptionedWidget().getBounds(), juce::Rectangle<int> (31, 1, 168, 20));
    row->setSize (1, 1);
    EXPECT_EQ (row->getCaptionedWidget().getBounds(), juce::Rectangle<int> (1, 1, 0, 0));
    auto flat = makeRow (plain, 0);
    flat->setSize (200, 22);
    EXPECT_EQ (flat->getCaptionedWidget().getBounds(), juce::Rectangle<int> (1, 1, 198, 20));

    // Only a modulatable connection or a routing's intensity takes part in the animation.
    EXPECT_EQ (row->getModulatableWidget(), nullptr);
    EXPECT_FALSE (row->startsGroup());
    auto routedRow = makeRow (routed, 1);
    auto intensityRow = makeRow (intensity, 1);
    EXPECT_EQ (routedRow->getModulatableWidget(), &routedRow->getCaptionedWidget().getWidget());
    EXPECT_EQ (intensityRow->getModulatableWidget(), &intensityRow->getCaptionedWidget().getWidget());
    ParameterEditorComponent::TitleHeadingRowComponent heading ("Group");
    EXPECT_EQ (heading.getModulatableWidget(), nullptr);
    EXPECT_TRUE (heading.startsGroup());
}

TEST_F (ParameterEditorTest, ARealDragOnASliderRowWritesItsParameter)
{
    auto named = bind ({ { "A", "Patch|Level" }, { "B", "Patch|Cutoff" } });
    ParameterEditorComponent list (&manager);
    list.setParameters (*named);
    ASSERT_EQ (list.getNumRows(), 2);
    list.setSize (300, 2 * ParameterEditorComponent::rowHeight);
    auto* row = dynamic_cast<ParameterEditorComponent::TypedParameterRowComponent<Corvane::Common::ValueSlider>*> (&list.getRow (0));
    ASSERT_NE (row, nullptr);
    auto& slider = row->getCaptionedWidget().getWidget();
    const auto before = serverValue (serverObject ("Level"));

    const PointerLock pointer;
    ASSERT_TRUE (showOnDesktop (list, { 80, 80 }));
    // From the slider's left end to its right end, or the other way when it starts at the top.
    const int y = slider.getHeight() / 2;
    const int from = before > 64 ? slider.getWidth() - 3 : 3;
    const int to = before > 64 ? 3 : slider.getWidth() - 3;
    ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (slider, { from, y })));
    ASSERT_TRUE (xdotool ("mousedown 1"));
    ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (slider, { (from + to) / 2, y })));
    ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (slider, { to, y })));
    ASSERT_TRUE (xdotool ("mouseup 1"));

    EXPECT_TRUE (runMessageLoopUntil ([&] { return serverValue (serverObject ("Level")) != before; })) << "from " << before;
    settle();
    EXPECT_EQ (serverValue (serverObject ("Level")), named->connections.front().getIndex());
}
} // namespace CorvaneEditorTest
