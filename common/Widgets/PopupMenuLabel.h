#pragma once

#include "common/Widgets/PopupMenuLabelBase.h"

namespace Corvane::Common
{
/** The standard pop-up menu label: its menu lists the parameter's allowed values. */
class PopupMenuLabel : public PopupMenuLabelBase
{
public:
    /** A label over connection in a plain font of fontHeight; manager may be null. */
    PopupMenuLabel (ModulationManagerComponent* manager, ParameterConnection* connection, int fontHeight,
                    juce::Justification justification);

    /** One item per allowed value but -1, id value + 1. */
    void buildMenu() override;
    /** Whether item texts start with the value and ": ". */
    void setShowValueNumbers (bool show) noexcept { showValueNumbers = show; }

private:
    bool showValueNumbers = false;
};
} // namespace Corvane::Common
