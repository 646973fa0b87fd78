#pragma once

#include "common/Widgets/OverlayDialogComponent.h"

namespace Corvane::Common
{
class ApplicationContext;

/** The "Update Available" dialog laid over the main content. Stand-in: only its frame and title;
    the version check completes it with the version text and its buttons. */
class NewVersionDialog : public OverlayDialogComponent
{
public:
    /** A dialog titled title. */
    NewVersionDialog (ApplicationContext& context, const juce::String& title, const juce::Font& font,
                      juce::Justification justification);
};
} // namespace Corvane::Common
