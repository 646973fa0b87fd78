#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace CorvaneEditorTest
{
/** Runs the message loop until condition holds or timeoutMs pass; true when it held. */
bool runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMs = 3000);
/** Runs the message loop for milliseconds. */
void runMessageLoopFor (int milliseconds);
/** The temporary HOME of this test run. */
juce::File getTemporaryHome();
} // namespace CorvaneEditorTest
