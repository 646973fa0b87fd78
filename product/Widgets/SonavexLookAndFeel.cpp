/*
 * Routes list cells first through the icon painter and then to the common look-and-feel, while
 * table headers go straight to the common drawing.
 */
#include "product/Widgets/SonavexLookAndFeel.h"

namespace Corvane::Sonavex
{
void SonavexLookAndFeel::paintListCell (juce::Graphics& g, int rowNumber, int columnId, const juce::String& columnName,
                                        int width, int height, bool rowIsSelected, juce::var value)
{
    // The void test comes first, so an empty value paints nothing and never reaches paintIconCell.
    // When paintIconCell returns true the cell is finished, and the common drawing must not paint
    // over it.
    if (value.isVoid() || paintIconCell (g, columnName, width, height, value))
        return;

    CommonLookAndFeel::paintListCell (g, rowNumber, columnId, columnName, width, height, rowIsSelected, value);
}

void SonavexLookAndFeel::drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent& header,
                                                const juce::String& columnName, int columnId, int width, int height,
                                                bool isMouseOver, bool isMouseDown, int columnFlags)
{
    CommonLookAndFeel::drawTableHeaderColumn (g, header, columnName, columnId, width, height, isMouseOver, isMouseDown,
                                              columnFlags);
}
} // namespace Corvane::Sonavex
