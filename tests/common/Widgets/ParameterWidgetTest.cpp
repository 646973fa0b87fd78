#include "WidgetTestSupport.h"

#include "common/Widgets/ComponentWithTooltip.h"
#include "common/Widgets/TypedParameterWidget.h"

using namespace CorvaneEditorTest;
using Corvane::Common::ComponentWithTooltip;
using Corvane::Common::ParameterConnection;

namespace
{
using PlainWidget = Corvane::Common::TypedParameterWidget<ComponentWithTooltip>;

juce::DragAndDropTarget::SourceDetails dragOf (int sourceId, juce::Component& source)
{
    return { juce::var (sourceId), &source, {} };
}

class ParameterWidgetTest : public WidgetTest
{
protected:
    std::unique_ptr<PlainWidget> make (ParameterConnection* connection)
    {
        auto widget = std::make_unique<PlainWidget> (&manager, connection);
        widget->setSize (40, 20);
        return widget;
    }

    void click (juce::Component& widget)
    {
        widget.mouseDown (mouseEventAt (widget, { 5.0f, 5.0f }, juce::ModifierKeys::leftButtonModifier));
    }
};
} // namespace

TEST_F (ParameterWidgetTest, FollowsTheConnectionFromUnboundToBound)
{
    ParameterConnection loose (true, true);
    loose.setName ("Cutoff");
    auto widget = make (&loose);
    widget->connectionTargetChanged (loose);
    EXPECT_FALSE (widget->isEnabled());

    loose.setObject (section->cutoff.getObject());
    ASSERT_TRUE (eventually ([&] { return widget->isEnabled(); }));
    EXPECT_EQ (widget->getTooltip(), "Cutoff: 64");

    // Another client's change reaches the tooltip within one turn of the message loop.
    setOnServer (instrument.cutoff(), 70);
    context->getClient()->checkpoint (CorvaneTest::eventDeadlineMs);
    EXPECT_TRUE (eventually ([&] { return widget->getTooltip() == "Cutoff: 70"; }));
}

TEST_F (ParameterWidgetTest, AClickSelectsTheTargetAndTheOutlineShowsOnlyForModulatableParameters)
{
    auto cutoff = make (&section->cutoff);
    auto level = make (&section->level);
    cutoff->connectionTargetChanged (section->cutoff);
    level->connectionTargetChanged (section->level);

    click (*level);
    EXPECT_EQ (manager.getSelectedConnection(), &section->level);
    EXPECT_FALSE (containsColour (snapshot (*level, "ParameterWidget-selected-not-modulatable"), juce::Colour (0xffd48600)));

    click (*cutoff);
    EXPECT_EQ (manager.getSelectedConnection(), &section->cutoff);
    const auto image = snapshot (*cutoff, "ParameterWidget-selected-target");
    EXPECT_EQ (image.getPixelAt (0, 0).getARGB(), 0xffd48600u);
    EXPECT_EQ (image.getPixelAt (39, 19).getARGB(), 0xffd48600u);

    // A disabled widget clears the selection instead.
    cutoff->setEnabled (false);
    click (*cutoff);
    EXPECT_EQ (manager.getSelectedConnection(), nullptr);

    // Destroying the current target clears the selection.
    click (*level);
    level.reset();
    EXPECT_EQ (manager.getSelectedConnection(), nullptr);
}

TEST_F (ParameterWidgetTest, ADroppedSourceAddsOneRoutingUnderAddModulation)
{
    const juce::SparseSet<int> allowed = [] { juce::SparseSet<int> s; s.addRange ({ 1, 10 }); return s; }();
    section->cutoff.setAllowedModulationSources (&allowed);
    auto widget = make (&section->cutoff);
    widget->connectionTargetChanged (section->cutoff);
    juce::Component source;

    EXPECT_FALSE (widget->isInterestedInDragSource (dragOf (20, source)));
    ASSERT_TRUE (widget->isInterestedInDragSource (dragOf (7, source)));
    widget->itemDragEnter (dragOf (7, source));
    EXPECT_TRUE (widget->isModulationDragOver());
    EXPECT_TRUE (containsColour (snapshot (*widget, "ParameterWidget-drag-over"), juce::Colour (0xffd48600)));
    widget->itemDropped (dragOf (7, source));
    EXPECT_FALSE (widget->isModulationDragOver());

    ASSERT_TRUE (eventually ([&] {
        int n = 0;
        instrument.changeTree ([&] { n = instrument.cutoff().getNumChildren(); });
        return n == 1;
    }));
    EXPECT_EQ (undoNames(), (std::vector<std::string> { "Add Modulation" }));
    section->cutoff.setAllowedModulationSources (nullptr);
}

TEST_F (ParameterWidgetTest, HoverShowsTheHelpTextAndAWidgetOutlivingItsConnectionIsInert)
{
    auto connection = std::make_unique<Corvane::Common::ModulatableParameterConnection>();
    connection->setName ("Cutoff");
    connection->setHelpText ("The filter's cutoff.");
    connection->setSection (section.get());
    connection->setObject (section->cutoff.getObject());
    auto widget = make (connection.get());

    widget->mouseEnter (mouseEventAt (*widget, { 1.0f, 1.0f }, {}));
    widget->mouseExit (mouseEventAt (*widget, { 1.0f, 1.0f }, {}));
    EXPECT_EQ (context->helpTexts, juce::StringArray ({ "The filter's cutoff.", "" }));

    connection.reset();
    EXPECT_EQ (widget->getConnection(), nullptr);
    juce::Component source;
    click (*widget);
    EXPECT_FALSE (widget->isInterestedInDragSource (dragOf (1, source)));
    widget->itemDropped (dragOf (1, source));
    widget->mouseEnter (mouseEventAt (*widget, { 1.0f, 1.0f }, {}));
    snapshot (*widget, "ParameterWidget-without-connection");
    EXPECT_EQ (manager.getSelectedConnection(), nullptr);
}
