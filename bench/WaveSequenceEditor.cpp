// Layer A's wave sequence editor over the product model bound to the test instrument, every lane
// holding 64 steps: building and binding the editor (six rows of 64 steps), one animation update
// of all rows, and repainting the step lists at zoom 4. Run it under a display (xvfb-run -a).

#include "BenchBoundProductModel.h"

#include "common/Librarian/DatabasePopupOwner.h"
#include "common/Modulation/ModulationManagerComponent.h"
#include "common/Sequencer/SequencerStepComponentBase.h"
#include "common/Widgets/CommonLookAndFeel.h"
#include "common/Widgets/ParameterWidget.h"
#include "product/Panels/WaveSequenceComponent.h"
#include "product/Panels/WaveSequenceStepListsComponent.h"
#include "product/Parameter/SonavexParameterModel.h"

#include "API/Client/RemoteObject.h"
#include "API/Client/SonavexClient.h"

#include <benchmark/benchmark.h>

#include <functional>

namespace
{
// The two literals join into one path. It leads through the first track, patch and velocity layer,
// and the lane paths are made by adding to its end.
const std::string waveSequencePath = "|Current Performance|Object|Tracks|0|Object|Program|Patches|0|Object|Voice|Oscillator|"
                                     "MultiSample Set|Velocity Layers|0|Object|Wave Sequence";

int countBoundConnections (juce::Component& component)
{
    // A step counts once, whatever bar or name display it holds.
    if (auto* step = dynamic_cast<Corvane::Common::SequencerStepComponentBase*> (&component))
        return step->isBound() ? 1 : 0;

    int n = 0;

    // A widget whose connection has no object behind it does not count. Unlike a step, a widget is
    // still searched for children, so nested widgets count too.
    if (auto* widget = dynamic_cast<Corvane::Common::ParameterWidget*> (&component))
        n += widget->getConnection() != nullptr && widget->getConnection()->getObject() != nullptr ? 1 : 0;

    for (auto* child : component.getChildren())
        n += countBoundConnections (*child);

    return n;
}

/** Runs body with layer A's wave sequence (in wave-sequence mode, 64 steps in every lane) bound to
    the test instrument; skips the benchmark when the instrument does not answer. */
void withBoundWaveSequence (benchmark::State& state, const std::function<void (Corvane::Sonavex::WaveSequenceParameterModel&)>& body)
{
    withBoundProductModel (state, "Wave Sequence Editor",
                           [&] (auto& model, auto& context)
                           {
                               auto& oscillator = model.getPerformance().getLayerModel (0).getProgram().getPatch().getOscillatorModel();
                               // The type is switched first, with a checkpoint after it, since the
                               // paths looked up below lie inside the wave sequence.
                               oscillator.getConnection ("Type")->setIndex (1);
                               context.getClient()->checkpoint (30000);
                               for (int lane = 0; lane < 6; ++lane)
                               {
                                   // Lane 0 is the timing lane and lanes 1 to 5 are value lanes 0
                                   // to 4, so the path for lane 3 ends in "|Value
                                   // Lanes|2|Object|Step List".
                                   const auto path = waveSequencePath
                                                     + (lane == 0 ? "|Timing Lane|Step List" : "|Value Lanes|" + std::to_string (lane - 1) + "|Object|Step List");
                                   // A path that yields no object is passed over. Otherwise only
                                   // the missing steps are appended: a list of 16 gets 48 more
                                   // from index 16 on. A list that already has 64 is left alone,
                                   // so calling this again does not lengthen it.
                                   if (auto steps = context.getClient()->getObject (path))
                                       if (steps->getNumChildren() < 64)
                                           steps->createChildren ((std::int32_t) steps->getNumChildren(), 64 - (std::int32_t) steps->getNumChildren(),
                                                                  Corvane::ChangeType::userAction);
                               }
                               context.getClient()->checkpoint (30000);
                               // Runs the JUCE message loop for two seconds, so that updates
                               // posted to the message thread can be handled before body builds
                               // its editor.
                               juce::MessageManager::getInstance()->runDispatchLoopUntil (2000);
                               body (oscillator.getWaveSequenceModel());
                           });
}

void buildAndBindWaveSequenceEditor (benchmark::State& state)
{
    withBoundWaveSequence (state,
                           [&] (auto& wave)
                           {
                               // The manager and the owner are handed to every editor, so they are
                               // declared outside the loop: they outlive each editor and their own
                               // construction is not timed.
                               Corvane::Common::ModulationManagerComponent manager;
                               Corvane::Common::DatabasePopupOwner owner;
                               int connections = 0;

                               for (auto _ : state)
                               {
                                   // A local of the loop, so each pass also times the destruction
                                   // of the editor, which comes after timing has resumed.
                                   Corvane::Sonavex::WaveSequenceComponent editor (owner, nullptr, &manager, wave, 0);
                                   editor.setSize (1400, 330);
                                   state.PauseTiming();
                                   // The count walks the whole component tree and is therefore
                                   // kept out of the timing. A counter of zero would mean that the
                                   // editor was built but bound to nothing.
                                   connections = countBoundConnections (editor);
                                   state.ResumeTiming();
                               }

                               state.counters["bound connections"] = connections;
                           });
}
BENCHMARK (buildAndBindWaveSequenceEditor)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (20);

void animateAllRows (benchmark::State& state)
{
    withBoundWaveSequence (state,
                           [&] (auto& wave)
                           {
                               Corvane::Common::ModulationManagerComponent manager;
                               Corvane::Common::DatabasePopupOwner owner;
                               Corvane::Sonavex::WaveSequenceComponent editor (owner, nullptr, &manager, wave, 0);
                               editor.setSize (1400, 330);
                               Corvane::CommonProduct::CommonProductClient::SequencerLaneStatus status {};
                               int step = 0;

                               for (auto _ : state)
                               {
                                   // Runs 1, 2 and on to 63, then 0, so each update carries a
                                   // different step from the one before and the rows have a change
                                   // to show.
                                   step = (step + 1) % 64;
                                   for (auto& record : status)
                                       record.currentStep = step;
                                   // The status goes in through the manager the editor was built
                                   // with. Calling layoutChanged directly then times the update
                                   // itself, with no wait for a timer or a message.
                                   manager.setLaneStatus (0, status);
                                   editor.layoutChanged();
                               }
                           });
}
BENCHMARK (animateAllRows)->Unit (benchmark::kMicrosecond)->UseRealTime()->Iterations (1000);

void repaintStepListsAtZoom16 (benchmark::State& state)
{
    withBoundWaveSequence (state,
                           [&] (auto& wave)
                           {
                               Corvane::Common::ModulationManagerComponent manager;
                               Corvane::Common::DatabasePopupOwner owner;
                               Corvane::Sonavex::WaveSequenceComponent editor (owner, nullptr, &manager, wave, 0);
                               editor.setSize (1400, 330);
                               auto& lists = editor.getWaveSequenceStepLists();
                               // A JUCE image needs at least one pixel each way, so an empty list
                               // area still gives a 1 × 1 image. It is made once, outside the
                               // timing.
                               juce::Image image (juce::Image::ARGB, juce::jmax (1, lists.getWidth()), juce::jmax (1, lists.getHeight()), true);
                               state.counters["width"] = lists.getWidth();

                               for (auto _ : state)
                               {
                                   // A new Graphics starts each pass with a fresh clip and
                                   // transform. The image is not cleared in between, so each pass
                                   // paints over the last.
                                   juce::Graphics g (image);
                                   lists.paintEntireComponent (g, true);
                                   benchmark::ClobberMemory();
                               }
                           });
}
BENCHMARK (repaintStepListsAtZoom16)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (50);
} // namespace
