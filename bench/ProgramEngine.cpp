// A program's note-on expansion with the test voice model, and a program's stored form written
// and read back.

#include "AllocationCounter.h"
#include "TestSoundingState.h"
#include "TestVoiceModel.h"

#include "Catalogue/Performance/SynthLimits.h"
#include "MIDI/MidiMessage.h"
#include "Mixer/InstrumentTrack.h"
#include "Modulation/DynamicCommonModulator.h"
#include "Object/ProductContext.h"
#include "Performance/Program.h"
#include "Sequencing/NoteAndVelocity.h"

#include <benchmark/benchmark.h>

using namespace Corvane;
using CorvaneTest::TestSoundingState;
using CorvaneTest::TestVoiceModel;

namespace
{
void setInt (ParameterBase& parameter, std::int32_t value) { parameter.setValue (Value::makeInt (value), ChangeType::direct); }

// Slots 0 to count - 1 exist only after createChildren, so the types are set afterwards. Each
// patch gets as its type the value that registerOnce returns.
void addTestPatches (Program& program, std::int32_t count)
{
    program.getPatches().createChildren (0, count, ChangeType::direct);
    for (std::int32_t i = 0; i < count; ++i)
        setInt (program.getPatches().getSlot (i)->getTypeParameter(), TestVoiceModel::registerOnce());
}

/** Ten patches a program and the voice limit at its upper bound for the benchmark, the defaults
    again afterwards. */
struct BenchLimits
{
    BenchLimits()
    {
        SynthLimits::Configuration limits;
        limits.maxNumPatchesPerProgram = 10;
        limits.maxNumPatchesPerPerformance = 40;
        limits.maxNumVoices = SynthLimits::UpperBounds::NumVoices;
        SynthLimits::setConfiguration (limits);
    }
    ~BenchLimits() { SynthLimits::setConfiguration (SynthLimits::Configuration {}); }
};
} // namespace

// 10 patches x 16 unison voices x 8 chord notes; a note-on takes at most the voice limit, so the
// expansion stops there.
static void noteOnExpansion (benchmark::State& state)
{
    // Declared first and so destroyed last: the program and everything else in the function are
    // gone before the default limits return.
    const BenchLimits limits;
    TestVoiceModel::registerOnce();
    InstrumentTrack track;
    Program program ("Program", nullptr, &track);
    addTestPatches (program, 10);
    setInt (program.getVoiceAssign().getNumUnisonVoices(), 16);
    auto& chord = program.getVoiceAssign().getChordProcessor();
    setInt (chord.getEnable(), 1);
    // The eight notes must exist before the loop indexes them. They become 60 to 67, a semitone
    // apart, and with 10 patches and 16 unison voices ask for 10 x 16 x 8 = 1,280 voices.
    chord.getNotes().setNumChildren (8);
    for (std::int32_t i = 0; i < 8; ++i)
        setInt (dynamic_cast<NoteAndVelocity&> (*chord.getNotes().getChild (i)).getNoteParameter(), 60 + i);

    TestSoundingState sounding;
    program.activate (sounding, 0);

    // Note-on on the first MIDI channel, middle C (60), velocity 100.
    const std::uint8_t bytes[] { 0x90, 60, 100 };
    const MidiMessage message (bytes, 3);
    NoteEvent event;
    std::int64_t allocations = 0;
    std::int64_t voices = 0;

    for (auto _ : state)
    {
        {
            // The inner block confines the counter to prepareNoteOn; the count is read before the
            // records are handed back below.
            CorvaneTest::AllocationCounter counter;
            benchmark::DoNotOptimize (program.prepareNoteOn (message, event, sounding.records));
            allocations += counter.getCount();
        }
        // Returning the records is housekeeping and stays out of the time. Without it each note-on
        // would leave fewer free records for the next.
        state.PauseTiming();
        voices = event.totalVoices;
        for (std::int32_t r = 0; r < event.requestCount; ++r)
            for (auto* record = event.requests[static_cast<std::size_t> (r)].first; record != nullptr;)
            {
                // The link is read before giveBack, since the record no longer belongs to this
                // loop afterwards.
                auto* next = record->nextInRequest;
                sounding.records.giveBack (*record);
                record = next;
            }
        state.ResumeTiming();
    }

    // The voices are those of the last note-on, while the allocations are summed over all
    // iterations: two per note-on over 1,000 iterations would show as 2,000.
    state.counters["voices"] = static_cast<double> (voices);
    state.counters["allocations"] = static_cast<double> (allocations);
    // The sounding state is declared after the program and so destroyed before it; deactivating
    // here happens while both still exist.
    program.deactivate();
}
BENCHMARK (noteOnExpansion)->Unit (benchmark::kMicrosecond);

// 10 patches and 32 modulators written into a buffer and read back.
static void programWriteAndRead (benchmark::State& state)
{
    const BenchLimits limits;
    TestVoiceModel::registerOnce();
    ProductContext product;
    Program program ("Program", &product, nullptr);
    addTestPatches (program, 10);
    auto& modulators = program.getModulators();
    modulators.createChildren (0, 32, ChangeType::direct);
    for (std::int32_t i = 0; i < modulators.getNumChildren(); ++i)
        setInt (dynamic_cast<DynamicCommonModulator&> (*modulators.getHolder (i)).getTypeParameter(), DynamicModulator::numberGeneratorType);

    std::string bytes;
    for (auto _ : state)
    {
        // Cleared before each write, so that the size reported at the end is that of one stored
        // program. The program reads back into itself, so each iteration writes what the previous
        // one read.
        bytes.clear();
        program.writeToBuffer (bytes);
        benchmark::DoNotOptimize (program.readFromBuffer (bytes));
    }

    state.counters["bytes"] = static_cast<double> (bytes.size());
    state.counters["modulators"] = static_cast<double> (modulators.getNumChildren());
    // Runs while the program and the product both still exist; the program is destroyed next, then
    // the product.
    product.getSynchronousCallQueue().shutdown();
}
BENCHMARK (programWriteAndRead)->Unit (benchmark::kMicrosecond);
