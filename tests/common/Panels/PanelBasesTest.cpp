#include "../Widgets/WidgetTestSupport.h"

#include "common/Modulation/ModulationManagerComponent.h"
#include "common/Panels/ComponentWithEnableButtonBase.h"
#include "common/Parameter/ParameterConnection.h"
#include "common/Widgets/CachedGlyphLabel.h"
#include "common/Widgets/CommonLookAndFeel.h"
#include "common/Widgets/EnableButton.h"

#include <gtest/gtest.h>

using Corvane::Common::ComponentWithEnableButtonBase;
using Corvane::Common::ComponentWithModulationsBase;
using Corvane::Common::ModulationManagerComponent;

namespace
{
struct Panel : ComponentWithEnableButtonBase
{
    Panel (ModulationManagerComponent* manager, Corvane::Common::ParameterConnection* enable) : ComponentWithEnableButtonBase (manager, "Filter", enable) {}
};
} // namespace

TEST (PanelBases, TitleAndEnableButtonLayout)
{
    Corvane::Common::ParameterConnection enable (false, true);

    const struct
    {
        bool withButton;
        int width, height;
        juce::Rectangle<int> title, button;
    } cases[] = {
        { true, 200, 100, { 27, 5, 168, 18 }, { 5, 5, 18, 18 } },
        { false, 200, 100, { 5, 5, 190, 18 }, {} },
        { true, 10, 10, { 5, 5, 0, 0 }, { -4, -4, 18, 18 } }, // the button overhangs an empty cell
        { false, 8, 30, { 5, 5, 0, 18 }, {} },
        { true, 20, 60, { 15, 5, 0, 18 }, { 1, 5, 18, 18 } }, // the indent is cut to the width
    };

    for (const auto& c : cases)
    {
        Panel panel (nullptr, c.withButton ? &enable : nullptr);
        panel.setSize (c.width, c.height);
        EXPECT_EQ (panel.getTitleLabel().getBounds(), c.title) << c.width << "x" << c.height;
        ASSERT_EQ (panel.getEnableButton() != nullptr, c.withButton);

        if (c.withButton)
        {
            EXPECT_EQ (panel.getEnableButton()->getBounds(), c.button) << c.width << "x" << c.height;
        }
    }
}

TEST (PanelBases, TitleLookAndBackground)
{
    Corvane::Common::CommonLookAndFeel lookAndFeel;
    Panel panel (nullptr, nullptr);
    panel.setLookAndFeel (&lookAndFeel);
    panel.setSize (120, 40);
    panel.setEnabled (false);

    auto& title = panel.getTitleLabel();
    EXPECT_EQ (title.getName(), "Filter");
    EXPECT_EQ (title.getFont().getHeight(), 15.0f);
    EXPECT_EQ (title.getJustificationType(), juce::Justification (33));
    EXPECT_EQ (title.getTextColour(), juce::Colour (0xffd9d9d9)); // also while disabled
    EXPECT_EQ (panel.getTitleEnd(), 5 + title.getCachedTextRight() + 10);
    EXPECT_GT (panel.getTitleEnd(), 30);

    const auto image = CorvaneEditorTest::snapshot (panel, "PanelBase");
    EXPECT_EQ (image.getPixelAt (2, 2), juce::Colour (0xff333333));
    EXPECT_EQ (image.getPixelAt (110, 35), juce::Colour (0xff333333));
    EXPECT_TRUE (CorvaneEditorTest::containsColour (image, juce::Colour (0xffd9d9d9), { 5, 5, 40, 18 }));
    panel.setLookAndFeel (nullptr);
}

TEST (PanelBases, RegistrationWithTheModulationManager)
{
    ModulationManagerComponent first, second;
    auto registered = [] (ModulationManagerComponent& manager) { return manager.getModulationComponents(); };

    {
        Panel panel (&first, nullptr);
        Panel other (&first, nullptr);
        panel.setModulationManager (&first);
        EXPECT_EQ (registered (first), (juce::Array<ComponentWithModulationsBase*> { &panel, &other }));

        panel.setModulationManager (&second);
        EXPECT_EQ (registered (first), (juce::Array<ComponentWithModulationsBase*> { &other }));
        EXPECT_EQ (registered (second), (juce::Array<ComponentWithModulationsBase*> { &panel }));
        EXPECT_EQ (panel.getModulationManager(), &second);

        other.setModulationManager (nullptr);
        EXPECT_TRUE (registered (first).isEmpty());
    }

    EXPECT_TRUE (registered (second).isEmpty());
}
