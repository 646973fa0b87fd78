#pragma once

#include "common/Widgets/PopupMenuLabelBase.h"

namespace Corvane::Common
{
/** The standard pop-up menu label: its menu lists the parameter's allowed values. The menu is
    filled when it is shown or handed out; until then the label's text is its one item's. */
class PopupMenuLabel : public PopupMenuLabelBase
{
public:
    /** A label over connection in a plain font of fontHeight; manager may be null. */
    PopupMenuLabel (ModulationManagerComponent* manager, ParameterConnection* connection, int fontHeight,
                    juce::Justification justification);

    /** One item per allowed value but -1, id value + 1. */
    void buildMenu() override;
    /** The text of the item of index, "n/a" when there is none; found without filling the menu. */
    juce::String getItemText (int index) override;
    /** Whether item texts start with the value and ": ". */
    void setShowValueNumbers (bool show) noexcept { showValueNumbers = show; }

protected:
    /** Fills the menu unless it is filled. */
    void prepareMenu() override;
    /** Drops the filled menu. */
    void menuOutdated() override;

private:
    juce::String textOfItem (int value);

    bool showValueNumbers = false;
    bool menuFilled = false;
};
} // namespace Corvane::Common
