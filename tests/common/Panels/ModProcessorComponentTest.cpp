#include "../Widgets/WidgetTestSupport.h"

#include "common/Panels/ModProcessorComponent.h"
#include "common/Parameter/Patch/ModProcessorParameterModel.h"

#include <set>

using Corvane::Common::ModProcessorComponent;
using C = ModProcessorComponent::Control;
using R = juce::Rectangle<int>;

namespace
{
std::set<C> shownFor (int type, int belowMode, int aboveMode)
{
    std::set<C> shown;

    for (int i = 0; i < ModProcessorComponent::numControls; ++i)
        if (ModProcessorComponent::isShown ((C)i, type, belowMode, aboveMode))
            shown.insert ((C)i);

    return shown;
}
} // namespace

TEST (ModProcessorPanel, EachTypeShowsExactlyItsControls)
{
    const std::set<C> gateWithSources {
        C::controlSourceCaption, C::controlSource, C::noteOnOnly, C::threshold,  C::belowCaption, C::belowMode,
        C::belowSource,          C::aboveCaption,  C::aboveMode,  C::aboveSource
    };
    const std::set<C> input { C::inputCaption, C::inputSource };
    const auto with = [&input] (std::initializer_list<C> more)
    {
        auto all = input;
        all.insert (more);
        return all;
    };

    const std::set<C> expected[] = {
        gateWithSources,
        with ({ C::level, C::value }),                                                          // offset
        with ({ C::steps }),                                                                    // quantize
        with ({ C::inputAmount, C::scaleSourceCaption, C::scaleSource, C::scaleSourceAmount }), // scale
        with ({ C::shapeMode, C::shapeAmount }),                                                // shape
        with ({ C::attack, C::decay }),                                                         // smooth
        with ({ C::inputAmount, C::sumSourceCaption, C::sumSource, C::sumSourceAmount }),       // sum
    };

    for (int t = 0; t < 7; ++t)
        EXPECT_EQ (shownFor (t, 0, 0), expected[t]) << "type " << t;

    // A gate whose Below side is fixed and Above side follows a source.
    auto mixed = gateWithSources;
    mixed.erase (C::belowSource);
    mixed.insert (C::belowFixedValue);
    EXPECT_EQ (shownFor (0, 1, 0), mixed);

    // The threshold modes mean nothing for the other types.
    EXPECT_EQ (shownFor (3, 1, 1), expected[3]);
    EXPECT_TRUE (shownFor (7, 0, 0).empty());
}

TEST (ModProcessorPanel, AnUnboundPanelShowsTheGateAndItsLayoutAt277By275)
{
    Corvane::Common::ModProcessorParameterModel model (nullptr, "Mod Proc 1", 735);
    ModProcessorComponent panel ("Mod Processor 1", nullptr, nullptr, model);
    panel.setSize (277, 275);

    for (int i = 0; i < ModProcessorComponent::numControls; ++i)
        EXPECT_EQ (panel.getControl ((C)i).isVisible(), ModProcessorComponent::isShown ((C)i, 0, 0, 0)) << i;

    EXPECT_TRUE (panel.getTitle().isVisible());
    EXPECT_TRUE (panel.getTypeSelector().isVisible());

    const struct
    {
        C control;
        R bounds;
    } places[] = {
        { C::inputCaption, { 5, 33, 110, 18 } },
        { C::inputSource, { 5, 51, 110, 18 } },
        { C::controlSource, { 5, 51, 110, 18 } },
        { C::noteOnOnly, { 125, 51, 110, 18 } },
        { C::threshold, { 5, 74, 110, 69 } },
        { C::steps, { 5, 74, 110, 69 } },
        { C::scaleSourceCaption, { 120, 33, 110, 18 } },
        { C::sumSource, { 120, 51, 110, 18 } },
        { C::sumSourceAmount, { 120, 74, 110, 69 } },
        { C::attack, { 5, 74, 67, 69 } },
        { C::decay, { 72, 74, 67, 69 } },
        { C::shapeMode, { 5, 143, 110, 18 } },
        { C::belowCaption, { 5, 153, 110, 18 } },
        { C::belowMode, { 5, 171, 110, 18 } },
        { C::belowSource, { 5, 192, 110, 18 } },
        { C::belowFixedValue, { 5, 192, 110, 69 } },
        { C::aboveCaption, { 125, 153, 110, 18 } },
        { C::aboveMode, { 125, 171, 110, 18 } },
        { C::aboveSource, { 125, 192, 110, 18 } },
        { C::aboveFixedValue, { 125, 192, 110, 69 } },
    };

    EXPECT_EQ (panel.getTitle().getBounds(), R (5, 5, 110, 18));
    EXPECT_EQ (panel.getTypeSelector().getBounds(), R (125, 5, 110, 18));

    for (const auto& p : places)
        EXPECT_EQ (panel.getControl (p.control).getBounds(), p.bounds) << p.control;

    Corvane::Common::CommonLookAndFeel lookAndFeel;
    panel.setLookAndFeel (&lookAndFeel);
    CorvaneEditorTest::snapshot (panel, "mod-processor-gate-unbound");
    panel.setLookAndFeel (nullptr);
}
