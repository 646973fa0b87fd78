#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace Corvane::Common
{
class ApplicationContext;

/** The questions and messages of export, import, backup and restore. The base asks with the
    toolkit's modal windows and reports through the context's alerts; tests answer in code. */
class ExchangePrompts
{
public:
    /** Prompts that report through context's alerts. */
    explicit ExchangePrompts (ApplicationContext& context);
    /** Destroys the prompts. */
    virtual ~ExchangePrompts() = default;

    /** Answers of `askOverwriteOrMakeUnique`. */
    enum OverwriteAnswer : std::int32_t
    {
        cancel = 0,
        overwrite = 1,
        makeUnique = 2
    };

    /** A modal question with "Cancel", "Overwrite" and, when allowed, "Make Unique", and an
        "Apply to All" toggle: applyToAll takes the toggle's state unless the answer is cancel. */
    virtual std::int32_t askOverwriteOrMakeUnique (const juce::String& title, const juce::String& message,
                                                   bool& applyToAll, bool allowMakeUnique);

    /** A modal Yes/No/Cancel question: 1 yes, 2 no, 0 cancel. */
    virtual int askYesNoCancel (const juce::String& title, const juce::String& message);

    /** An alert that does not block the caller; from another thread it is posted to the message thread. */
    virtual void showAlert (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message);

private:
    ApplicationContext& context;
};
} // namespace Corvane::Common
