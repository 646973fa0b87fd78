#pragma once

// Real input on the "Keyboard & Setup" tab shown on the test's display, read back by a second
// client: what the tab's tests against the test instrument and against the instrument program
// share.

#include "ReadBackInput.h"
#include "Snapshots.h"

#include "common/Panels/KeyboardComponent.h"
#include "common/Parameter/ParameterConnection.h"

#include <gtest/gtest.h>

#include <string>

namespace CorvaneEditorTest
{
/** The reader's proxy of the object a connection edits, once the connection is bound. */
inline Corvane::ObjectReference<Corvane::RemoteObject> readBound (Corvane::Client& reader, Corvane::Common::ParameterConnection& connection)
{
    EXPECT_TRUE (eventually ([&] { return connection.getObject() != nullptr; }));
    return connection.getObject() != nullptr ? readBack (reader, connection.getObject()->getFullPath()) : nullptr;
}

/** On the tab of layer B, shown on the desktop: a drag of the performance's "Octave" changes its
    "Octave Shift", a click on "Receive Damper" toggles layer B's "Enable Damper", and a click on
    "Use Global MIDI Channel" (on by default) turns it off and the button reads "Use Layer MIDI
    Channel" in green (kept as the snapshot `snapshotName`). */
inline void expectSetupInputReadBack (Corvane::Common::KeyboardComponent& tab, Corvane::Client& reader, const juce::String& snapshotName)
{
    auto& octaveKnob = tab.getPerformanceSetup().getOctaveKnob();
    auto octave = readBack (reader, "|Current Performance|Object|Octave Shift");
    ASSERT_NE (octave, nullptr);
    ASSERT_TRUE (eventually ([&] { return octaveKnob.getConnection()->getObject() != nullptr; }));
    const auto octaveBefore = octave->getValue().toInt64();
    auto& dial = octaveKnob.getWidget();
    ASSERT_NO_FATAL_FAILURE (drag (dial, dial.getLocalBounds().getCentre(), { 0, octaveBefore > 0 ? 60 : -60 }));
    EXPECT_TRUE (eventually ([&] { return octave->getValue().toInt64() != octaveBefore; })) << octaveBefore;

    auto& damperToggle = tab.getLayerSetup().getDamperToggle();
    auto damper = readBound (reader, *damperToggle.getConnection());
    ASSERT_NE (damper, nullptr);
    EXPECT_NE (juce::String (damper->getFullPath()).indexOf ("Tracks|1|Object|Enable Damper"), -1) << damper->getFullPath();
    const auto damperBefore = damper->getValue().toInt64();
    ASSERT_NO_FATAL_FAILURE (click (damperToggle, 1));
    EXPECT_TRUE (eventually ([&] { return damper->getValue().toInt64() != damperBefore; })) << damperBefore;

    auto& channelToggle = tab.getLayerSetup().getMidiChannelToggle();
    auto useGlobal = readBound (reader, *channelToggle.getConnection());
    ASSERT_NE (useGlobal, nullptr);
    EXPECT_NE (juce::String (useGlobal->getFullPath()).indexOf ("Tracks|1|Object|"), -1) << useGlobal->getFullPath();
    ASSERT_TRUE (eventually ([&] { return channelToggle.getToggleState(); }));
    EXPECT_EQ (channelToggle.getButtonText(), "Use Global MIDI Channel");
    ASSERT_NO_FATAL_FAILURE (click (channelToggle, 1));
    EXPECT_TRUE (eventually ([&] { return useGlobal->getValue().toInt64() == 0; }));
    EXPECT_TRUE (eventually ([&] { return channelToggle.getButtonText() == "Use Layer MIDI Channel"; }));
    EXPECT_FALSE (channelToggle.getToggleState());
    // Away from the button, so that its colour is not the hover's.
    ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (tab, { 700, 200 })));
    runMessageLoopFor (100);
    const auto image = snapshot (channelToggle, snapshotName);
    EXPECT_EQ (image.getPixelAt (image.getWidth() / 2, 2), juce::Colour (0xff3c9a54));
}

/** On the tab of layer A, shown on the desktop: dragging layer A's top line on the key zone
    graphic down lowers its "Key Zone|Top Key"; with Alt held the same drag widens its "Top Fade
    Range" and leaves the top key. */
inline void expectKeyZoneDragsReadBack (Corvane::Common::KeyboardComponent& tab, Corvane::Client& reader)
{
    auto& graphic = tab.getKeyZones().getGraphic();
    auto& zone = graphic.getZone (0);
    auto top = readBound (reader, *zone[2]);
    auto topFade = readBound (reader, *zone[3]);
    ASSERT_NE (top, nullptr);
    ASSERT_NE (topFade, nullptr);
    EXPECT_NE (juce::String (top->getFullPath()).indexOf ("Tracks|0|Object|Key Zone|Top Key"), -1) << top->getFullPath();
    EXPECT_NE (juce::String (topFade->getFullPath()).indexOf ("Tracks|0|Object|Key Zone|Top Fade Range"), -1) << topFade->getFullPath();
    ASSERT_TRUE (eventually ([&] { return zone[2]->getIndex() == top->getValue().toInt(); }));

    const auto topLine = [&]
    {
        const auto column = graphic.getColumnBounds (0);
        return juce::Point<int> (column.getCentreX(), graphic.valueToY (zone[2]->getIndex()));
    };

    const auto topBefore = top->getValue().toInt64();
    ASSERT_NO_FATAL_FAILURE (drag (graphic, topLine(), { 0, 20 }));
    EXPECT_TRUE (eventually ([&] { return top->getValue().toInt64() < topBefore; })) << topBefore;
    ASSERT_TRUE (eventually ([&] { return zone[2]->getIndex() == top->getValue().toInt(); }));

    const auto fadeBefore = topFade->getValue().toInt64();
    const auto topNow = top->getValue().toInt64();
    ASSERT_NO_FATAL_FAILURE (drag (graphic, topLine(), { 0, 20 }, "alt"));
    EXPECT_TRUE (eventually ([&] { return topFade->getValue().toInt64() > fadeBefore; })) << fadeBefore;
    EXPECT_EQ (top->getValue().toInt64(), topNow);
}
} // namespace CorvaneEditorTest
