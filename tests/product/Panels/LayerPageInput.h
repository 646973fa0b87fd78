#pragma once

// Real input on a layer page shown on the test's display, read back by a second client: what the
// layer page tests against the test instrument and against the instrument program share.

#include "ReadBackInput.h"

#include "common/Panels/ArpeggiatorComponent.h"
#include "common/Panels/PitchComponent.h"
#include "common/Panels/ProgramComponent.h"
#include "product/Panels/MixerComponent.h"
#include "product/Panels/SonavexLayerComponent.h"

#include "API/Client/RemoteObject.h"
#include "API/Client/RemoteUndoManager.h"
#include "API/Client/SonavexClient.h"

#include <gtest/gtest.h>

#include <string>

namespace CorvaneEditorTest
{
/** The track of a layer in the instrument's tree. */
inline std::string layerPath (int layer) { return "|Current Performance|Object|Tracks|" + std::to_string (layer) + "|Object"; }
/** The program of a layer. */
inline std::string programPath (int layer) { return layerPath (layer) + "|Program"; }

/** On the page of layer `layer`, shown on the desktop: a click on "Poly" makes the layer mono, a
    drag of Program Level changes the program's volume in one undo entry, a click on "Latch" toggles
    the arpeggiator's latch, and a drag of Random changes the program's random pitch range. */
inline void expectRealInputReadBack (Corvane::Sonavex::SonavexLayerComponent& page, int layer, Corvane::Client& reader)
{
    auto mode = readBack (reader, programPath (layer) + "|Voice Assign|Voice Assign Mode");
    ASSERT_NE (mode, nullptr);
    ASSERT_EQ (mode->getValue().toInt64(), 0);
    auto& program = page.getProgramPanel();
    const auto singleTrigger = program.getSingleTriggerButton().getBounds();
    ASSERT_NO_FATAL_FAILURE (click (program.getModeButton(), 1));
    EXPECT_TRUE (eventually ([&] { return mode->getValue().toInt64() == 1; }));
    EXPECT_TRUE (eventually ([&] { return program.getModeButton().getButtonText() == "Mono" && program.getLegatoButton().isVisible(); }));
    EXPECT_FALSE (program.getSingleTriggerButton().isVisible());
    EXPECT_FALSE (program.getMaxNotes().isVisible());
    EXPECT_TRUE (program.getPriority().isVisible());
    EXPECT_EQ (program.getLegatoButton().getBounds(), singleTrigger);

    auto volume = readBack (reader, programPath (layer) + "|Volume");
    ASSERT_NE (volume, nullptr);
    const auto volumeBefore = volume->getValue().toInt64();
    auto& level = page.getMixerPanel().getProgramLevel().getWidget();
    ASSERT_NO_FATAL_FAILURE (drag (level, level.getLocalBounds().getCentre(), { 0, level.getConnection()->getNormalisedValue() > 0.5f ? 40 : -40 }));
    EXPECT_TRUE (eventually ([&] { return volume->getValue().toInt64() != volumeBefore; }));
    auto* undo = volume->getUndoManager();
    ASSERT_NE (undo, nullptr);
    EXPECT_TRUE (eventually ([&] { return undo->getUndoDescription() == "Value Change: Volume"; })) << undo->getUndoDescription();
    undo->undo();
    EXPECT_TRUE (eventually ([&] { return volume->getValue().toInt64() == volumeBefore; })) << "one undo undoes the whole drag";

    auto latch = readBack (reader, layerPath (layer) + "|Arpeggiator|Object|Latch");
    ASSERT_NE (latch, nullptr);
    const auto latchBefore = latch->getValue().toInt64();
    ASSERT_NO_FATAL_FAILURE (click (page.getArpeggiatorPanel().getSwitch (2), 1));
    EXPECT_TRUE (eventually ([&] { return latch->getValue().toInt64() != latchBefore; }));

    auto random = readBack (reader, programPath (layer) + "|Random Pitch Range");
    ASSERT_NE (random, nullptr);
    const auto randomBefore = random->getValue().toInt64();
    auto& knob = page.getPitchPanel().getKnob (5).getWidget();
    ASSERT_NO_FATAL_FAILURE (drag (knob, knob.getLocalBounds().getCentre(), { 0, knob.getConnection()->getNormalisedValue() > 0.5f ? 40 : -40 }));
    EXPECT_TRUE (eventually ([&] { return random->getValue().toInt64() != randomBefore; }));
}
} // namespace CorvaneEditorTest
