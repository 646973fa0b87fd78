#pragma once

#include "common/Widgets/CommonLookAndFeel.h"

namespace Corvane::Sonavex
{
/** The product's look-and-feel, installed as the process default by the product context.
    Stand-in: the widgets subsystem gives it the product's colours and drawing. */
class SonavexLookAndFeel : public Common::CommonLookAndFeel
{
};
} // namespace Corvane::Sonavex
