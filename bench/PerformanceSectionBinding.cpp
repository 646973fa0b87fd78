// Binding the performance, layer, arpeggiator, program, mod-knob, EQ, global, scale and CC-assignment
// sections (without the patches below the programs) against the test instrument over loopback TCP,
// as the editor does after it connects: a checkpoint, one bulk lookup of every path, then binding
// each connection. The tree is the product's, filed at the product's paths.
#include "TestInstrumentFixture.h"
#include "TestInstrumentSession.h"

#include "common/Parameter/CommonProductParameterModel.h"
#include "common/Parameter/LayerParameterModel.h"
#include "common/Parameter/ModKnobsParameterModel.h"
#include "common/Parameter/PerformanceParameterModel.h"
#include "common/Parameter/ProgramParameterModel.h"
#include "common/Parameter/Performance/EqParameterModel.h"
#include "product/Parameter/SonavexParameterModel.h"

#include <benchmark/benchmark.h>

#include <array>

namespace
{
using namespace Corvane::Common;

// A program with its mod knobs as the one subsection added here. It returns null for the patch
// model, which keeps everything below the patches out of the tree and the counts.
class Program : public ProgramParameterModel
{
public:
    explicit Program (ParameterModelSection* parent) : ProgramParameterModel (parent) { addSubsection (&knobs, "Macro Modifiers|Assignable"); }
    ParameterModelSection* getPatchModel() override { return nullptr; }

private:
    ModKnobsParameterModel knobs { this, 0 };
};

class Layer : public LayerParameterModel
{
public:
    // The program is filed under a path relative to the layer; the full path comes from the chain
    // of sections above it.
    Layer (ParameterModelSection* parent, int index, const juce::String& name) : LayerParameterModel (parent, index, name)
    {
        addSubsection (&program, "Program");
    }
    ParameterModelSection* getProgramModel() override { return &program; }

private:
    Program program { this };
};

class Performance : public PerformanceParameterModel
{
public:
    explicit Performance (ParameterModelSection* parent) : PerformanceParameterModel (parent)
    {
        // The track index becomes part of the path, so the third layer is filed at
        // "Object|Tracks|2|Object".
        for (size_t i = 0; i < layers.size(); ++i)
            addSubsection (&layers[i], "Object|Tracks|" + juce::String ((int) i) + "|Object");
        addSubsection (&knobs, "Object|Macro Modifiers");
        addSubsection (&eq, "Object|Audio Outputs|Main|Pre-Fader Effects|Insert Effects|1|Object");
    }

private:
    // The layers are built in place and never move, which matters because their addresses are
    // handed to addSubsection and each one is given its parent's address.
    std::array<Layer, 4> layers { { { this, 0, "A:" }, { this, 1, "B:" }, { this, 2, "C:" }, { this, 3, "D:" } } };
    ModKnobsParameterModel knobs { this, 3 };
    EqParameterModel eq { this };
};

/** The product's root with only the sections above. */
class Sections : public CommonProductParameterModel
{
public:
    // Filing happens in the constructor body, when both member sections already exist.
    Sections() : CommonProductParameterModel ("sonavex") { fileProductSections (&performance, &ccAssign); }

private:
    Performance performance { this };
    Corvane::Sonavex::SonavexParameterModel::SonavexCcAssignParameterModel ccAssign { this };
};

// Walks the section and, by recursion, its subsections. With boundOnly set, a connection counts
// only if it has an object, so comparing both results shows how much of the tree was found.
int countConnections (ParameterModelSection& section, bool boundOnly)
{
    int n = 0;
    for (const auto& entry : section.getConnectionEntries())
        if (! boundOnly || entry.connection->getObject() != nullptr)
            ++n;
    for (const auto& entry : section.getSubsectionEntries())
        n += countConnections (*entry.section, boundOnly);
    return n;
}

void bindPerformanceLayerProgramAndGlobalSections (benchmark::State& state)
{
    // Comes first so that it is destroyed last, after the clients and models that use JUCE.
    juce::ScopedJuceInitialiser_GUI gui;
    CorvaneTest::TestInstrumentFixture testInstrument;
    // Each step depends on the one before, so a fixture that is not running or a failed first
    // connection also leaves setter null, and one test covers all the failures.
    auto client = testInstrument.isRunning() ? CorvaneEditorTest::connectProductClient (testInstrument.getPort(), "Section Binding") : nullptr;
    auto setter = client != nullptr ? CorvaneEditorTest::connectProductClient (testInstrument.getPort(), "Scale Slots") : nullptr;
    if (setter == nullptr)
    {
        state.SkipWithError ("the test instrument did not start or did not answer");
        return;
    }

    // The global scale's two slots, which new system preferences lack.
    if (auto scales = setter->getObject ("|System Preferences|Scale List"); scales != nullptr && scales->getNumChildren() < 2)
        scales->createChildren (scales->getNumChildren(), 2 - scales->getNumChildren(), Corvane::ChangeType::userAction);
    // Done on the setter's connection before the other client looks anything up, so the added
    // slots come ahead of the binding.
    setter->checkpoint (10000);

    CorvaneEditorTest::TestInstrumentContext context (std::move (client));
    {
        // The inner scope destroys the sections before the context they point to.
        Sections sections;
        sections.setContext (&context);
        Corvane::ObjectReference<Corvane::Object> root = context.getClient()->getObject ("|");

        for (auto _ : state)
        {
            sections.rebindObjects (root);
            // Unbinding is left out of the time, but it has to happen: without it the next pass
            // would start from a tree that is already bound.
            state.PauseTiming();
            sections.rebindObjects (nullptr);
            state.ResumeTiming();
        }

        // The loop leaves the tree unbound, so it is bound once more, untimed, for the counts.
        sections.rebindObjects (root);
        state.counters["connections"] = countConnections (sections, false);
        state.counters["bound"] = countConnections (sections, true);
        // Unbound and detached while the context and its client are still alive.
        sections.rebindObjects (nullptr);
        sections.setContext (nullptr);
    }
}
// Real time, because binding waits on the connection, and waiting does not show up as processor
// time.
BENCHMARK (bindPerformanceLayerProgramAndGlobalSections)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (50);
} // namespace
