// The EQ graphic without an instrument: its curve points, the response of given biquads, the flat
// line and handle places when no coefficients can be asked for, and the suppressed update at width 0.

#include "../Widgets/WidgetTestSupport.h"

#include "common/Panels/EqGraphicComponent.h"

#include <cmath>

namespace CorvaneEditorTest
{
namespace
{
using Corvane::Common::EqGraphicComponent;

/** The standard peaking biquad, feedback coefficients in the graphic's sign (a0 = 1). */
EqGraphicComponent::Biquad peak (double frequency, double gainDb, double q)
{
    const double a = std::pow (10.0, gainDb / 40.0), w = juce::MathConstants<double>::twoPi * frequency / 48000.0;
    const double alpha = std::sin (w) / (2.0 * q), a0 = 1.0 + alpha / a;
    return { (float) ((1.0 + alpha * a) / a0), (float) (-2.0 * std::cos (w) / a0), (float) ((1.0 - alpha * a) / a0),
             (float) (-2.0 * std::cos (w) / a0), (float) ((1.0 - alpha / a) / a0) };
}

std::array<Corvane::Common::ParameterConnection*, EqGraphicComponent::numBandConnections> noConnections()
{
    return {};
}
} // namespace

TEST (EqGraphic, OnePointEveryTwoPixelsOverTenOctavesFrom20Hz)
{
    EqGraphicComponent graphic (noConnections(), nullptr);
    graphic.setSize (400, 86);

    const auto& f = graphic.getFrequencies();
    ASSERT_EQ (f.size(), 200u);
    EXPECT_DOUBLE_EQ (f[0], 20.0);
    EXPECT_DOUBLE_EQ (f[1], 20.0 * std::pow (2.0, 20.0 / 400.0));
    EXPECT_NEAR (f[199], 20.0 * std::pow (2.0, 10.0 * 398.0 / 400.0), 1e-9);
    EXPECT_EQ (graphic.getResponse(), std::vector<float> (200, 0.0f));
}

TEST (EqGraphic, TheResponseSumsTheBandsAndPassThroughOrEmptyBandsAddNothing)
{
    EqGraphicComponent graphic (noConnections(), nullptr);
    graphic.setSize (400, 86);

    const EqGraphicComponent::Biquad through { 1.0f, 0.0f, 0.0f, 0.0f, 0.0f };
    graphic.computeResponse ({ through, through, EqGraphicComponent::Biquad {}, through });

    for (float value : graphic.getResponse())
        EXPECT_NEAR (value, 0.0f, 1e-5f);

    // Two peaks of +6 dB at 1 kHz add up to +12 dB there, and nothing far away.
    const auto p = peak (1000.0, 6.0, 1.0);
    graphic.computeResponse ({ p, p, through, EqGraphicComponent::Biquad {} });
    const auto& f = graphic.getFrequencies();
    size_t at1k = 0;

    while (at1k + 1 < f.size() && f[at1k + 1] <= 1000.0)
        ++at1k;

    EXPECT_NEAR (graphic.getResponse()[at1k], 12.0f, 0.2f);
    EXPECT_NEAR (graphic.getResponse()[0], 0.0f, 0.1f);
}

TEST (EqGraphic, WithoutAnInstrumentTheCurveLiesAtHalfHeightWithTheHandlesOnIt)
{
    EqGraphicComponent graphic (noConnections(), nullptr);
    graphic.setSize (400, 86);
    graphic.computeResponse ({ peak (1000.0, 6.0, 1.0) });
    graphic.handleAsyncUpdate();

    EXPECT_EQ (graphic.getResponse(), std::vector<float> (200, 0.0f));

    for (int band = 0; band < 4; ++band)
        EXPECT_EQ (graphic.getHandle (band).getBounds(), juce::Rectangle<int> (-5, 43 - 5, 10, 10)) << band;

    // At width 0 nothing is computed or moved.
    graphic.setSize (0, 86);
    graphic.getHandle (0).setBounds (1, 2, 3, 4);
    graphic.handleAsyncUpdate();
    EXPECT_EQ (graphic.getHandle (0).getBounds(), juce::Rectangle<int> (1, 2, 3, 4));
}

TEST (EqGraphic, GridAndFlatCurveDrawInTheirColours)
{
    Corvane::Common::CommonLookAndFeel lookAndFeel;
    juce::Component parent;
    parent.setLookAndFeel (&lookAndFeel);
    EqGraphicComponent graphic (noConnections(), nullptr);
    parent.addAndMakeVisible (graphic);
    parent.setSize (400, 96);
    graphic.setBounds (0, 0, 400, 96);
    graphic.handleAsyncUpdate();

    const auto image = graphic.createComponentSnapshot (graphic.getLocalBounds());
    EXPECT_EQ (image.getPixelAt (200, 48), graphic.findColour (EqGraphicComponent::curveColourId, true));
    // The 0 dB line hides under the curve; the +6 dB line is a grid line.
    EXPECT_EQ (image.getPixelAt (200, 48 - 12), juce::Colour (0xff3a3a3a));
    EXPECT_EQ (image.getPixelAt (201, 20), graphic.findColour (EqGraphicComponent::backgroundColourId, true));
    parent.setLookAndFeel (nullptr);
}
} // namespace CorvaneEditorTest
