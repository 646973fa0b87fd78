/*
 * Computes the LFO drawing and turns drags into parameter changes. buildWaveformPath samples
 * waveformValue over one cycle, bends each sample through shaped and scales it to the area; these
 * functions are static and work from their arguments alone. On the component, paint leaves the
 * line and the curve to the subclass's drawOffsetLine and drawWaveform, and mouseDrag gets its
 * distance from the subclass's getDragDelta. Phases run from 0 to 1 with both ends included, so
 * the readers of tables and steps clamp their index, pad their table or handle phase 1 apart.
 */
#include "common/Panels/LfoGraphicComponentBase.h"

#include <array>
#include <cmath>

namespace Corvane::Common
{
namespace
{
using Table = std::array<float, 130>;

// Three curves cut from one parabola, 128 samples each plus two padding entries. lookUp reads
// entry i + 1 with i up to 128, so index 129 must exist.
struct WaveTables
{
    WaveTables()
    {
        std::array<float, 128> c {};

        // c climbs from -1 at index 0 to 1 at index 127, slowly at first: c[64] is about -0.49.
        for (size_t i = 0; i < c.size(); ++i)
        {
            const auto r = (double)i / 127.0;
            c[i] = (float)(-1.0 + 2.0 * r * r);
        }

        for (size_t k = 0; k < 128; ++k)
        {
            sawUp[k] = c[k];
            sawDown[k] = c[127 - k];
        }

        // The saws hold their last value in the padding, so interpolation does not smear the jump
        // between two cycles into a slope.
        sawUp[128] = sawUp[129] = c[127];
        sawDown[128] = sawDown[129] = c[0];

        // Even samples going up, then odd ones coming down: entry 63 is c[126], entry 64 is c[127]
        // and entry 127 is c[1].
        for (size_t k = 0; k < 64; ++k)
        {
            triangle[k] = c[2 * k];
            triangle[64 + k] = c[127 - 2 * k];
        }

        // This curve closes on itself, so its padding wraps and phase 1 reads the same value as
        // phase 0.
        triangle[128] = triangle[0];
        triangle[129] = triangle[1];
    }

    Table sawUp {}, sawDown {}, triangle {};
};

const WaveTables& tables()
{
    static const WaveTables t;
    return t;
}

// The last entry repeats so that phase 1 reads inside the table.
const Table guitar { 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f,
                     0.0000f, 0.0000f, 0.0000f, 0.0002f, 0.0011f, 0.0046f, 0.0080f, 0.0110f, 0.0170f, 0.0239f, 0.0322f,
                     0.0431f, 0.0546f, 0.0669f, 0.0809f, 0.0958f, 0.1101f, 0.1259f, 0.1430f, 0.1583f, 0.1724f, 0.1884f,
                     0.2054f, 0.2223f, 0.2405f, 0.2568f, 0.2708f, 0.2853f, 0.2992f, 0.3111f, 0.3239f, 0.3404f, 0.3575f,
                     0.3760f, 0.3973f, 0.4164f, 0.4324f, 0.4496f, 0.4675f, 0.4867f, 0.5066f, 0.5234f, 0.5408f, 0.5592f,
                     0.5791f, 0.6018f, 0.6235f, 0.6447f, 0.6663f, 0.6871f, 0.7086f, 0.7303f, 0.7531f, 0.7771f, 0.7999f,
                     0.8224f, 0.8437f, 0.8624f, 0.8817f, 0.9005f, 0.9170f, 0.9332f, 0.9465f, 0.9567f, 0.9666f, 0.9751f,
                     0.9809f, 0.9842f, 0.9861f, 0.9871f, 0.9877f, 0.9882f, 0.9884f, 0.9883f, 0.9884f, 0.9882f, 0.9872f,
                     0.9842f, 0.9765f, 0.9616f, 0.9388f, 0.9145f, 0.8907f, 0.8633f, 0.8281f, 0.7857f, 0.7467f, 0.7054f,
                     0.6526f, 0.5976f, 0.5426f, 0.4896f, 0.4414f, 0.3959f, 0.3505f, 0.3069f, 0.2712f, 0.2366f, 0.2019f,
                     0.1684f, 0.1355f, 0.1096f, 0.0879f, 0.0687f, 0.0533f, 0.0402f, 0.0286f, 0.0197f, 0.0139f, 0.0081f,
                     0.0042f, 0.0023f, 0.0002f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f };

const std::array<float, 10> randomValues { 0.326f, -0.025f, 0.782f, 0.139f, -0.897f,
                                           0.562f, -0.651f, 0.411f, 0.411f, 0.0f };
// Segment ends for ids 14, 15, 17 and 18. Because 1.0 stands twice, reachedBreakpoints gives 7
// just below phase 1 and 9 at it, never 8, so ids 17 and 18 never divide by the zero length of the
// last segment.
const std::array<float, 9> breakpoints { 0.08f, 0.2f, 0.24f, 0.56f, 0.62f, 0.78f, 0.92f, 1.0f, 1.0f };

// Interpolates linearly: x = 0.3 gives position 38.4, which is entry 38 plus 0.4 of the way to
// entry 39.
float lookUp (const Table& table, float x)
{
    const auto position = 128.0f * x;
    const auto i = juce::jlimit (0, 128, (int)position);
    return table[(size_t)i] + (table[(size_t)i + 1] - table[(size_t)i]) * (position - (float)i);
}

/** How many breakpoints x reaches, counted from the first until one lies beyond it. */
size_t reachedBreakpoints (float x)
{
    size_t i = 0;

    while (i < breakpoints.size() && x >= breakpoints[i])
        ++i;

    return i;
}

// Cuts the cycle into equal steps: with four of them, x = 0.6 gives 2.4 and so the third value. At
// x = 1 the index would be one past the end, hence the clamp.
float stepOf (float x, std::initializer_list<float> steps)
{
    const auto n = (int)steps.size();
    return *(steps.begin() + juce::jlimit (0, n - 1, (int)(x * (float)n)));
}
} // namespace

juce::Rectangle<int> LfoGraphicComponentBase::getGraphArea()
{
    return { 2, 3, juce::jmax (0, getWidth() - 4), juce::jmax (0, getHeight() - 6) };
}

float LfoGraphicComponentBase::waveformValue (int waveform, float x)
{
    switch (waveform)
    {
        case 0:
        {
            // The quarter-cycle shift makes the triangle start at 0, peak at x = 0.25 and reach -1
            // at x = 0.75, in step with the sine of id 4.
            const auto a = x > 0.25f ? x - 0.25f : x + 0.75f;
            return 2.0f * std::abs (2.0f * a - 1.0f) - 1.0f;
        }
        case 1:
            return -2.0f * (x - 0.5f);
        case 2:
            return 2.0f * x - 1.0f;
        case 3:
            return x < 0.5f ? 1.0f : -1.0f;
        case 4:
            return std::sin (6.2831855f * x);
        case 5:
            return lookUp (guitar, x);
        case 6:
            return lookUp (tables().triangle, x);
        case 7:
            return lookUp (tables().sawDown, x);
        case 8:
            return lookUp (tables().sawUp, x);
        case 9:
            return stepOf (x, { -1.0f, 0.0f, 1.0f, 0.0f });
        case 10:
            return stepOf (x, { -1.0f, -1.0f / 3.0f, 1.0f / 3.0f, 1.0f, 1.0f / 3.0f, -1.0f / 3.0f });
        case 11:
            return stepOf (x, { 1.0f, 1.0f / 3.0f, -1.0f / 3.0f, -1.0f });
        case 12:
            return stepOf (x, { 1.0f, 0.6f, 0.2f, -0.2f, -0.6f, -1.0f });
        case 13:
            // Rounding centres the ten values on multiples of 1/9, so the first and the last hold
            // for only half as long as the others.
            return randomValues[(size_t)juce::jlimit (0, 9, (int)std::round (9.0f * x))];
        case 14:
        {
            const auto i = reachedBreakpoints (x);
            return i == breakpoints.size() ? 0.411f : randomValues[i];
        }
        case 15:
        {
            const auto i = reachedBreakpoints (x);
            return i == breakpoints.size() || i % 2 != 0 ? -1.0f : 1.0f;
        }
        case 16:
        {
            // Phase 1 reads the last segment's end rather than past the table.
            const auto position = 9.0f * x;
            const auto i = juce::jlimit (0, 8, (int)position);
            return randomValues[(size_t)i] +
                   (randomValues[(size_t)i + 1] - randomValues[(size_t)i]) * (position - (float)i);
        }
        case 17:
        case 18:
        {
            const auto i = reachedBreakpoints (x);

            if (i == breakpoints.size())
                return waveform == 17 ? 0.411f : -1.0f;

            // t is the position inside the segment: x = 0.4 has reached three breakpoints, so s =
            // 0.24 and t = 0.16 / 0.32 = 0.5.
            const auto s = i == 0 ? 0.0f : breakpoints[i - 1];
            const auto t = (x - s) / (breakpoints[i] - s);

            if (waveform == 17)
                return randomValues[i] + (randomValues[i + 1] - randomValues[i]) * t;

            return i % 2 != 0 ? 2.0f * t - 1.0f : 1.0f - 2.0f * t;
        }
        default:
            return 0.0f;
    }
}

// Both formulas keep -1 and 1 in place. With shapeValue = 1, d is 0.5: the symmetric form takes
// 0.5 to 0.625 and -0.5 to -0.625, while the other lifts both, to 0.6875 and -0.3125.
float LfoGraphicComponentBase::shaped (float v, float shapeValue, bool symmetric)
{
    const auto d = shapeValue - 0.5f;
    return symmetric ? (d + 1.0f) * v - std::abs (v) * v * d : v + (d / 2.0f) * (1.0f - v * v);
}

// A value of 0.5 means phase 0; lower values wrap, so 0.25 gives -0.25 and then 0.75.
float LfoGraphicComponentBase::startPhase (float startPhaseValue, float randomPhaseValue)
{
    if (randomPhaseValue != 0.0f)
        return 0.0f;

    const auto phase = startPhaseValue - 0.5f;
    return phase < 0.0f ? phase + 1.0f : phase;
}

juce::Path LfoGraphicComponentBase::buildWaveformPath (juce::Rectangle<int> area, int waveform, float shapeValue,
                                                       bool symmetric, float phase)
{
    juce::Path path;
    const int w = area.getWidth();

    if (w <= 0)
        return path;

    const auto cy = (float)(area.getY() + area.getHeight() / 2);
    const auto hh = (float)(area.getHeight() / 2);
    const auto yOf = [&] (float p) { return cy - hh * shaped (waveformValue (waveform, p), shapeValue, symmetric); };

    // The left edge takes the value one pixel's worth of phase earlier, wrapped. A saw at phase 0
    // therefore begins near the end of its cycle and shows its jump as a steep edge.
    auto first = phase - 1.0f / (float)w;

    if (first < 0.0f)
        first += 1.0f;

    path.startNewSubPath ((float)area.getX(), yOf (first));

    // For a width of 100, the step is 0.00125 and the last point lies 1/8 pixel inside the right
    // edge.
    const int n = 8 * w;
    const auto step = 1.0f / (8.0f * (float)w);
    auto p = phase;

    for (int i = 1; i < n; ++i)
    {
        path.lineTo ((float)area.getX() + (float)i / 8.0f, yOf (p));
        p += step;

        if (p > 1.0f)
            p -= 1.0f;
    }

    return path;
}

// The 6 is the top and bottom inset of getGraphArea, so both must change together. Height 66 and
// offset 0.5 give 33, which is also the waveform's zero line.
int LfoGraphicComponentBase::getOffsetLineY (int componentHeight, float offsetValue)
{
    const int c = juce::jmax (0, componentHeight - 6);
    return 3 + c / 2 + (int)((2.0f * offsetValue - 1.0f) * (float)c / 2.0f);
}

void LfoGraphicComponentBase::paint (juce::Graphics& g)
{
    paintBackground (g);

    if (getGraphArea().isEmpty())
        return;

    drawOffsetLine (g);
    drawWaveform (g);
}

void LfoGraphicComponentBase::mouseDrag (const juce::MouseEvent& e)
{
    auto* current = getCurrentConnection();

    if (! isInteractionEnabled() || ! isDragging() || current == nullptr)
        return;

    // The delta is added to the value at the start of the drag, not to the current one, so
    // repeated events do not accumulate.
    current->setNormalisedValue (juce::jlimit (0.0f, 1.0f, getStartValue() + getDragDelta (e)));
    repaint();
}
} // namespace Corvane::Common
