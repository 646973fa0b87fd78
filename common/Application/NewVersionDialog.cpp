#include "common/Application/NewVersionDialog.h"

namespace Corvane::Common
{
NewVersionDialog::NewVersionDialog (ApplicationContext&, const juce::String& title, const juce::Font& font,
                                    juce::Justification justification)
    : OverlayDialogComponent (title, font, justification, true, true)
{
    setBoxSize (400, 200);
}
} // namespace Corvane::Common
