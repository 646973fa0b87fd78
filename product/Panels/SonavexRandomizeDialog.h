#pragma once

#include "common/Widgets/OverlayDialogComponent.h"

namespace Corvane::Common
{
class ApplicationContext;
}

namespace Corvane::Sonavex
{
class SonavexParameterModel;

/** The product's randomize dialog.
    Stand-in: an empty "Randomize" box until the randomize dialog's controls and run exist. */
class SonavexRandomizeDialog : public Common::OverlayDialogComponent
{
public:
    /** The dialog over model, titled in font. */
    SonavexRandomizeDialog (SonavexParameterModel& model, Common::ApplicationContext* context, const juce::Font& font);

private:
    SonavexParameterModel& model;
    Common::ApplicationContext* context;
};
} // namespace Corvane::Sonavex
