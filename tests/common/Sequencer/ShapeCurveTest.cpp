// The shape curve that the shape cells and the shape selector draw: 360 points over the area, one
// open sub-path, started at the phase's point of the curve.

#include "common/Sequencer/ShapeCurve.h"

#include "Catalogue/Tables/ShapeTables.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Corvane::ShapeTables;

struct Walk
{
    std::vector<juce::Point<float>> points;
    int subPaths = 0;
    bool closed = false;
};

Walk walk (const juce::Path& path)
{
    Walk result;
    juce::Path::Iterator element (path);

    while (element.next())
    {
        if (element.elementType == juce::Path::Iterator::startNewSubPath)
            ++result.subPaths;

        if (element.elementType == juce::Path::Iterator::closePath)
            result.closed = true;
        else
            result.points.push_back ({ element.x1, element.y1 });
    }

    return result;
}
} // namespace

TEST (ShapeCurve, AlwaysThreeHundredSixtyPointsAcrossTheArea)
{
    const juce::Rectangle<float> area (10.0f, 20.0f, 720.0f, 50.0f);
    const float top = 20.0f, bottom = 70.0f, middle = 45.0f;

    struct Case
    {
        int shape;
        float phase;
        float firstY; // where the drawing starts
        bool flat;    // every point at firstY
    };
    const Case cases[] = {
        { ShapeTables::allOn, 0.0f, top, true },
        { ShapeTables::allOn, -0.5f, top, true },
        { ShapeTables::allOff, 0.3f, bottom, true },
        { ShapeTables::sine, 0.0f, middle, false },               // sin 0 lies in the middle of the area
        { ShapeTables::sine, 0.25f, top, false },                 // 90 points in: the sine's top
        { ShapeTables::sawUp, 0.0f, bottom, false },
        { ShapeTables::sawUp, 0.25f, bottom - 50.0f * 90.0f / 359.0f, false },
        { ShapeTables::sawUp, -0.25f, bottom - 50.0f * 270.0f / 359.0f, false },
        { ShapeTables::sawUp, 0.5f, bottom - 50.0f * 180.0f / 359.0f, false },
        { ShapeTables::sawUp, -0.5f, bottom - 50.0f * 180.0f / 359.0f, false },
    };

    for (const auto& c : cases)
    {
        const auto drawn = walk (Corvane::Common::makeShapeCurvePath (area, c.shape, c.phase));
        SCOPED_TRACE (testing::Message() << "shape " << c.shape << " phase " << c.phase);
        ASSERT_EQ (drawn.points.size(), 360u);
        EXPECT_EQ (drawn.subPaths, 1);
        EXPECT_FALSE (drawn.closed);
        EXPECT_NEAR (drawn.points.front().y, c.firstY, 1e-3f);
        EXPECT_FLOAT_EQ (drawn.points.front().x, 10.0f);
        EXPECT_NEAR (drawn.points[180].x, 370.0f, 1e-3f);
        EXPECT_NEAR (drawn.points.back().x, 10.0f + 720.0f * 359.0f / 360.0f, 1e-3f); // one point short of the right edge

        if (c.flat)
        {
            for (const auto& p : drawn.points)
                ASSERT_FLOAT_EQ (p.y, c.firstY);
        }
    }
}
