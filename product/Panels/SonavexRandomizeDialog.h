#pragma once

#include "common/Modulation/PluginRandomizeDialog.h"

namespace Corvane::Common
{
class ApplicationContext;
}

namespace Corvane::Sonavex
{
class SonavexParameterModel;

/** The product's randomize dialog.
    Stand-in: the common controls with an empty scope menu until the product's scopes and own
    controls exist. */
class SonavexRandomizeDialog : public Common::PluginRandomizeDialog
{
public:
    /** The dialog over model, titled in font. */
    SonavexRandomizeDialog (SonavexParameterModel& model, Common::ApplicationContext* context, const juce::Font& font);

    /** The layers A to D. */
    bool isLayerScope (int scopeCode) override;

private:
    SonavexParameterModel& model;
};
} // namespace Corvane::Sonavex
