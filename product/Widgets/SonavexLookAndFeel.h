#pragma once

#include "common/Widgets/CommonLookAndFeel.h"

namespace Corvane::Sonavex
{
/** The product's look-and-feel, installed as the process default by the product context: the
    common palette, fonts and drawing, with the product's own list cells and table headers (which
    in this product draw as the common ones). */
class SonavexLookAndFeel : public Common::CommonLookAndFeel
{
public:
    /** The lock and star columns here, every other column by the common look-and-feel. */
    void paintListCell (juce::Graphics& g, int rowNumber, int columnId, const juce::String& columnName, int width,
                        int height, bool rowIsSelected, juce::var value) override;
    /** The common header column. */
    void drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent& header, const juce::String& columnName,
                                int columnId, int width, int height, bool isMouseOver, bool isMouseDown,
                                int columnFlags) override;
};
} // namespace Corvane::Sonavex
