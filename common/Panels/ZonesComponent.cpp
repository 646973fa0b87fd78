/*
 * Shows key or velocity style zones twice: as a graphic with axis captions on the left, and as a
 * grid of value edits on the right. The constructor makes the captions and letters; the edits come
 * later through addZoneEdits, and updateGraphicZones then passes their connections to the graphic.
 * The four edit vectors run in parallel, so index i means the same zone in each. resized divides
 * the space by numZones, not by the number of edits.
 */
#include "common/Panels/ZonesComponent.h"

#include "common/Parameter/PerformanceParameterModel.h"

#include <functional>

namespace Corvane::Common
{
namespace
{
std::unique_ptr<juce::Label> makeLabel (const juce::String& text, float fontHeight, juce::Justification justification)
{
    auto label = std::make_unique<juce::Label> (text, text);
    label->setFont (juce::Font (fontHeight, juce::Font::plain));
    label->setJustificationType (justification);
    label->setColour (juce::Label::textColourId, juce::Colour (0xffd9d9d9));
    return label;
}
} // namespace

ZonesComponent::ZonesComponent (ModulationManagerComponent* modulationManager, const juce::String& titleText, int zoneCount,
                                const juce::StringArray& axisNames)
    : ComponentWithModulationsBase (modulationManager), manager (modulationManager), numZones (zoneCount), title (titleText, titleText)
{
    title.setColour (juce::Label::textColourId, juce::Colour (0xffd9d9d9));
    addAndMakeVisible (title);

    // This order has to match the row numbers in getEdit, since both are laid out by row index.
    for (const auto* caption : { "High", "Fade", "Low", "Fade" })
        addAndMakeVisible (*rowCaptions.emplace_back (makeLabel (caption, 13.0f, juce::Justification::centredRight)));

    // axisNames runs from the low end to the high end; resized puts entry 0 at the bottom and
    // entry 2 at the top.
    for (int i = 0; i < 3; ++i)
        addAndMakeVisible (*axisCaptions.emplace_back (makeLabel (axisNames[i], 10.0f, juce::Justification::centredRight)));

    for (int i = 0; i < numZones; ++i)
    {
        const auto letter = juce::String::charToString ((juce::juce_wchar) ('A' + i));
        addAndMakeVisible (*graphicLetters.emplace_back (makeLabel (letter, 10.0f, juce::Justification::centred)));
        addAndMakeVisible (*gridLetters.emplace_back (makeLabel (letter, 13.0f, juce::Justification::centred)));
    }

    addAndMakeVisible (graphic);
}

ZonesComponent::~ZonesComponent() = default;

void ZonesComponent::addLayerZoneEdits (PerformanceParameterModel& performance, const std::array<const char*, 4>& names)
{
    const auto edit = [this] (ParameterConnection* connection)
    { return std::make_unique<ValueEdit> (manager, connection, 11, juce::Justification::centred, false); };

    for (int i = 0; i < performance.getNumLayers(); ++i)
    {
        auto* layer = performance.getLayer (i);
        // A missing layer still gets four edits, with null connections, so later layers keep their
        // column.
        const auto at = [layer] (const char* name) { return layer != nullptr ? layer->getConnection (name) : nullptr; };
        addZoneEdits (edit (at (names[0])), edit (at (names[1])), edit (at (names[2])), edit (at (names[3])));
    }

    // addZoneEdits does not touch the graphic, so this has to follow the last zone added.
    updateGraphicZones();
}

ValueEdit& ZonesComponent::getEdit (int row, int zone) noexcept
{
    auto& rows = row == 0 ? tops : row == 1 ? topFades : row == 2 ? bottoms : bottomFades;
    return *rows[(size_t) zone];
}

void ZonesComponent::addZoneEdits (std::unique_ptr<ValueEdit> bottom, std::unique_ptr<ValueEdit> bottomFade, std::unique_ptr<ValueEdit> top,
                                   std::unique_ptr<ValueEdit> topFade)
{
    // Uses the raw pointers before the moves below empty the parameters.
    for (auto* edit : { bottom.get(), bottomFade.get(), top.get(), topFade.get() })
    {
        addAndMakeVisible (*edit);
        edit->setColour (juce::Label::backgroundColourId, juce::Colour (0xff1c1c1c));
    }

    bottoms.push_back (std::move (bottom));
    bottomFades.push_back (std::move (bottomFade));
    tops.push_back (std::move (top));
    topFades.push_back (std::move (topFade));
}

void ZonesComponent::updateGraphicZones()
{
    std::vector<ParameterConnection*> b, bf, t, tf;

    for (size_t i = 0; i < bottoms.size(); ++i)
    {
        b.push_back (bottoms[i]->getConnection());
        bf.push_back (bottomFades[i]->getConnection());
        t.push_back (tops[i]->getConnection());
        tf.push_back (topFades[i]->getConnection());
    }

    graphic.setZones (b.data(), bf.data(), t.data(), tf.data(), (int) b.size());
}

void ZonesComponent::resized()
{
    // Avoids a division by zero when there are no zones.
    const int n = juce::jmax (numZones, 1);
    const int aW = juce::jmax (0, getWidth() - 10), aH = juce::jmax (0, getHeight() - 10);

    const int tH = juce::jmin (aH, 18);
    title.setBounds (5, 5, juce::jmin (aW, 110), tH);
    const int g = juce::jmin (aH - tH, 3);
    const int y0 = 5 + tH + g;
    // R is the height left for both blocks. A height of 130 gives aH = 120, tH = 18, g = 3, y0 =
    // 26 and R = 99.
    const int R = aH - tH - g;

    // The graphic block: the axis captions, the graphic and the letters under it.
    const int gW = juce::jmin (aW, 16 * numZones + 25);
    // The block's 16 * numZones + 25 pixels are 24 for the captions, 1 for the gap before the
    // graphic and 16 per zone. Four zones give gW = 89, cW = 65 and letters 65 / 4 = 16 wide.
    const int axW = juce::jmin (gW, 24);
    const int cW = gW - axW;
    const int lH = juce::jmin (R, 15);
    const int gH = R - lH;
    const int x1 = 5 + axW;

    for (int i = 0, x = x1; i < numZones; ++i)
    {
        const int w = juce::jmax (0, juce::jmin (x1 + cW - x, cW / n));
        graphicLetters[(size_t) i]->setBounds (x, y0 + gH, w, lH);
        x += w;
    }

    const int t = juce::jmin (gH, 15);
    const int u = juce::jmin (gH - t, 15);
    axisCaptions[0]->setBounds (5, y0 + gH - t, axW, t);
    axisCaptions[2]->setBounds (5, y0, axW, u);
    // The middle caption keeps its 24 by 15 size and is centred between the other two, moving left
    // by half of what is missing when the block is narrower.
    axisCaptions[1]->setBounds (5 + (gW < 24 ? (gW - 24) / 2 : 0), y0 + u + (gH - t - u - 15) / 2, 24, 15);
    const int v = juce::jmin (cW, 1);
    graphic.setBounds (x1 + v, y0, cW - v, gH);

    // The grid block: row captions, the letters over the grid and the edits.
    const int cc = juce::jmin (aW - gW, 40);
    const int vW = aW - gW - cc;
    const int xg = gW + 5 + cc;
    const int lt = juce::jmin (R, 18);
    const int bottom = y0 + R;
    std::vector<std::pair<int, int>> columns;

    for (int i = 0, x = xg; i < numZones; ++i)
    {
        // Integer division can leave a few pixels unused at the right: 261 pixels for four zones
        // give columns of 65 and a rest of 1.
        const int w = juce::jmax (0, juce::jmin (xg + vW - x, vW / n));
        gridLetters[(size_t) i]->setBounds (x, y0, w, lt);
        columns.emplace_back (x, w);
        x += w;
    }

    // Shared by captions and edits so that both step by 18 + 2 pixels. Heights and gaps shrink to
    // zero at the bottom edge, so rows that do not fit collapse instead of running out of the
    // panel.
    const auto rowsFrom = [bottom] (int y, const std::function<void (int row, int y, int h)>& place)
    {
        for (int row = 0; row < 4; ++row)
        {
            const int h = juce::jmax (0, juce::jmin (bottom - y, 18));
            place (row, y, h);
            y += h;
            y += juce::jmax (0, juce::jmin (bottom - y, 2));
        }
    };

    rowsFrom (y0 + lt, [&] (int row, int y, int h) { rowCaptions[(size_t) row]->setBounds (gW + 5, y, cc, h); });
    // The edits start 3 pixels below their captions. With R = 99 they begin at 21, 41, 61 and 81
    // below y0, and the last ends exactly at 99.
    rowsFrom (y0 + lt + juce::jmin (R - lt, 3),
              [&] (int row, int y, int h)
              {
                  // Stops at the edits present, which may be fewer than the columns before they
                  // are added. The inset of 1 on each side leaves 2 pixels between neighbours.
                  for (size_t i = 0; i < columns.size() && i < tops.size(); ++i)
                      getEdit (row, (int) i).setBounds (columns[i].first + 1, y, juce::jmax (0, columns[i].second - 2), h);
              });
}
} // namespace Corvane::Common
