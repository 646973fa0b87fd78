/*
 * Lets the exporter and importer run with no dialog on screen. A test sets the answers before the
 * call and reads the recorded questions and alerts after it. Overwrite answers are used up one by
 * one, while the records grow until the test clears them.
 */
#pragma once

// A context naming the product and its extensions, and prompts answered in code that record
// every alert, for the exchange-file tests.

#include "common/Application/ApplicationContext.h"
#include "common/Exchange/ExchangePrompts.h"

#include <deque>
#include <utility>
#include <vector>

namespace CorvaneEditorTest
{
class ExchangeContext : public Corvane::Common::ApplicationContext
{
public:
    juce::String getProductName() const override { return "sonavex"; }

    // The second argument plays no part here, and a type not listed gives the text unknown, not an
    // empty extension.
    juce::String getExtensionForType (const juce::String& typeName, const juce::String&) const override
    {
        if (typeName == "Performance")
            return "qxperf";
        if (typeName == "SoundList")
            return "qxsetlist";
        if (typeName == "Program")
            return "qxprog";
        return "unknown";
    }

    juce::StringArray getDocumentExtensions() const override { return { "qxperf", "qxprog", "qxsetlist", "qxbundle" }; }
    juce::String getBundleExtension() const override { return "qxbundle"; }
};

class ScriptedPrompts : public Corvane::Common::ExchangePrompts
{
public:
    explicit ScriptedPrompts (Corvane::Common::ApplicationContext& context) : ExchangePrompts (context) {}

    // With no answer left the prompt gives 0, which the tests use as cancel. The caller's
    // applyToAll is then left as it was; otherwise it takes the tick stored with the answer.
    std::int32_t askOverwriteOrMakeUnique (const juce::String& title, const juce::String& message, bool& applyToAll,
                                           bool allowMakeUnique) override
    {
        questions.push_back ({ title, message });
        makeUniqueOffered.push_back (allowMakeUnique);
        // Copied before the entry is removed, since pop_front ends the life of the front element.
        const auto answer = overwriteAnswers.empty() ? std::make_pair (0, false) : overwriteAnswers.front();
        if (! overwriteAnswers.empty())
            overwriteAnswers.pop_front();
        if (answer.first != 0)
            applyToAll = answer.second;
        return answer.first;
    }

    int askYesNoCancel (const juce::String& title, const juce::String& message) override
    {
        questions.push_back ({ title, message });
        return yesNoCancelAnswer;
    }

    void showAlert (juce::MessageBoxIconType, const juce::String& title, const juce::String& message) override
    {
        alerts.push_back ({ title, message });
    }

    /** Answers of the overwrite prompt in order: {answer, tick "Apply to All"}. */
    std::deque<std::pair<int, bool>> overwriteAnswers;
    // One standing answer for each yes/no question: the tests use 1 for yes and 0 for cancel.
    int yesNoCancelAnswer = 1;
    std::vector<std::pair<juce::String, juce::String>> questions, alerts;
    // Filled by the overwrite prompt alone, so its indices match those of questions only while no
    // yes/no question was asked.
    std::vector<bool> makeUniqueOffered;
};
} // namespace CorvaneEditorTest
