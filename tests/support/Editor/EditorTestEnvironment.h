#pragma once

#include "WaitFor.h"

#include <juce_events/juce_events.h>

#include <functional>

namespace CorvaneEditorTest
{
/** Runs the message loop until condition holds or timeoutMs pass; true when it held. */
bool runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMs = CorvaneTest::eventDeadlineMs);
/** Runs the message loop until every message posted so far has been handled, and the messages
    those post in turn: an order of events, where a fixed time would be too short on a busy
    machine. */
void handlePostedMessages();
/** Runs the message loop for milliseconds. */
void runMessageLoopFor (int milliseconds);
/** The temporary HOME of this test run. */
juce::File getTemporaryHome();
} // namespace CorvaneEditorTest
