/*
 * Shows rows for the modulations of the filed destinations, filtered by button columns for scope,
 * category and type. initialise files destination connections in lists indexed by type id,
 * globally and per layer, and listens to them. scheduleRebuild drops the rows at once;
 * handleAsyncUpdate later builds new ones and then the buttons, which depend on them. rowMatches
 * is the shared test behind offered buttons and shown rows. A changed effect type refiles that
 * slot's destinations and schedules a rebuild.
 */
#include "common/Modulation/ModulationMatrixComponent.h"

#include "common/Application/ApplicationContext.h"
#include "common/Modulation/ModulationSources.h"
#include "common/Modulation/SlotName.h"
#include "common/Parameter/EffectAlgorithmParameterModelBase.h"
#include "common/Parameter/EffectParameterModel.h"
#include "common/Parameter/LayerParameterModel.h"
#include "common/Parameter/PerformanceParameterModel.h"
#include "common/Parameter/ProgramParameterModel.h"
#include "common/Parameter/Sequencer/LaneParameterModel.h"
#include "common/Parameter/Sequencer/StepListParameterModel.h"

namespace Corvane::Common
{
namespace
{
// Indexed by category number in updateCategoryButtons, so the order has to follow the category
// constants. Entry 0 is not read there, as that loop starts at 1 and the "All" button gets its
// text separately.
const char* const categoryTexts[] = { "All", "Synth", "Effects", "Controllers", "Mod Knobs", "Generators", "CCs" };
// Each name serves as the subsection name under "Program", as the start of the row labels and, by
// its position, as the type: position k is type 107 + k, so "Delay" is 109. addRowsForDestination
// compares labels with the same names plus a space.
const char* const layerEffectNames[] = { "Pre FX", "Mod FX", "Delay" };
constexpr int firstLayerEffectType = 107;
// Index of the reverb's list in globalDestinations, which the constructor makes at least four
// long.
constexpr int reverbType = 2;

/** The connections that have a target, of section and then of its subsections, in filing order. */
void collectBoundConnections (ParameterModelSection& section, std::vector<ParameterConnection*>& result)
{
    // Goes depth first, own connections before those of subsections. Connections without a target
    // are left out, so the result depends on what is bound at the moment of the call.
    for (const auto& entry : section.getConnectionEntries())
        if (entry.connection != nullptr && entry.connection->getObject() != nullptr)
            result.push_back (entry.connection);

    for (const auto& entry : section.getSubsectionEntries())
        if (entry.section != nullptr)
            collectBoundConnections (*entry.section, result);
}

// Compares connection pointers, not names, since entries of different layers share the same names.
bool listHolds (const std::vector<ModulationMatrixComponent::DestinationEntry>& list, const ParameterConnection* connection)
{
    return std::any_of (list.begin(), list.end(), [connection] (const auto& entry) { return entry.connection == connection; });
}

bool usesSource (const ModulationMatrixRowComponent& row, int source)
{
    // A range of one id: source 7 asks for { 7, 8 }.
    return row.usesSourceInRange ({ source, source + 1 });
}
} // namespace

// typeId holds a scope number, a category number or a type id, depending on the column the button
// goes into. 0 stands for "All" in each of them, and typeArgument matters in the type column
// alone.
ModulationMatrixComponent::TypeButton::TypeButton (const juce::String& text, int id, int argument)
    : SimpleTextButton (text, juce::Colour (0xff626262), juce::Colour (0xff2a7adb), juce::Colours::black, juce::Justification::centredLeft),
      typeId (id), typeArgument (argument)
{
}

//==============================================================================
ModulationMatrixComponent::ModulationMatrixComponent (ModulationManagerComponent* manager, PerformanceParameterModel& performance, int numGlobalTypes,
                                                      int numLayerTypes)
    : ComponentWithModulationsBase (manager), performanceModel (&performance), numLayers (performance.getNumLayers())
{
    // Global type ids index their table directly, layer ids after subtracting 100. The minimum
    // sizes cover global ids 0 to 3 and layer ids 100 to 109. Filing under 116, as
    // addStepSequencerLaneDestinations does, needs numLayerTypes of at least 17, because the add
    // methods leave the range to the caller.
    globalDestinations.resize ((size_t) juce::jmax (4, numGlobalTypes));
    layerDestinations.assign ((size_t) numLayers, std::vector<std::vector<DestinationEntry>> ((size_t) juce::jmax (10, numLayerTypes)));
}

ModulationMatrixComponent::~ModulationMatrixComponent()
{
    // Unregistering comes first, while the lists still name the connections, so the performance
    // model has to outlive this component. The type connections are visited separately because
    // they are registered apart from the lists.
    performanceModel->removeListener (this);

    for (auto& list : globalDestinations)
        for (auto& entry : list)
            entry.connection->removeListener (this);

    for (auto& layer : layerDestinations)
        for (auto& list : layer)
            for (auto& entry : list)
                entry.connection->removeListener (this);

    forEachTypeSlot ([this] (ParameterModelSection& slot) { static_cast<EffectParameterModelBase&> (slot).getTypeConnection().removeListener (this); });

    for (auto& types : categoryTypes)
        types.clear();

    // Each viewport goes before the container it shows, since it does not own it, and the buttons
    // and rows go before the container they sit in.
    typeViewport.reset();
    typeButtons.clear();
    typeButtonContainer.reset();
    rowViewport.reset();
    rows.clear();
    rowContainer.reset();
    layerDestinations.clear();
    globalDestinations.clear();
    categoryButtons.clear();
    scopeButtons.clear();
    // Drops a rebuild that scheduleRebuild may have left queued, so handleAsyncUpdate does not run
    // after the members above are gone.
    cancelPendingUpdate();
}

void ModulationMatrixComponent::initialise()
{
    // To be called once after construction: types and destinations are appended, so a second run
    // would file them twice. Until then the viewports are null, which scheduleRebuild,
    // handleAsyncUpdate, paint and resized allow for.
    rowContainer = std::make_unique<juce::Component>();
    rowViewport = std::make_unique<juce::Viewport>();
    rowViewport->setViewedComponent (rowContainer.get(), false);
    typeButtonContainer = std::make_unique<juce::Component>();
    typeViewport = std::make_unique<juce::Viewport>();
    typeViewport->setViewedComponent (typeButtonContainer.get(), false);
    addAndMakeVisible (*rowViewport);
    addAndMakeVisible (*typeViewport);

    performanceModel->addListener (this);
    forEachTypeSlot ([this] (ParameterModelSection& slot) { static_cast<EffectParameterModelBase&> (slot).getTypeConnection().addListener (this); });

    addSynthTypes();
    addEffectTypes();
    addSourceTypes();
    addModKnobTypes();

    addPerformanceDestinations();

    for (int layer = 0; layer < numLayers; ++layer)
        addLayerDestinations (layer);

    // No rows exist yet when this returns; they appear with the next handleAsyncUpdate.
    scheduleRebuild();
}

void ModulationMatrixComponent::forEachTypeSlot (const std::function<void (ParameterModelSection&)>& function)
{
    // A null section fails the cast, and a slot that is not in typed mode is skipped. The callers
    // rely on this when they static_cast the section to EffectParameterModelBase.
    auto visit = [&] (ParameterModelSection* section)
    {
        if (auto* slot = dynamic_cast<EffectParameterModelBase*> (section); slot != nullptr && slot->isTypedMode())
            function (*slot);
    };

    visit (performanceModel->getSubsection ("Reverb"));

    for (int layer = 0; layer < numLayers; ++layer)
        for (auto* name : layerEffectNames)
            visit (getLayerSection (layer, { "Program", name }));
}

//==============================================================================
int ModulationMatrixComponent::getScrollbarWidth()
{
    return getLookAndFeel().getDefaultScrollbarWidth();
}

juce::Colour ModulationMatrixComponent::getDividerColour()
{
    return findColour (30, false);
}

bool ModulationMatrixComponent::isLayerShown (int)
{
    // Decides about the layer's scope button alone. The rows of a layer without a button still
    // count under "All".
    return true;
}

ModulationMatrixRowComponent* ModulationMatrixComponent::createModulationRow (const juce::String& name, ParameterConnection& destination, int index,
                                                                              bool sourceEditable)
{
    return new ModulationMatrixRowComponent (name, destination, index, sourceEditable);
}

ModulationMatrixRowComponent* ModulationMatrixComponent::createBuiltInModulationRow (const juce::String& name, ParameterConnection& destination, int index,
                                                                                     ParameterConnection* intensity, int sourceId,
                                                                                     const juce::String& sourceName)
{
    return new ModulationMatrixRowComponent (name, destination, index, intensity, sourceId, sourceName);
}

ModulationMatrixComponent::TypeButton* ModulationMatrixComponent::createTypeButton (const juce::String& text, int typeId, int typeArgument)
{
    return new TypeButton (text, typeId, typeArgument);
}

bool ModulationMatrixComponent::matchesExtraType (ModulationMatrixRowComponent&, int, int, int)
{
    // A type for which this returns true still needs the destination to be in the chosen scope,
    // which rowMatches checks.
    return false;
}

//==============================================================================
void ModulationMatrixComponent::addSynthTypes()
{
    // Each entry holds the name, whether it applies to the performance scope, the type id and an
    // argument. The false hides these types under "Perf Only", since their destinations are filed
    // per layer.
    auto& types = categoryTypes[synthCategory];
    types.push_back ({ "Filter", false, 104, 0 });
    types.push_back ({ "Pitch", false, 105, 0 });
    types.push_back ({ "Amp", false, 106, 0 });
    types.push_back ({ "Arpeggiator", false, 103, 0 });
}

void ModulationMatrixComponent::addEffectTypes()
{
    auto& types = categoryTypes[effectsCategory];
    // Pre FX, Mod FX and Delay have their destinations in the layer tables. Reverb and EQ use
    // global ids below 100 and are therefore marked for the performance scope.
    types.push_back ({ "Pre FX", false, 107, 0 });
    types.push_back ({ "Mod FX", false, 108, 0 });
    types.push_back ({ "Delay", false, 109, 0 });
    types.push_back ({ "Reverb", true, reverbType, 0 });
    types.push_back ({ "EQ", true, 3, 0 });
}

void ModulationMatrixComponent::addGeneratorTypes()
{
    auto* context = performanceModel->getContext();
    auto* sources = context != nullptr ? context->getModulationSources() : nullptr;

    if (sources == nullptr)
        return;

    CommonPanel::ModulationSources::SourceList list;
    sources->addEnvelopeSources (list, true);

    // Entry n gets the type id base + n and carries the source id as its argument. The type id
    // selects a destination list in rowMatches, while the argument is handed to matchesExtraType.
    for (size_t n = 0; n < list.size(); ++n)
        categoryTypes[generatorsCategory].push_back ({ list[n].second, false, getGeneratorTypeBase() + (int) n, list[n].first });
}

void ModulationMatrixComponent::addSourceTypes()
{
    // Envelopes go first, so the generator buttons start with them; LFOs and the remaining sources
    // follow.
    addGeneratorTypes();

    auto* context = performanceModel->getContext();
    auto* sources = context != nullptr ? context->getModulationSources() : nullptr;

    if (sources == nullptr)
        return;

    auto& types = categoryTypes[generatorsCategory];
    CommonPanel::ModulationSources::SourceList list;
    sources->addLfoSources (list, true);

    for (size_t n = 0; n < list.size(); ++n)
        types.push_back ({ list[n].second, false, getSourceTypeBase() + (int) n, list[n].first });

    // The LFOs are filed already; without the clear they would be added again as plain sources.
    list.clear();
    sources->addKeyTrackSources (list, false);
    sources->addModProcessorSources (list, true, true, false);
    sources->addStepSequencerSources (list, false);
    sources->addCommonSources (list, true, true, false);

    // These entries share sourceTypeId and differ by argument, so rowMatches compares the row's
    // sources with the argument instead of looking into the destination lists.
    for (const auto& [id, name] : list)
        types.push_back ({ name, false, sourceTypeId, id });
}

//==============================================================================
void ModulationMatrixComponent::addLayerDestination (int layer, int typeId, const juce::String& name, ParameterConnection* connection)
{
    // A null connection is dropped here, so the tables of names below can list parameters that a
    // given model does not have.
    if (connection == nullptr)
        return;

    // Type 104 goes to list 4. A connection may be filed in several lists, which is why refiling
    // goes through stopListeningIfUnlisted.
    layerDestinations[(size_t) layer][(size_t) (typeId - 100)].push_back ({ name, connection });
    connection->addListener (this);
}

void ModulationMatrixComponent::addGlobalDestination (int typeId, const juce::String& name, ParameterConnection* connection)
{
    if (connection == nullptr)
        return;

    globalDestinations[(size_t) typeId].push_back ({ name, connection });
    connection->addListener (this);
}

void ModulationMatrixComponent::clearLayerDestinations (int layer, int typeId)
{
    auto& list = layerDestinations[(size_t) layer][(size_t) (typeId - 100)];
    // The list is emptied before the check: stopListeningIfUnlisted searches the lists and would
    // otherwise find each connection still here. clear follows the move because a moved-from
    // vector has no guaranteed content.
    auto old = std::move (list);
    list.clear();

    for (auto& entry : old)
        stopListeningIfUnlisted (entry.connection);
}

void ModulationMatrixComponent::stopListeningIfUnlisted (ParameterConnection* connection)
{
    // A connection filed in another list too keeps the matrix listening.
    if (isInScope (connection, 1))
        return;

    // Scopes count 0 for all, 1 for the performance and layer + 2 for a layer, so layer 0 is asked
    // for as 2.
    for (int layer = 0; layer < numLayers; ++layer)
        if (isInScope (connection, layer + 2))
            return;

    connection->removeListener (this);
}

ParameterModelSection* ModulationMatrixComponent::getLayerSection (int layer, const juce::StringArray& path)
{
    auto* layerModel = performanceModel->getLayer (layer);
    return layerModel != nullptr ? layerModel->getSubsectionByPath (path) : nullptr;
}

void ModulationMatrixComponent::addPerformanceDestinations()
{
    // Tested before the call because getName is read while the arguments are built, ahead of the
    // null check in addGlobalDestination.
    if (auto* tempo = performanceModel->getConnection ("Tempo"))
        addGlobalDestination (1, tempo->getName(), tempo);

    addGlobalDestination (1, "Perf Scale", performanceModel->getScaleModel().getConnection ("Scale Select"));
    addGlobalDestination (1, "Perf Volume", performanceModel->getConnection ("Volume"));
    addPerformanceEqDestinations();
    addReverbDestinations();
}

void ModulationMatrixComponent::addPerformanceEqDestinations()
{
    auto* eq = performanceModel->getSubsection ("EQ");

    if (eq == nullptr)
        return;

    // Left is the label of the row, right the connection name looked up in the section. The order
    // here is the order of the rows within the type.
    static const std::pair<const char*, const char*> rows[] = {
        { "Perf EQ Trim", "Input Trim" },          { "Perf EQ Low Type", "Low Type" },       { "Perf EQ Low Freq", "Low Frequency" },
        { "Perf EQ Low Q", "Low Q" },              { "Perf EQ Low Gain", "Low Gain" },       { "Perf EQ Mid 1 Freq", "Mid 1 Frequency" },
        { "Perf EQ Mid 1 Q", "Mid 1 Q" },          { "Perf EQ Mid 1 Gain", "Mid 1 Gain" },   { "Perf EQ Mid 2 Freq", "Mid 2 Frequency" },
        { "Perf EQ Mid 2 Q", "Mid 2 Q" },          { "Perf EQ Mid 2 Gain", "Mid 2 Gain" },   { "Perf EQ High Type", "High Type" },
        { "Perf EQ High Freq", "High Frequency" }, { "Perf EQ High Q", "High Q" },           { "Perf EQ High Gain", "High Gain" },
    };

    for (const auto& [name, parameter] : rows)
        addGlobalDestination (3, name, eq->getConnection (parameter));
}

void ModulationMatrixComponent::addReverbDestinations()
{
    auto* reverb = performanceModel->getSubsection ("Reverb");

    if (reverb == nullptr)
        return;

    // Wet/Dry is filed here with its full label, so the call at the end is told to skip the
    // parameter of that name. effectTypeChanged runs this method again and empties the list
    // beforehand, as entries are appended.
    addGlobalDestination (reverbType, "Reverb Wet/Dry", reverb->getConnection ("Wet/Dry"));

    for (int edit = 1; edit <= 3; ++edit)
        addGlobalDestination (reverbType, "Reverb Edit " + juce::String (edit), reverb->getConnection ("Edit " + juce::String (edit)));

    addEffectParameterDestinations (-1, reverbType, "Reverb", reverb, true);
}

void ModulationMatrixComponent::addEffectParameterDestinations (int layer, int typeId, const juce::String& name, ParameterModelSection* section, bool skipWetDry)
{
    auto* slot = dynamic_cast<EffectParameterModelBase*> (section);

    if (slot == nullptr)
        return;

    std::vector<ParameterConnection*> parameters;

    // In typed mode the parameters come from the current algorithm and change with it, which is
    // why effectTypeChanged refiles them. An internal slot instead offers its fixed set of
    // connections, bound or not; addRowsForDestination leaves out those without a target.
    if (slot->isTypedMode())
    {
        if (auto* algorithm = slot->getCurrentAlgorithm())
            collectBoundConnections (*algorithm, parameters);
    }
    else if (auto* internalSlot = dynamic_cast<EffectParameterModel*> (slot))
    {
        for (int i = 0; i < EffectParameterModel::InternalParameters::numConnections; ++i)
            parameters.push_back (&internalSlot->getInternalParameters().getConnectionAt (i));
    }

    for (auto* parameter : parameters)
    {
        if (skipWetDry && parameter->getName() == "Wet/Dry")
            continue;

        // The trailing space marks a label that is still incomplete: addRowsForDestination
        // recognises "Reverb " and appends the parameter's current name. A layer of -1 means the
        // performance.
        if (layer < 0)
            addGlobalDestination (typeId, name + " ", parameter);
        else
            addLayerDestination (layer, typeId, name + " ", parameter);
    }
}

void ModulationMatrixComponent::addLayerDestinations (int layer)
{
    // Call order matters within one type only. rebuildRows goes through the lists by type index,
    // so arpeggiator rows (103) come before filter rows (104) whichever is filed first.
    addLayerLevelDestinations (layer);

    if (auto* layerModel = dynamic_cast<LayerParameterModel*> (performanceModel->getLayer (layer)))
    {
        auto& arpeggiator = layerModel->getArpeggiatorModel();
        static const std::pair<const char*, const char*> rows[] = { { "Arpeg Latch", "Latch" }, { "Arpeg Resolution", "Resolution" },
                                                                   { "Arpeg Swing", "Swing" }, { "Arpeg Gate", "Gate" },
                                                                   { "Arpeg Sync Notes", "Sync Notes" }, { "Arpeg Sort", "Sort" } };

        for (const auto& [name, parameter] : rows)
            addLayerDestination (layer, 103, name, arpeggiator.getConnection (parameter));
    }

    addFilterDestinations (layer);
    addPitchDestinations (layer);
    addAmpDestinations (layer);

    for (int k = 0; k < 3; ++k)
        addEffectDestinations (layer, firstLayerEffectType + k, layerEffectNames[k]);
}

void ModulationMatrixComponent::addLayerLevelDestinations (int layer)
{
    auto* layerModel = dynamic_cast<LayerParameterModel*> (performanceModel->getLayer (layer));

    if (layerModel == nullptr)
        return;

    addLayerDestination (layer, 102, "Layer Volume", layerModel->getConnection ("Layer Volume"));

    // The connection's own name is the label, so a missing one has to be caught before
    // addLayerDestination.
    if (auto* program = layerModel->getProgramModel())
        for (auto* name : { "Unison Voices", "Unison Detune", "Unison Thickness", "Unison Stereo Spread" })
            if (auto* connection = program->getConnection (name))
                addLayerDestination (layer, 102, connection->getName(), connection);
}

void ModulationMatrixComponent::addFilterDestinations (int layer)
{
    addFilterSectionDestinations (layer, "Filter", getLayerSection (layer, { "Program", "Patch", "Filter" }));
}

void ModulationMatrixComponent::addFilterSectionDestinations (int layer, const juce::String& name, ParameterModelSection* section)
{
    if (section == nullptr)
        return;

    // The suffixes start with a space and follow the name passed in: "Filter" and " Cutoff" give
    // "Filter Cutoff". A section filed under another name would join the same type 104.
    static const std::pair<const char*, const char*> rows[] = {
        { " Cutoff", "Cutoff" },           { " Resonance", "Resonance" },         { " Trim", "Input Trim" },
        { " Output", "Output Level" },     { " Crossfade", "Multi Filter Xfade" }, { " Manual 1 LP", "Manual 1 LP" },
        { " Manual 1 HP", "Manual 1 HP" }, { " Manual 1 BP", "Manual 1 BP" },     { " Manual 1 Dry", "Manual 1 Dry" },
        { " Manual 2 LP", "Manual 2 LP" }, { " Manual 2 HP", "Manual 2 HP" },     { " Manual 2 BP", "Manual 2 BP" },
        { " Manual 2 Dry", "Manual 2 Dry" },
    };

    for (const auto& [suffix, parameter] : rows)
        addLayerDestination (layer, 104, name + suffix, section->getConnection (parameter));
}

void ModulationMatrixComponent::addPitchDestinations (int layer)
{
    auto* pitch = getLayerSection (layer, { "Program", "Patch", getPitchSectionName() });

    if (pitch == nullptr)
        return;

    static const std::pair<const char*, const char*> rows[] = { { "Pitch Octave", "Octave" }, { "Pitch Transpose", "Transpose" },
                                                               { "Pitch Tune", "Tune" },     { "Pitch Slope", "Slope" },
                                                               { "Portamento", "Portamento" }, { "Portamento Time", "Portamento Time" } };

    for (const auto& [name, parameter] : rows)
        addLayerDestination (layer, 105, name, pitch->getConnection (parameter));
}

void ModulationMatrixComponent::addAmpDestinations (int layer)
{
    // Amp and Output are looked up independently, so one of them can be missing. Both file under
    // type 106 and so share the "Amp" button.
    if (auto* amp = getLayerSection (layer, { "Program", "Patch", "Amp" }))
    {
        addLayerDestination (layer, 106, "Amp Level", amp->getConnection ("Level"));
        addLayerDestination (layer, 106, "Amp Velocity", amp->getConnection ("Velocity"));
    }

    if (auto* output = getLayerSection (layer, { "Program", "Patch", "Output" }))
    {
        addLayerDestination (layer, 106, "Pan", output->getConnection ("Pan"));
        addLayerDestination (layer, 106, "Random Pan", output->getConnection ("Random Pan"));
    }
}

void ModulationMatrixComponent::addEffectDestinations (int layer, int typeId, const juce::String& name)
{
    auto* slot = getLayerSection (layer, { "Program", name });

    if (slot == nullptr)
        return;

    // The three Edit connections belong to the slot itself and have complete labels; the slot's
    // effect parameters follow with labels completed later. No Wet/Dry is filed by hand here, so
    // none is skipped below.
    for (int edit = 1; edit <= 3; ++edit)
        addLayerDestination (layer, typeId, name + " Edit " + juce::String (edit), slot->getConnection ("Edit " + juce::String (edit)));

    addEffectParameterDestinations (layer, typeId, name, slot, false);
}

void ModulationMatrixComponent::addLfoDestinations (int layer, int typeId, const juce::String& name)
{
    // name is both the subsection's name and the start of each label, so it has to match the model
    // exactly. An unknown name files nothing.
    auto* lfo = getLayerSection (layer, { "Program", "Patch", name });

    if (lfo == nullptr)
        return;

    static const std::pair<const char*, const char*> rows[] = { { " Tempo Sync", "Tempo Sync" }, { " Note", "Note Length" },
                                                               { " Note Mult", "Note Length Mult" }, { " Waveform", "Waveform" },
                                                               { " Frequency", "Frequency" },   { " Start Phase", "Start Phase" },
                                                               { " Rndm Phase", "Random Phase" }, { " Offset", "Offset" },
                                                               { " Curve", "Curve" },           { " Fade", "Fade" } };

    for (const auto& [suffix, parameter] : rows)
        addLayerDestination (layer, typeId, name + suffix, lfo->getConnection (parameter));
}

void ModulationMatrixComponent::addEnvelopeDestinations (int layer, int typeId, const juce::String& name)
{
    auto* envelope = getLayerSection (layer, { "Program", "Patch", name });

    if (envelope == nullptr)
        return;

    static const std::pair<const char*, const char*> rows[] = { { " Attack", "Attack" },         { " Decay", "Decay" },
                                                               { " Sustain", "Sustain" },       { " Release", "Release" },
                                                               { " Atk Curve", "Attack Curve" }, { " Dcy Curve", "Decay Curve" },
                                                               { " Rel Curve", "Release Curve" } };

    for (const auto& [suffix, parameter] : rows)
        addLayerDestination (layer, typeId, name + suffix, envelope->getConnection (parameter));
}

void ModulationMatrixComponent::addLaneRangeDestinations (int layer, int typeId, const juce::String& prefix, ParameterModelSection* lane)
{
    if (lane == nullptr)
        return;

    // These are settings of the lane as a whole. addLaneDestinations and addTimingLaneDestinations
    // both file them ahead of the steps, so they come first among the lane's rows.
    static const std::pair<const char*, const char*> rows[] = { { " Start Step", "Start Step" },    { " End Step", "End Step" },
                                                               { " Loop Start", "Loop Start Step" }, { " Loop End", "Loop End Step" },
                                                               { " Loop Repeats", "Repeats" },       { " Note Advance", "Note On Advance" },
                                                               { " Random Order", "Random Order" } };

    for (const auto& [suffix, parameter] : rows)
        addLayerDestination (layer, typeId, prefix + suffix, lane->getConnection (parameter));
}

void ModulationMatrixComponent::addLaneDestinations (int layer, int typeId, const juce::String& prefix, SequencerModels::LaneParameterModel* lane,
                                                     std::initializer_list<StepSuffix> steps)
{
    if (lane == nullptr)
        return;

    // Seven lane settings and three columns for 16 steps make up to 7 + 16 * 3 = 55 destinations
    // for a pitch lane.
    addLaneRangeDestinations (layer, typeId, prefix, lane);
    auto& stepList = lane->getStepListModel();

    // Only the first bank of a lane is offered as destinations.
    for (int step = 0; step < 16; ++step)
    {
        const juce::String slot (getSlotName (step));

        // Label and lookup name differ. For prefix "Pitch" and a slot named S, the label is "Pitch
        // S Prob." and the connection looked up is "S Probability".
        for (const auto& [suffix, column] : steps)
            addLayerDestination (layer, typeId, prefix + " " + slot + suffix, stepList.getConnection (slot + column));
    }
}

void ModulationMatrixComponent::addTimingLaneDestinations (int layer, SequencerModels::LaneParameterModel* lane)
{
    if (lane == nullptr)
        return;

    // Type 111 is index 11 in the layer table, beyond the minimum of ten lists, so the constructor
    // has to be given numLayerTypes of 12 or more.
    addLaneRangeDestinations (layer, 111, "Timing", lane);

    static const std::pair<const char*, const char*> rows[] = { { "Timing Swing", "Swing" }, { "Timing Swing Res", "Swing Resolution" },
                                                               { "Speed (Time)", "Speed (Time)" }, { "Speed (Tempo)", "Speed (Tempo)" } };

    for (const auto& [name, parameter] : rows)
        addLayerDestination (layer, 111, name, lane->getConnection (parameter));

    // With the seven columns below, a timing lane files up to 7 + 4 + 16 * 7 = 123 destinations,
    // and the matrix listens to each of them.
    auto& stepList = lane->getStepListModel();
    static const std::pair<const char*, const char*> steps[] = {
        { " Dur. Note", " Note" },        { " Dur. Mult", " Duration Note Multiplier" }, { " Dur. Time", " Time" },
        { " Prob.", " Probability" },     { " XFade Time", " Xfade Time" },            { " XFade Note", " Xfade Note" },
        { " XFade Mult", " Xfade Note Multiplier" },
    };

    for (int step = 0; step < 16; ++step)
    {
        const juce::String slot (getSlotName (step));

        for (const auto& [suffix, column] : steps)
            addLayerDestination (layer, 111, "Timing " + slot + suffix, stepList.getConnection (slot + column));
    }
}

void ModulationMatrixComponent::addPitchLaneDestinations (int layer, SequencerModels::LaneParameterModel* lane)
{
    addLaneDestinations (layer, 113, "Pitch", lane, { { " Prob.", " Probability" }, { " Transpose", " Transpose" }, { " Tune", " Tune" } });
}

void ModulationMatrixComponent::addShapeLaneDestinations (int layer, SequencerModels::LaneParameterModel* lane)
{
    addLaneDestinations (layer, 114, "Shape", lane,
                         { { " Prob.", " Probability" }, { " Start Phase", " Start Phase" }, { " Offset", " Offset" }, { " Level", " Level" } });
}

void ModulationMatrixComponent::addStepSequencerLaneDestinations (int layer, const juce::String& prefix, SequencerModels::LaneParameterModel* lane)
{
    addLaneDestinations (layer, 116, prefix, lane, { { " Value", " Value" }, { " Prob.", " Probability" } });
}

//==============================================================================
void ModulationMatrixComponent::scheduleRebuild()
{
    // Kept because the rows are about to vanish; handleAsyncUpdate returns to this position.
    if (rowViewport != nullptr)
        savedScrollY = rowViewport->getViewPositionY();

    // Rows go at once and not in the later update, so none is left showing a destination that has
    // just been refiled.
    if (rowContainer != nullptr)
        rowContainer->removeAllChildren();

    rows.clear();
    rebuildPending = true;
    // Several calls before the message loop gets to the update result in a single rebuild.
    triggerAsyncUpdate();
}

void ModulationMatrixComponent::handleAsyncUpdate()
{
    if (rowViewport == nullptr)
        return;

    if (rebuildPending)
    {
        rebuildRows();
        rebuildPending = false;
    }

    // The order counts: each column offers what has rows under the choices to its left, so the
    // rows come first and the types last.
    updateScopeButtons();
    updateCategoryButtons();
    updateTypeButtons();
    // updateTypeButtons ends in selectType, which puts the container back at 0, 0 and so scrolls
    // to the top. The saved position therefore has to be restored after it.
    rowViewport->setViewPosition (0, savedScrollY);
}

void ModulationMatrixComponent::rebuildRows()
{
    // Held while the rows are made, so no connection is bound to another target halfway through.
    const std::lock_guard<std::recursive_mutex> lock (performanceModel->getBindingMutex());
    rows.clear();

    for (const auto& list : globalDestinations)
        for (const auto& entry : list)
            addRowsForDestination (entry);

    for (const auto& layer : layerDestinations)
        for (const auto& list : layer)
            for (const auto& entry : list)
                addRowsForDestination (entry);
}

void ModulationMatrixComponent::addRowsForDestination (const DestinationEntry& entry)
{
    auto* connection = entry.connection;

    // An unbound destination stays filed but gets no rows until a rebuild finds it bound.
    if (connection->getObject() == nullptr)
        return;

    juce::String layerPrefix;

    // getLayerIndex fills in layer when it succeeds; otherwise the prefix stays empty. Layer 0
    // gives "A: " and layer 1 gives "B: ".
    if (int layer = -1; connection->getSection() != nullptr && connection->getSection()->getLayerIndex (layer) && layer >= 0)
        layerPrefix = juce::String::charToString ((juce::juce_wchar) ('A' + layer)) + ": ";

    const auto& builtIns = connection->getIntensityConnections();

    for (size_t j = 0; j < builtIns.size(); ++j)
        rows.add (createBuiltInModulationRow (layerPrefix + entry.name, *connection, (int) j, builtIns[j].connection, builtIns[j].sourceId,
                                              builtIns[j].label));

    const int count = connection->getNumModulations();

    if (count <= 0)
        return;

    auto name = entry.name;

    // Completes the labels left open by addEffectParameterDestinations: "Delay " with a parameter
    // named "X|Y" becomes "Delay X Y". Full labels such as "Reverb Edit 1" equal none of the four
    // and pass unchanged.
    for (auto* completed : { "Pre FX ", "Mod FX ", "Delay ", "Reverb " })
    {
        if (name == completed)
        {
            // An internal reverb parameter is named only once bound: the reverb lists its wet/dry itself.
            if (name == "Reverb " && connection->getName() == "Wet/Dry")
                return;

            name += connection->getName().replaceCharacter ('|', ' ');
            break;
        }
    }

    for (int i = 0; i < count; ++i)
        rows.add (createModulationRow (layerPrefix + name, *connection, i, true));
}

//==============================================================================
bool ModulationMatrixComponent::isInScope (ParameterConnection* connection, int scope)
{
    if (scope == 0)
        return true;

    if (scope == 1)
        return std::any_of (globalDestinations.begin(), globalDestinations.end(), [connection] (auto& list) { return listHolds (list, connection); });

    // Scope 3 is index 1, the layer labelled B. A scope beyond the last layer matches nothing.
    const auto layer = (size_t) (scope - 2);

    if (layer >= layerDestinations.size())
        return false;

    auto& lists = layerDestinations[layer];
    return std::any_of (lists.begin(), lists.end(), [connection] (auto& list) { return listHolds (list, connection); });
}

bool ModulationMatrixComponent::rowMatches (ModulationMatrixRowComponent& row, int scope, int category, int typeId, int typeArgument)
{
    auto* connection = row.getConnection();

    if (typeId == sourceTypeId)
    {
        // With all categories chosen, arguments from 4 to 242 do not match. An entry with argument
        // 10 fails under "All", but is compared with the row's sources once its own category is
        // selected.
        if ((category == allCategories && typeArgument >= 4 && typeArgument <= 242) || ! isInScope (connection, scope))
            return false;

        return usesSource (row, typeArgument);
    }

    // Called after the list test has failed, so matchesExtraType can add rows to a type but not
    // take any away.
    auto extra = [&] { return matchesExtraType (row, scope, typeId, typeArgument) && isInScope (connection, scope); };

    if (typeId >= 102 && scope != 1)
    {
        // Scope 0 goes through all layers, a layer scope through one: with type 104 and scope 3
        // both bounds are 1, and the connection is searched in layerDestinations[1][4].
        const int first = scope == 0 ? 0 : scope - 2;
        const int last = scope == 0 ? numLayers - 1 : scope - 2;

        for (int layer = first; layer <= last && layer < numLayers; ++layer)
        {
            const auto index = (size_t) (typeId - 100);
            auto& lists = layerDestinations[(size_t) layer];

            if ((index < lists.size() && listHolds (lists[index], connection)) || extra())
                return true;
        }

        return false;
    }

    // Layer types get here too when scope is 1. Type 104 lies past a global table of four lists,
    // so the size test turns it down and matchesExtraType decides.
    return ((size_t) typeId < globalDestinations.size() && listHolds (globalDestinations[(size_t) typeId], connection)) || extra();
}

bool ModulationMatrixComponent::anyRowMatches (int scope, int category, const TypeEntry& entry)
{
    // Lets the button columns leave out entries that would show no rows.
    return std::any_of (rows.begin(), rows.end(), [&] (auto* row) { return rowMatches (*row, scope, category, entry.typeId, entry.typeArgument); });
}

//==============================================================================
void ModulationMatrixComponent::updateScopeButtons()
{
    scopeButtons.clear();
    scopeButtons.add (createTypeButton ("All", 0, 0));

    // Asks with allCategories, so the limit on source arguments in rowMatches applies: a scope is
    // not offered on the strength of such a source alone.
    auto offered = [&] (int scope, bool performanceOnly)
    {
        for (int category = 1; category < numCategories; ++category)
            for (const auto& entry : categoryTypes[(size_t) category])
                if ((! performanceOnly || entry.performanceLevel) && anyRowMatches (scope, allCategories, entry))
                    return true;

        return false;
    };

    if (offered (1, true))
        scopeButtons.add (createTypeButton ("Perf Only", 1, 0));

    for (int layer = 0; layer < numLayers; ++layer)
        if (isLayerShown (layer) && offered (layer + 2, false))
            scopeButtons.add (createTypeButton ("Layer " + juce::String::charToString ((juce::juce_wchar) ('A' + layer)), layer + 2, 0));

    // A scope click refreshes the columns to its right but not its own: rebuilding scopeButtons
    // here would delete the button whose click is being handled.
    finishButtons (scopeButtons, selectedScope, [this]
                   {
                       updateCategoryButtons();
                       updateTypeButtons();
                   });
}

void ModulationMatrixComponent::updateCategoryButtons()
{
    categoryButtons.clear();
    categoryButtons.add (createTypeButton ("All", 0, 0));

    for (int category = 1; category < numCategories; ++category)
    {
        const auto& types = categoryTypes[(size_t) category];
        // Asks with the category itself and not with "All", so a category can be offered for
        // sources that rowMatches turns down under "All".
        const bool offered = std::any_of (types.begin(), types.end(), [&] (const TypeEntry& entry)
                                          { return (selectedScope != 1 || entry.performanceLevel) && anyRowMatches (selectedScope, category, entry); });

        if (offered)
            categoryButtons.add (createTypeButton (categoryTexts[category], category, 0));
    }

    finishButtons (categoryButtons, selectedCategory, [this] { updateTypeButtons(); });
}

void ModulationMatrixComponent::finishButtons (juce::OwnedArray<TypeButton>& buttons, int& selected, std::function<void()> afterClick)
{
    for (auto* button : buttons)
    {
        addAndMakeVisible (button);
        // buttons and selected are captured by reference and have to be members, as a click comes
        // after this call has returned. afterClick is copied for the same reason.
        button->onClick = [this, &buttons, &selected, button, afterClick]
        {
            selected = button->typeId;

            for (auto* other : buttons)
                other->setToggleState (other->typeId == selected, juce::dontSendNotification);

            afterClick();
        };
    }

    bool toggled = false;

    for (auto* button : buttons)
    {
        button->setToggleState (button->typeId == selected, juce::dontSendNotification);
        toggled = toggled || button->typeId == selected;
    }

    // The earlier choice may no longer be offered. With "Layer B" (3) selected and its last row
    // gone, the first button, "All", is switched on and selected becomes 0.
    if (! toggled && ! buttons.isEmpty())
    {
        buttons.getFirst()->setToggleState (true, juce::dontSendNotification);
        selected = 0;
    }

    // Places the new buttons, which have no bounds yet.
    resized();
}

void ModulationMatrixComponent::updateTypeButtons()
{
    // Remembered by text, and before the clear, because positions shift with what is offered. If
    // "Delay" moves from 4 to 3 it stays selected; if it is gone, index stays 0 and "All" is
    // chosen.
    const juce::String remembered = juce::isPositiveAndBelow (selectedTypeIndex, typeButtons.size()) ? typeButtons[selectedTypeIndex]->getButtonText()
                                                                                                       : juce::String ("All");
    typeButtons.clear();
    typeButtons.add (createTypeButton ("All", 0, 0));

    for (int category = 1; category < numCategories; ++category)
    {
        if (selectedCategory != 0 && selectedCategory != category)
            continue;

        for (const auto& entry : categoryTypes[(size_t) category])
            if ((selectedScope != 1 || entry.performanceLevel) && anyRowMatches (selectedScope, selectedCategory, entry))
                typeButtons.add (createTypeButton (entry.name, entry.typeId, entry.typeArgument));
    }

    int index = 0;

    for (int k = 0; k < typeButtons.size(); ++k)
    {
        auto* button = typeButtons[k];
        typeButtonContainer->addAndMakeVisible (button);
        button->onClick = [this, k] { selectType (k); };

        if (button->getButtonText() == remembered)
            index = k;
    }

    layoutTypeButtons();
    selectType (index);
}

void ModulationMatrixComponent::selectType (int index)
{
    // Covers the call from resized while there are no type buttons yet.
    if (! juce::isPositiveAndBelow (index, typeButtons.size()))
        return;

    // Finds the first row in view and notes its distance from the top of the view, so that the
    // scroll position can follow it after filtering.
    const auto view = rowViewport->getViewArea();
    juce::Component* anchor = nullptr;
    juce::Point<int> offset;

    for (auto* child : rowContainer->getChildren())
    {
        const auto overlap = child->getBounds().getIntersection (view);

        if (overlap.getWidth() > 0 && overlap.getHeight() > 0 && child->getWidth() > 0 && child->getHeight() > 0)
        {
            anchor = child;
            offset = child->getPosition() - view.getPosition();
            break;
        }
    }

    selectedTypeIndex = index;

    for (int k = 0; k < typeButtons.size(); ++k)
        typeButtons[k]->setToggleState (k == index, juce::dontSendNotification);

    // The rows are detached, not deleted; the rows array keeps them for the next choice.
    rowContainer->removeAllChildren();
    const auto& chosen = *typeButtons[index];

    for (auto* row : rows)
    {
        bool shown = false;

        if (chosen.typeId == 0)
        {
            // "All" shows a row if one of the other buttons would show it, so a row that no
            // offered type covers stays out. A button named "Off" does not count.
            for (int k = 1; k < typeButtons.size() && ! shown; ++k)
                shown = typeButtons[k]->getButtonText() != "Off"
                        && rowMatches (*row, selectedScope, selectedCategory, typeButtons[k]->typeId, typeButtons[k]->typeArgument);
        }
        else
        {
            shown = rowMatches (*row, selectedScope, selectedCategory, chosen.typeId, chosen.typeArgument);
        }

        if (shown)
            rowContainer->addAndMakeVisible (row);
    }

    // The scrollbar's width is set aside whether or not it is visible, so the row width does not
    // depend on the number of rows.
    const int width = juce::jmax (0, rowViewport->getWidth() - getScrollbarWidth());
    // With a margin of 4 and a row height of 40, three rows give 3 * 44 = 132. They start at 0, 44
    // and 88, and the last margin stays as space below.
    const int total = rowContainer->getNumChildComponents() * (getMargin() + getRowHeight());
    rowContainer->setBounds (0, 0, width, total);
    int y = 0;

    for (auto* child : rowContainer->getChildren())
    {
        const int height = juce::jmin (getRowHeight(), total - y);
        child->setBounds (0, y, width, height);
        y += height + juce::jmin (getMargin(), total - y - height);
    }

    // The setBounds above scrolled to the top. If the anchor passed the filter, the view moves
    // with it: a row at 300 seen from 280 has offset 20, and if it now lies at 100 the view goes
    // to 80.
    if (anchor != nullptr && anchor->getParentComponent() == rowContainer.get())
        rowViewport->setViewPosition (anchor->getPosition() - offset);
}

void ModulationMatrixComponent::layoutTypeButtons()
{
    const int spacing = getSpacing();
    // With button height 20 and spacing 5, three buttons need 3 * 25 = 75. They start at 5, 30 and
    // 55, and the last ends at 75.
    typeButtonContainer->setBounds (0, 0, getTypeColumnWidth() + spacing, typeButtons.size() * (getButtonHeight() + spacing));

    for (int k = 0; k < typeButtons.size(); ++k)
        typeButtons[k]->setBounds (0, spacing + k * (getButtonHeight() + spacing), getTypeColumnWidth(), getButtonHeight());
}

juce::Array<ModulationMatrixRowComponent*> ModulationMatrixComponent::getShownRows() const
{
    // The cast below holds as long as rows are the container's only children; selectType adds
    // nothing else.
    juce::Array<ModulationMatrixRowComponent*> shown;

    if (rowContainer != nullptr)
        for (auto* child : rowContainer->getChildren())
            shown.add (static_cast<ModulationMatrixRowComponent*> (child));

    return shown;
}

//==============================================================================
void ModulationMatrixComponent::effectTypeChanged (ParameterConnection& changed)
{
    auto* reverb = dynamic_cast<EffectParameterModelBase*> (performanceModel->getSubsection ("Reverb"));

    if (reverb != nullptr && &reverb->getTypeConnection() == &changed && reverb->isTypedMode())
    {
        // As in clearLayerDestinations, the list is emptied before the check. Connections that
        // addReverbDestinations files again are registered anew.
        auto old = std::move (globalDestinations[reverbType]);
        globalDestinations[reverbType].clear();

        for (auto& entry : old)
            stopListeningIfUnlisted (entry.connection);

        addReverbDestinations();
        scheduleRebuild();
        return;
    }

    bool replaced = false;

    for (int layer = 0; layer < numLayers; ++layer)
    {
        for (int k = 0; k < 3; ++k)
        {
            auto* slot = dynamic_cast<EffectParameterModelBase*> (getLayerSection (layer, { "Program", layerEffectNames[k] }));

            if (slot != nullptr && &slot->getTypeConnection() == &changed && slot->isTypedMode())
            {
                // k = 1 refiles type 108 with "Mod FX". The break leaves the slot loop alone, so
                // the remaining layers are still checked.
                clearLayerDestinations (layer, firstLayerEffectType + k);
                addEffectDestinations (layer, firstLayerEffectType + k, layerEffectNames[k]);
                replaced = true;
                break;
            }
        }
    }

    // One rebuild after the loops, and none when the connection is not the type of a slot handled
    // here.
    if (replaced)
        scheduleRebuild();
}

//==============================================================================
void ModulationMatrixComponent::paint (juce::Graphics& g)
{
    const int width = getWidth();
    const int height = getHeight();
    const int header = getHeaderHeight();
    const int margin = getMargin();
    const int spacing = getSpacing();
    const int top = juce::jmin (height, header);

    g.fillAll (juce::Colour (0xff262626));
    g.setColour (juce::Colour (0xff333333));
    const int panelHeight = height - 2 * margin - top;
    int x = spacing;

    // Panels are two spacings wider than their columns and one apart, which has to match the steps
    // in resized. With spacing 5 and a scope column of 60, the first panel runs from 5 to 75 and
    // the second starts at 80, while the buttons begin at 10 and 85.
    for (int columnWidth : { getScopeColumnWidth(), getCategoryColumnWidth(), getTypeColumnWidth() })
    {
        g.fillRect (x, top + margin, columnWidth + 2 * spacing, panelHeight);
        x += columnWidth + 2 * spacing + spacing;
    }

    const auto accent = juce::Colour (0xffd48600);
    // Darkens a channel and truncates the result: 212 becomes 176 and 134 becomes 111. Alpha is
    // passed on unscaled.
    auto scale = [] (juce::uint8 c) { return (juce::uint8) (c * 0.8333333f); };
    g.setColour (juce::Colour (scale (accent.getRed()), scale (accent.getGreen()), scale (accent.getBlue()), accent.getAlpha()));
    // Works out as header - margin - 2: for a header of 40 and a margin of 5 the line covers pixel
    // rows 33 and 34.
    const int lineY = margin + (header - 2 * margin) - 2;
    g.fillRect (spacing, lineY, x - 2 * spacing, 2);
    const int rowsX = rowViewport != nullptr ? rowViewport->getX() : x;
    g.fillRect (rowsX, lineY, juce::jmax (0, width - getScrollbarWidth() - rowsX), 2);

    g.setColour (juce::Colour (0xffd9d9d9));
    g.setFont (juce::Font (15.0f));
    g.drawText ("Show In Mod List", 11, margin, x - 11, 24, juce::Justification::centredLeft, true);

    int captionX = rowsX + 5;

    // Five captions in steps of 185 put "Remove" 925 pixels to the right of "Destination"; it gets
    // whatever width is left.
    for (auto* caption : { "Destination", "Original Value", "Mod Source 1", "Intensity", "Mod Source 2" })
    {
        g.drawText (caption, captionX, margin, 185, 24, juce::Justification::centredLeft, true);
        captionX += 185;
    }

    g.drawText ("Remove", captionX, margin, juce::jmax (0, width - captionX), 24, juce::Justification::centredLeft, true);
}

void ModulationMatrixComponent::resized()
{
    const int width = getWidth();
    const int height = getHeight();
    const int margin = getMargin();
    const int spacing = getSpacing();
    const int top = juce::jmin (height, getHeaderHeight());
    const int y0 = top + margin;
    const int available = juce::jmax (height - 2 * margin - top, 0);

    ModulationMatrixRowComponent::ClippedSpans spans { width };
    // A reference, so x follows each take and ends up as the left edge of the rows.
    int& x = spans.x;
    auto take = [&spans] (int wanted) { return spans.take (wanted); };

    auto placeColumn = [&] (juce::OwnedArray<TypeButton>& buttons, int columnX, int columnWidth)
    {
        int y = y0 + juce::jmin (available, spacing);
        const int bottom = y0 + available;

        for (auto* button : buttons)
        {
            // Buttons that do not fit shrink to nothing instead of running past the panel. With 50
            // available, spacing 5 and height 20, the first covers 5 to 25, the second 30 to 50,
            // and the third gets height 0.
            const int buttonHeight = juce::jlimit (0, juce::jmax (0, bottom - y), getButtonHeight());
            button->setBounds (columnX, y, columnWidth, buttonHeight);
            y += buttonHeight + juce::jlimit (0, juce::jmax (0, bottom - y - buttonHeight), spacing);
        }
    };

    // One spacing lies outside the first panel and one inside it. Between columns there are three:
    // inside, gap and inside again.
    take (2 * spacing);
    const auto [scopeX, scopeWidth] = take (getScopeColumnWidth());
    placeColumn (scopeButtons, scopeX, scopeWidth);
    take (3 * spacing);
    const auto [categoryX, categoryWidth] = take (getCategoryColumnWidth());
    placeColumn (categoryButtons, categoryX, categoryWidth);
    take (3 * spacing);
    // The type column scrolls, so it gets room for a scrollbar and for the spacing that
    // layoutTypeButtons adds to the container's width.
    const auto [typeX, typeWidth] = take (getScrollbarWidth() + getTypeColumnWidth() + spacing);

    if (typeViewport != nullptr)
        typeViewport->setBounds (typeX, y0, typeWidth, available);

    take (spacing);

    if (rowViewport != nullptr)
    {
        const int rowsWidth = juce::jmax (0, width - x);
        const bool widthChanged = rowViewport->getWidth() != rowsWidth;
        rowViewport->setBounds (x, y0, rowsWidth, available);

        // Rows take their width from the viewport, so a new width needs a fresh layout. A change
        // of height alone leaves their bounds valid and skips the filtering.
        if (widthChanged)
            selectType (selectedTypeIndex);
    }
}
} // namespace Corvane::Common
