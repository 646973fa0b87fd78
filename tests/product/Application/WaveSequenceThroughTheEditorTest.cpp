// Layer A's wave sequence as a musician works it in the editor against the test instrument with
// its factory content: a sample step added with the lane's "+", given a multisample from the
// step's menu, then undone and redone with the editor's keys. The step shows what the instrument
// holds, as a second client reads it.
#include "EditorAgainstTestInstrumentFixture.h"

#include "PointerLock.h"
#include "Snapshots.h"
#include "TestInstrumentFixture.h"

#include "common/Sequencer/SequencerStepListComponentBase.h"
#include "product/Panels/OscillatorComponent.h"
#include "product/Panels/WaveSequenceComponent.h"
#include "product/Panels/WaveSequenceSampleSelector.h"
#include "product/Panels/WaveSequenceSampleStepListComponent.h"
#include "product/Panels/WaveSequenceStepListsComponent.h"

namespace CorvaneEditorTest
{
namespace
{
using Library = CorvaneTest::TestInstrumentFixture::Library;
using Corvane::Sonavex::WaveSequenceSampleStepListComponent;

class WaveSequenceThroughTheEditorTest : public EditorAgainstTestInstrumentTest
{
protected:
    WaveSequenceSampleStepListComponent& sampleRow()
    {
        auto& lists = layerA().getOscillatorPanel().getWaveSequenceEditor().getWaveSequenceStepLists();
        return dynamic_cast<WaveSequenceSampleStepListComponent&> (*lists.getRow (1));
    }

    /** Presses a key chord in the main window, focused first, until the condition holds: other
        GUI tests on the display may take the focus between the focus and the key. */
    bool pressInMainWindow (const juce::String& keys, const std::function<bool()>& done)
    {
        const auto windowId = juce::String ((juce::pointer_sized_int) application->getMainWindow()->getWindowHandle());
        for (int attempt = 0; attempt < 3 && ! done(); ++attempt)
            if (! xdotool ("windowfocus --sync " + windowId) || ! xdotool ("key --window " + windowId + " " + keys))
                return false;
            else
                runMessageLoopUntil (done, 10000);
        return done();
    }
};
} // namespace

TEST_F (WaveSequenceThroughTheEditorTest, AnAddedSampleStepShowsItsMultisampleAfterUndoAndRedo)
{
    CorvaneTest::TestInstrumentFixture instrument (Library::factoryContent);
    ASSERT_TRUE (instrument.isRunning()) << instrument.getOutput();
    const PointerLock pointer;
    ASSERT_NO_FATAL_FAILURE (openEditorPage (instrument.getPort()));

    // The oscillator's Mode set to Wave Sequence (by the second client: the way there is not
    // what is tried) shows the wave sequence editor.
    auto& oscillator = layerA().getOscillatorPanel();
    auto& mode = oscillator.getModeEdit().getWidget();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return mode.getConnection() != nullptr && mode.getConnection()->getObject() != nullptr; }));
    ASSERT_TRUE (reader->checkpoint (30000));
    auto modeOnInstrument = reader->getObject (mode.getConnection()->getObject()->getFullPath());
    ASSERT_NE (modeOnInstrument, nullptr);
    modeOnInstrument->setValueFromText ("Wave Sequence", Corvane::ChangeType::userAction);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return oscillator.hasWaveSequenceEditor() && oscillator.getWaveSequenceEditor().isShowing(); }));

    auto& row = sampleRow();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return row.getAddStepButton() != nullptr && row.getAddStepButton()->isShowing(); }));
    const int before = row.getNumSteps();

    // The lane's "+" adds a step.
    ASSERT_TRUE (clickOn (*row.getAddStepButton()));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return row.getNumSteps() == before + 1; })) << row.getNumSteps();

    // Held, the new step opens its multisample menu; the keys pick "Synth", then "Square" (its
    // multisamples by name: Saw, Sine, Square, Triangle).
    auto& step = row.getSampleStep (before);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return step.isShowing() && step.isBound(); }));
    const std::string stepPath = step.getConnection()->getObject()->getFullPath();
    const auto stepListPath = stepPath.substr (0, stepPath.rfind ("|" + std::to_string (before) + "|"));
    ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (step, step.getLocalBounds().getCentre())));
    ASSERT_TRUE (xdotool ("mousedown 1"));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return step.isMultisampleMenuShown() && juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0; }));
    ASSERT_TRUE (xdotool ("mouseup 1"));
    runMessageLoopFor (300);
    ASSERT_TRUE (xdotool ("key Down Down Down Down Right Down Down Return"));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return textOnInstrument (stepPath) == "Square"; })) << textOnInstrument (stepPath);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return row.getSampleStep (before).getSelector().getDisplayText() == "Square"; }))
        << row.getSampleStep (before).getSelector().getDisplayText();
    snapshot (oscillator.getWaveSequenceEditor(), "WaveSequenceStepSquareChosen");

    // Ctrl+Z undoes the choice, Ctrl+Shift+Z does it again.
    const auto onInstrument = [&]
    {
        reader->checkpoint (30000);
        auto steps = reader->getObject (stepListPath);
        return steps == nullptr ? juce::String ("(no step list)")
                                : (int) steps->getNumChildren() <= before ? juce::String ("(no step)")
                                                                          : textOnInstrument (stepPath);
    };
    ASSERT_TRUE (pressInMainWindow ("ctrl+z", [&] { return onInstrument() != "Square"; })) << onInstrument();
    const auto undone = onInstrument();
    ASSERT_TRUE (pressInMainWindow ("ctrl+shift+z", [&] { return onInstrument() == "Square"; })) << onInstrument();

    // The step the editor shows follows: it reads what the instrument and the second client read.
    const auto shown = [&] { return row.getNumSteps() > before ? row.getSampleStep (before).getSelector().getDisplayText() : juce::String ("(no step)"); };
    const auto bound = [&]
    {
        auto* connection = row.getSampleStep (before).getConnection();
        return connection != nullptr && connection->getObject() != nullptr ? connection->getObject()->getId() : 0;
    };
    EXPECT_TRUE (runMessageLoopUntil ([&] { return shown() == "Square"; }))
        << "the step shows " << shown() << " (bound to object " << bound() << ") after the undo left " << undone << "; the instrument holds "
        << onInstrument() << " in object " << reader->getObject (stepPath)->getId();
    snapshot (oscillator.getWaveSequenceEditor(), "WaveSequenceStepAfterUndoAndRedo");
}
} // namespace CorvaneEditorTest
