/*
 * Asks the questions of an exchange in modal JUCE alert windows and passes messages on to the
 * application context's asynchronous alerts. A question runs a modal loop and returns once the
 * user has answered, whereas an alert returns at once, whether it is raised on the message thread
 * or posted there from another one.
 */
#include "common/Exchange/ExchangePrompts.h"

#include "common/Application/ApplicationContext.h"

namespace Corvane::Common
{
ExchangePrompts::ExchangePrompts (ApplicationContext& applicationContext) : context (applicationContext) {}

std::int32_t ExchangePrompts::askOverwriteOrMakeUnique (const juce::String& title, const juce::String& message,
                                                        bool& applyToAll, bool allowMakeUnique)
{
    juce::AlertWindow window (title, {}, juce::MessageBoxIconType::QuestionIcon);
    window.addTextBlock (message);

    juce::ToggleButton applyToAllToggle ("Apply to All");
    applyToAllToggle.setSize (120, 24);
    applyToAllToggle.changeWidthToFitText();
    window.addCustomComponent (&applyToAllToggle);

    window.addButton ("Cancel", cancel, juce::KeyPress (juce::KeyPress::escapeKey));
    window.addButton ("Overwrite", overwrite);

    if (allowMakeUnique)
        window.addButton ("Make Unique", makeUnique);

    const int answer = window.runModalLoop();

    if (answer != cancel)
        applyToAll = applyToAllToggle.getToggleState();

    // A modal result that belongs to no button here counts as cancel, so callers meet just the
    // three enum values.
    return answer == overwrite || answer == makeUnique ? answer : cancel;
}

int ExchangePrompts::askYesNoCancel (const juce::String& title, const juce::String& message)
{
    return juce::AlertWindow::showYesNoCancelBox (juce::MessageBoxIconType::QuestionIcon, title, message, {}, {}, {},
                                                  nullptr, nullptr);
}

void ExchangePrompts::showAlert (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        context.showAlertAsync (icon, title, message);
        return;
    }

    // Worker threads (import, undo) hand the alert to the message thread.
    auto* applicationContext = &context;
    // The lambda copies the context's address and the texts, but not this object, so the prompts
    // may be gone by the time it runs; the context may not.
    juce::MessageManager::callAsync ([applicationContext, icon, title, message]
                                     { applicationContext->showAlertAsync (icon, title, message); });
}
} // namespace Corvane::Common
