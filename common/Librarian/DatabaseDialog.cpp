#include "common/Librarian/DatabaseDialogs.h"

namespace Corvane::Common
{
DatabaseDialog::DatabaseDialog (ApplicationContext& applicationContext, const juce::String& title, const juce::Font& font,
                                juce::Justification justification)
    : OverlayDialogComponent (title, font, justification, true, true), context (applicationContext)
{
    setBoxSize (500, 400);
}
} // namespace Corvane::Common
