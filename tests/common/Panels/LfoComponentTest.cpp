#include "../Widgets/WidgetTestSupport.h"

#include "common/Panels/LfoComponent.h"
#include "common/Parameter/Patch/LfoParameterModel.h"

using Corvane::Common::LfoComponent;
using Corvane::Common::LfoParameterModel;
using Corvane::Common::ParameterConnection;
using R = juce::Rectangle<int>;

TEST (LfoPanel, ControlsKeepTheirPlacesWhateverThePanelsSize)
{
    LfoParameterModel model (nullptr, "Filter LFO", 719);
    ParameterConnection intensity (true, true);
    LfoComponent panel ("Filter", nullptr, nullptr, model, &intensity);

    // In the order the panel adds them: title, waveform, Tempo Sync, Sync Notes, Freq, Note, x,
    // Intensity, Phase, RND, Offset, Delay, Fade, Curve, graphic, two dividers, trigger, then the
    // mode captions each followed by its pop-up.
    const R expected[] = { { 10, 6, 116, 15 },   { 95, 4, 115, 16 },   { 215, 4, 54, 16 },   { 191, 218, 70, 16 },
                           { 216, 31, 52, 55 },  { 225, 30, 34, 43 },  { 217, 72, 50, 16 },  { 216, 95, 52, 55 },
                           { 129, 95, 43, 55 },  { 174, 125, 22, 12 }, { 66, 95, 43, 55 },   { 3, 95, 43, 55 },
                           { 3, 159, 43, 55 },   { 66, 159, 43, 55 },  { 5, 22, 205, 67 },   { 5, 222, 153, 1 },
                           { 185, 218, 1, 49 },  { 5, 231, 153, 36 },  { 120, 164, 58, 16 }, { 120, 180, 71, 16 },
                           { 191, 235, 78, 16 }, { 191, 251, 70, 16 } };

    for (const auto size : { juce::Point<int> (277, 275), juce::Point<int> (100, 50), juce::Point<int> (600, 400) })
    {
        panel.setSize (size.x, size.y);
        ASSERT_EQ (panel.getNumChildComponents(), (int)std::size (expected));

        for (int i = 0; i < (int)std::size (expected); ++i)
            EXPECT_EQ (panel.getChildComponent (i)->getBounds(), expected[i])
                << "child " << i << " at " << size.toString();
    }

    // Unbound, Tempo Sync reads off: Freq shows, Note and x do not.
    EXPECT_TRUE (panel.getChildComponent (4)->isVisible());
    EXPECT_FALSE (panel.getChildComponent (5)->isVisible());
    EXPECT_FALSE (panel.getChildComponent (6)->isVisible());
    EXPECT_EQ (dynamic_cast<juce::Label*> (panel.getChildComponent (18))->getText(), "Curve Mode");

    juce::Array<ParameterConnection*> modulatable;
    panel.getModulatableConnections (modulatable);
    const char* names[] = { "Frequency", "Start Phase", "Offset", "Fade", "Curve", "Delay" };
    ASSERT_EQ (modulatable.size(), 6);

    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (modulatable[i], model.getConnection (names[i])) << names[i];
}
