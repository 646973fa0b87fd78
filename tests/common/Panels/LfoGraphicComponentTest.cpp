#include "../Widgets/WidgetTestSupport.h"

#include "common/Panels/LfoGraphicComponent.h"
#include "common/Parameter/Patch/LfoParameterModel.h"

using namespace CorvaneEditorTest;
using Corvane::Common::LfoGraphicComponent;
using Corvane::Common::LfoGraphicComponentBase;
using Hit = LfoGraphicComponent::Hit;

TEST (LfoGraphic, EveryWaveformAtTheFourQuarterPhases)
{
    const struct
    {
        int id;
        std::array<float, 4> values; // at phases 0, 0.25, 0.5, 0.75
    } cases[] = {
        { 0, { 0.0f, 1.0f, 0.0f, -1.0f } },                    // Triangle
        { 1, { 1.0f, 0.5f, 0.0f, -0.5f } },                    // Saw Down
        { 2, { -1.0f, -0.5f, 0.0f, 0.5f } },                   // Saw Up
        { 3, { 1.0f, 1.0f, -1.0f, -1.0f } },                   // Square
        { 4, { 0.0f, 1.0f, 0.0f, -1.0f } },                    // Sine
        { 5, { 0.0f, 0.1884f, 0.7771f, 0.7857f } },            // Guitar
        { 6, { -1.0f, -0.492095f, 1.0f, -0.507843f } },        // Exponential Triangle
        { 7, { 1.0f, 0.119102f, -0.507843f, -0.880836f } },    // Exponential Saw Down
        { 8, { -1.0f, -0.873024f, -0.492095f, 0.142786f } },   // Exponential Saw Up
        { 9, { -1.0f, 0.0f, 1.0f, 0.0f } },                    // Step Triangle-4
        { 10, { -1.0f, -1.0f / 3.0f, 1.0f, 1.0f / 3.0f } },    // Step Triangle-6
        { 11, { 1.0f, 1.0f / 3.0f, -1.0f / 3.0f, -1.0f } },    // Step Saw Down-4
        { 12, { 1.0f, 0.6f, -0.2f, -0.6f } },                  // Step Saw Down-6
        { 13, { 0.326f, 0.782f, 0.562f, 0.411f } },            // Random1: 4.5 rounds away from zero
        { 14, { 0.326f, 0.139f, 0.139f, 0.562f } },            // Random2
        { 15, { 1.0f, -1.0f, -1.0f, -1.0f } },                 // Random3
        { 16, { 0.326f, 0.62125f, -0.1675f, 0.1455f } },       // Random4
        { 17, { 0.326f, 0.106625f, -0.70275f, -0.4235625f } }, // Random5
        { 18, { 1.0f, -0.9375f, 0.625f, 0.625f } },            // Random6
    };

    for (const auto& c : cases)
        for (int q = 0; q < 4; ++q)
            EXPECT_NEAR (LfoGraphicComponentBase::waveformValue (c.id, 0.25f * (float)q), c.values[(size_t)q], 1e-4f)
                << "waveform " << c.id << " at " << 0.25f * (float)q;
}

TEST (LfoGraphic, TablesAtTheirEndsAndPhaseOne)
{
    // Guitar stays in the upper half; the exponential shapes run -1..1 with the slow part at -1.
    float guitarLow = 1.0f, guitarHigh = 0.0f;

    for (int i = 0; i <= 1000; ++i)
    {
        const auto v = LfoGraphicComponentBase::waveformValue (5, (float)i / 1000.0f);
        guitarLow = juce::jmin (guitarLow, v);
        guitarHigh = juce::jmax (guitarHigh, v);
    }

    EXPECT_EQ (guitarLow, 0.0f);
    EXPECT_NEAR (guitarHigh, 0.9884f, 1e-4f);
    EXPECT_LT (LfoGraphicComponentBase::waveformValue (8, 0.1f) - LfoGraphicComponentBase::waveformValue (8, 0.0f),
               0.05f);
    EXPECT_GT (LfoGraphicComponentBase::waveformValue (8, 1.0f) - LfoGraphicComponentBase::waveformValue (8, 0.9f),
               0.3f);

    // Phase 1 reads the last entry of every table, never past it.
    const std::pair<int, float> atOne[] = {
        { 5, 0.0f },    { 6, -1.0f },  { 7, -1.0f }, { 8, 1.0f },    { 13, 0.0f },
        { 14, 0.411f }, { 15, -1.0f }, { 16, 0.0f }, { 17, 0.411f }, { 18, -1.0f }
    };

    for (const auto& [id, value] : atOne)
        EXPECT_NEAR (LfoGraphicComponentBase::waveformValue (id, 1.0f), value, 1e-4f) << id;
}

TEST (LfoGraphic, ShapingAndStartPhase)
{
    for (const float v : { -1.0f, -0.5f, 0.0f, 0.3f, 1.0f })
    {
        EXPECT_NEAR (LfoGraphicComponentBase::shaped (v, 0.5f, true), v, 1e-6f) << v;
        EXPECT_NEAR (LfoGraphicComponentBase::shaped (v, 0.5f, false), v, 1e-6f) << v;
    }

    for (const float s : { 0.0f, 0.2f, 1.0f })
    {
        EXPECT_NEAR (LfoGraphicComponentBase::shaped (1.0f, s, true), 1.0f, 1e-6f) << s;
        EXPECT_NEAR (LfoGraphicComponentBase::shaped (-1.0f, s, true), -1.0f, 1e-6f) << s;
    }

    EXPECT_GT (LfoGraphicComponentBase::shaped (0.5f, 1.0f, true), 0.5f);
    EXPECT_GT (LfoGraphicComponentBase::shaped (0.0f, 1.0f, false), 0.0f);

    EXPECT_EQ (LfoGraphicComponentBase::startPhase (0.5f, 0.0f), 0.0f);
    EXPECT_EQ (LfoGraphicComponentBase::startPhase (0.0f, 0.0f), 0.5f);
    EXPECT_EQ (LfoGraphicComponentBase::startPhase (1.0f, 0.0f), 0.5f);
    EXPECT_EQ (LfoGraphicComponentBase::startPhase (0.8f, 1.0f), 0.0f);
}

namespace
{
/** The x of the highest point of a path. */
float xOfPeak (const juce::Path& path)
{
    juce::Path::Iterator it (path);
    float bestX = 0.0f, bestY = 1.0e9f;

    while (it.next())
        if (it.elementType == juce::Path::Iterator::lineTo && it.y1 < bestY)
        {
            bestY = it.y1;
            bestX = it.x1;
        }

    return bestX;
}
} // namespace

TEST (LfoGraphic, TheWaveformIsDrawnFromItsStartPhase)
{
    const juce::Rectangle<int> area { 2, 3, 200, 61 };
    // The triangle peaks at phase 0.25: a quarter across from phase 0, three quarters from phase 0.5.
    EXPECT_NEAR (xOfPeak (LfoGraphicComponentBase::buildWaveformPath (area, 0, 0.5f, true, 0.0f)), 52.0f, 0.5f);
    EXPECT_NEAR (xOfPeak (LfoGraphicComponentBase::buildWaveformPath (area, 0, 0.5f, true, 0.5f)), 152.0f, 0.5f);

    const auto path = LfoGraphicComponentBase::buildWaveformPath (area, 0, 0.5f, true, 0.0f);
    EXPECT_NEAR (path.getBounds().getY(), 3.0f, 0.1f); // value 1 at the top, centre 33, half-height 30
    EXPECT_NEAR (path.getBounds().getBottom(), 63.0f, 0.1f);
    EXPECT_TRUE (LfoGraphicComponentBase::buildWaveformPath ({ 2, 3, 0, 61 }, 0, 0.5f, true, 0.0f).isEmpty());
}

TEST (LfoGraphic, TheOffsetLineAlwaysHitsAndTheWaveformOnlyWhenNothingIsRandom)
{
    // 205 × 67: area (2, 3, 201, 61); offset 1 puts the line at y 63, so it hits from 61 to 66.
    const auto path = LfoGraphicComponentBase::buildWaveformPath ({ 2, 3, 201, 61 }, 0, 0.5f, true, 0.0f);
    EXPECT_EQ (LfoGraphicComponentBase::getOffsetLineY (67, 1.0f), 63);
    EXPECT_EQ (LfoGraphicComponentBase::getOffsetLineY (67, 0.0f), 3);
    EXPECT_EQ (LfoGraphicComponentBase::getOffsetLineY (67, 0.5f), 33);

    const struct
    {
        juce::Point<float> point;
        bool randomPhase;
        int waveform;
        Hit hit;
    } cases[] = {
        { { 100, 61 }, false, 0, Hit::offsetLine }, { { 100, 66 }, false, 0, Hit::offsetLine },
        { { 100, 60 }, false, 0, Hit::nothing },    { { 1, 63 }, false, 0, Hit::nothing },
        { { 203, 63 }, false, 0, Hit::nothing },    { { 53, 4 }, false, 0, Hit::waveform },
        { { 53, 20 }, false, 0, Hit::nothing },     { { 53, 4 }, true, 0, Hit::nothing },
        { { 100, 63 }, true, 0, Hit::offsetLine },  { { 53, 4 }, false, 13, Hit::nothing },
        { { 53, 4 }, false, 18, Hit::nothing },     { { 100, 63 }, false, 16, Hit::offsetLine },
    };

    for (const auto& c : cases)
        EXPECT_EQ (LfoGraphicComponent::hitTest (c.point, 205, 67, 1.0f, c.randomPhase, c.waveform, path), c.hit)
            << c.point.toString() << " random phase " << c.randomPhase << " waveform " << c.waveform;
}

TEST (LfoGraphic, SnapshotOfAShapedWaveformWithItsOffset)
{
    Corvane::Common::CommonLookAndFeel lookAndFeel;
    Corvane::Common::LfoParameterModel model (nullptr, "LFO 1", 731);
    model.getConnection ("Start Phase")->setModulatedPosition (0.5f);
    model.getConnection ("Offset")->setModulatedPosition (0.3f);
    model.getConnection ("Curve")->setModulatedPosition (0.9f);

    LfoGraphicComponent graphic (&model);
    graphic.setLookAndFeel (&lookAndFeel);
    graphic.setSize (195, 69);
    const auto image = snapshot (graphic, "lfo-graphic-triangle");
    EXPECT_EQ (image.getPixelAt (100, LfoGraphicComponentBase::getOffsetLineY (69, 0.3f)), juce::Colour (0xff505050));
    EXPECT_TRUE (containsColour (image, juce::Colour (0xffb3b3b3)));

    graphic.setSize (4, 69); // no area: only the background
    EXPECT_FALSE (containsColour (snapshot (graphic, "lfo-graphic-narrow"), juce::Colour (0xff505050)));
    graphic.setLookAndFeel (nullptr);
}
