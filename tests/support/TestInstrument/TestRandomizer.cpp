/*
 * Turns a randomize request into object paths and then into random value changes on the server's
 * tree. scopeOf maps the request to a Scope, collect walks the objects at its paths, and moveOf
 * decides for each object found whether and how it may move. rangeOf and change then bound and
 * apply the new value. Work runs in a fixed order under one write lock: resolve every object, load
 * programs, gather targets, change values, hand the changes to the undo manager. Errors are
 * returned only before the first change.
 */
#include "TestRandomizer.h"

#include "RandomizeAction.h"

#include "Library/SoundLibraryBase.h"
#include "Object/Object.h"
#include "Object/RecursiveSharedMutex.h"
#include "Object/ServerObject.h"
#include "Parameter/ModulationBase.h"
#include "Parameter/ParameterDescriptor.h"
#include "Server/Server.h"
#include "Undo/UndoManagerBase.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Corvane::TestInstrument
{
namespace cp = ZubiProtocolMessage::CommonProduct;
using Request = cp::RandomizeRequest;

namespace
{
constexpr std::int32_t numLayers = 4;
const std::string performancePath = "|Current Performance|Object";

std::string layerPath (std::int32_t layer)
{
    return performancePath + "|Tracks|" + std::to_string (layer) + "|Object";
}

std::string programPath (std::int32_t layer)
{
    return layerPath (layer) + "|Program";
}

std::string patchPath (std::int32_t layer)
{
    return programPath (layer) + "|Patches|0|Object|Voice";
}

// Ends at the velocity layer's slot, not at its object, so the oscillator scope also covers the
// wave sequence that lies further down this path. Only the first patch and the first velocity
// layer are reached.
std::string oscillatorPath (std::int32_t layer)
{
    return patchPath (layer) + "|Oscillator|MultiSample Set|Velocity Layers|0";
}

// For layer 2 the helpers add up to "|Current
// Performance|Object|Tracks|2|Object|Program|Patches|0|Object|Voice|Oscillator|MultiSample
// Set|Velocity Layers|0|Object|Wave Sequence".
std::string sequencePath (std::int32_t layer)
{
    return oscillatorPath (layer) + "|Object|Wave Sequence";
}

/** What one request randomizes: the subtrees below these paths, and whether layers get new programs. */
struct Scope
{
    // Stays empty when the request only selects programs; randomize then has no roots and changes
    // no single values.
    std::vector<std::string> paths;
    bool selectPrograms = false;
    /** Only the values directly below the paths, not their subtrees (the master lane's). */
    bool directValuesOnly = false;
};

bool isLayer (std::int32_t index)
{
    return index >= 0 && index < numLayers;
}

/** The scope of a request; false for a scope, index or layer the instrument does not have. */
bool scopeOf (const Request& request, Scope& scope)
{
    const auto layer = request.layer_index();
    const auto index = request.scope_index();
    // Checks the request's layer before it stores the paths, so a layer outside 0 to 3 makes the
    // whole scope fail. Scopes that ignore the layer set the paths themselves.
    const auto needsLayer = [&] (std::vector<std::string> paths)
    {
        if (! isLayer (layer))
            return false;
        scope.paths = std::move (paths);
        return true;
    };

    switch (request.scope())
    {
        case Request::SCOPE_PERFORMANCE: scope.paths = { performancePath }; return true;
        case Request::SCOPE_PROGRAM_SELECT: scope.selectPrograms = true; return true;
        case Request::SCOPE_PROGRAM_SELECT_AND_EFFECTS:
            scope.selectPrograms = true;
            for (std::int32_t i = 0; i < numLayers; ++i)
                scope.paths.push_back (programPath (i) + "|Effect Rack|Insert Effects");
            return true;
        case Request::SCOPE_ARPEGGIATOR: return needsLayer ({ layerPath (layer) + "|Arpeggiator|Object" });
        case Request::SCOPE_ALL_EFFECTS: return needsLayer ({ programPath (layer) + "|Effect Rack|Insert Effects" });
        case Request::SCOPE_EFFECT:
            // Index 3 is the performance's reverb; it needs no layer.
            if (index == 3)
            {
                scope.paths = { performancePath + "|Audio Outputs|Main|Pre-Fader Effects|Insert Effects|0" };
                return true;
            }
            // The index is tested first; needsLayer then tests the layer. Index 2 on layer 1 gives
            // the slot "Insert Effects|2" of that layer's program.
            return index >= 0 && index < 3 && needsLayer ({ programPath (layer) + "|Effect Rack|Insert Effects|" + std::to_string (index) });
        case Request::SCOPE_FILTER: return needsLayer ({ patchPath (layer) + "|Filter" });
        case Request::SCOPE_PITCH: return needsLayer ({ patchPath (layer) + "|Pitch" });
        case Request::SCOPE_AMP: return needsLayer ({ patchPath (layer) + "|Amp" });
        // Here the layer comes from the scope index; the request's layer index is not read.
        case Request::SCOPE_LAYER:
            if (! isLayer (index))
                return false;
            scope.paths = { layerPath (index) };
            return true;
        case Request::SCOPE_PERFORMANCE_MOD_KNOBS: scope.paths = { performancePath + "|Macro Modifiers" }; return true;
        case Request::SCOPE_PROGRAM_MOD_KNOBS: return needsLayer ({ programPath (layer) + "|Macro Modifiers|Assignable" });
        case Request::SCOPE_SEQUENCE: return needsLayer ({ sequencePath (layer) });
        case Request::SCOPE_SEQUENCE_LANE:
            // Lane 0 is the sequence object itself. Its other lanes are children of the same
            // object, so without directValuesOnly they would be randomized along with it.
            if (index == 0)
            {
                scope.directValuesOnly = true;
                return needsLayer ({ sequencePath (layer) });
            }
            if (index == 1)
                return needsLayer ({ sequencePath (layer) + "|Timing Lane" });
            // Lanes 2 to 6 are the value lanes 0 to 4, so index 4 becomes "Value Lanes|2".
            return index > 1 && index <= 6 && needsLayer ({ sequencePath (layer) + "|Value Lanes|" + std::to_string (index - 2) + "|Object" });
        case Request::SCOPE_OSCILLATOR: return needsLayer ({ oscillatorPath (layer) });
        // The test instrument has no physics pad object.
        case Request::SCOPE_ORRERY_PHYSICS:
        default: return false;
    }
}

/** How one parameter moves. */
enum class Move
{
    none,
    knob,
    intensity,
    speed,
    // Has no entry in the scales array of randomize, which the moves before it index by their
    // position here. It must be handled before that lookup, and reordering the values means
    // reordering the array.
    effectEnable
};

Move moveOf (Object& object)
{
    // Only what the user could change and undo.
    if (! object.hasParameterDescriptor() || ! object.isUndoable() || ! object.getParameterDescriptor()->allowsUndo())
        return Move::none;

    const std::string name = object.getName();
    const auto type = object.getDescriptorType();
    auto* parent = object.getParent();

    // An effect's own "Enable": "Insert Effects|n|Object|Enable".
    if (type == ParameterDescriptor::TOGGLE)
    {
        // Climbs from "Enable" over "Object" and the slot number to the list, testing each step
        // for null on the way. A toggle anywhere else stays as it is, whatever its name.
        auto* slots = parent != nullptr && parent->getParent() != nullptr ? parent->getParent()->getParent() : nullptr;
        return name == "Enable" && slots != nullptr && std::string (slots->getName()) == "Insert Effects" ? Move::effectEnable : Move::none;
    }

    if (type != ParameterDescriptor::NUMERIC_INT && type != ParameterDescriptor::NUMERIC_FLOAT)
        return Move::none;

    // Of a routing only the intensity moves; its sources stay.
    if (dynamic_cast<ModulationBase*> (parent) != nullptr)
        return name == "Intensity" ? Move::intensity : Move::none;

    // A type switches the slot's object, which is not a value to invent.
    if (name == "Type")
        return Move::none;

    return name.find ("Speed") != std::string::npos ? Move::speed : Move::knob;
}

/** The values the object can hold: its descriptor's range, and for a solo step no step beyond the
    last one its control's step indices reach (the descriptor allows 64 whatever the lane holds). */
std::pair<double, double> rangeOf (Object& object)
{
    const double low = object.getMinValue().toFloat();
    double high = object.getMaxValue().toFloat();

    // With a descriptor maximum of 64 and an "End Step" maximum of 15 the upper bound becomes 15.
    // The outer max keeps it from falling below the lower bound, which std::clamp in randomize
    // requires. Without a parent or an "End Step" the descriptor's range stands.
    if (std::string (object.getName()) == "Solo Step Index")
        if (auto* control = object.getParent())
            if (auto* end = control->getChildByName ("End Step"))
                high = std::max (low, std::min (high, (double) end->getMaxValue().toFloat()));

    return { low, high };
}

/** Sets the value as the object's own undoable change would (the object adjusts it as for a
    user), and keeps the change in the randomize's one undo step. */
void change (Object& object, Value value, RandomizeAction& changes)
{
    auto* serverObject = dynamic_cast<ServerObject*> (&object);
    // Clipping comes before the comparison, so a value that clips back to the current one creates
    // no action.
    object.clipValue (value);

    if (serverObject == nullptr || ! object.isValidValue (value) || value == object.getValue())
        return;

    // Performed at once, so later targets already see its effects. Only an action that reports
    // success is kept for undo.
    auto action = serverObject->createValueChangeAction (value);
    if (action->perform())
        changes.addPerformed (std::move (action));
}

// Lists the paths of the movable objects below the given one, parents before their children; the
// object itself is not tested. A movable child is descended into as well, because it can have
// movable objects of its own, such as routing intensities.
void collect (Object& object, bool recurse, std::vector<std::string>& found)
{
    for (std::int32_t i = 0; i < object.getNumChildren(); ++i)
    {
        auto* child = object.getChild (i);
        if (child == nullptr)
            continue;
        if (moveOf (*child) != Move::none)
        {
            auto path = child->getFullPath();
            // Gives every path the leading bar that the paths built above also have, adding it
            // only where getFullPath left it out.
            found.push_back (path.rfind ('|', 0) == 0 ? path : "|" + path);
        }
        if (recurse)
            collect (*child, true, found);
    }
}
} // namespace

// Seeded from the random device rather than with a constant, so a test can check ranges and undo
// but not expect particular values.
TestRandomizer::TestRandomizer (Server& owner) : server (owner), random (std::random_device {}())
{
}

ZubiProtocolMessage::QueryResult TestRandomizer::randomize (const Request& request)
{
    Scope scope;
    if (! Request::Scope_IsValid (request.scope()) || ! scopeOf (request, scope))
        return ZubiProtocolMessage::RESULT_WRONG_PARAMETER;

    // Held until the function returns, because object pointers are kept from the lookups through
    // to the last change.
    RecursiveSharedMutex::ScopedWriteLock lock (server.getObjectTreeLock());

    // All roots are resolved before anything changes, so one missing path fails the request with
    // the tree untouched. The programs below follow the same rule.
    std::vector<Object*> roots;
    for (const auto& path : scope.paths)
    {
        auto* root = server.lookUpObjectByPath (path);
        if (root == nullptr)
            return ZubiProtocolMessage::RESULT_WRONG_PARAMETER;
        roots.push_back (root);
    }

    std::vector<Object*> programs;
    std::vector<std::int64_t> programRows;
    if (scope.selectPrograms)
    {
        for (std::int32_t i = 0; i < numLayers; ++i)
        {
            auto* program = server.lookUpObjectByPath (programPath (i));
            if (program == nullptr)
                return ZubiProtocolMessage::RESULT_WRONG_PARAMETER;
            programs.push_back (program);
        }

        // The type list ends with a zero. The first layer's types serve for all layers.
        std::vector<std::int32_t> types;
        for (const auto* type = programs.front()->getDatabaseDataTypes(); type != nullptr && *type != 0; ++type)
            types.push_back (*type);

        SoundLibraryBase::RowIdSet rows;
        // Without a library, types or a successful query the row list stays empty; the layers then
        // keep their programs and the request goes on. Range ends are exclusive: a range from 5 to
        // 8 adds rows 5, 6 and 7. Listing single rows gives each the same chance, however the
        // ranges are cut.
        if (auto* library = server.getSoundLibrary(); library != nullptr && ! types.empty() && library->getIdsMatchingDataTypes (types, rows))
            for (std::size_t r = 0; r < rows.getNumRanges(); ++r)
                for (auto row = rows.getRangeStart (r); row < rows.getRangeEnd (r); ++row)
                    programRows.push_back (row);
    }

    // Any object involved can supply the undo manager. If there is none, the values still change
    // but no undo step is recorded.
    auto* undo = ! roots.empty() ? roots.front()->getUndoManager() : (! programs.empty() ? programs.front()->getUndoManager() : nullptr);
    if (undo != nullptr)
        undo->beginNewTransaction ("Randomize");

    if (! programRows.empty())
    {
        // The distribution includes both bounds, hence the minus one, which would wrap around on
        // an empty list. Each layer draws separately, so two layers can get the same program.
        std::uniform_int_distribution<std::size_t> pick (0, programRows.size() - 1);
        for (auto& program : programs)
            program->copyFromDatabase (programRows[pick (random)], false);
    }

    // Gathered by path before any change and looked up again for each, so that a change that
    // rebuilds part of a subtree (a step count, say) cannot leave the walk on a deleted object.
    std::vector<std::string> targets;
    for (auto* root : roots)
        collect (*root, ! scope.directValuesOnly, targets);

    // Indexed by Move: none, knob, intensity, speed. The factors act as fractions of the range, so
    // 0.5 allows a move of up to half of it.
    const float scales[] = { 0.0f, request.fx_mod_knob_values_scale_percent(), request.modulation_intensities_scale_percent(),
                             request.speed_scale_percent() };
    std::uniform_real_distribution<double> unit (-1.0, 1.0);
    auto changes = std::make_unique<RandomizeAction>();

    for (const auto& path : targets)
    {
        auto* found = server.lookUpObjectByPath (path);
        if (found == nullptr)
            continue;
        auto& object = *found;
        // Judged again, since an earlier change may have put a different object at this path.
        const auto move = moveOf (object);
        if (move == Move::none)
            continue;

        if (move == Move::effectEnable)
        {
            if (request.randomize_fx_enables())
                change (object, Value::makeInt (std::bernoulli_distribution (0.5) (random) ? 1 : 0), *changes);
            continue;
        }

        const auto scale = std::clamp (scales[static_cast<int> (move)], 0.0f, 1.0f);
        const auto [low, high] = rangeOf (object);
        // At value 100 in a range of 0 to 127 with scale 0.5, a draw of -0.8 gives 100 - 50.8 =
        // 49.2, stored as 49 by an integer. A draw of 0.8 gives 150.8, which is clamped to 127.
        const double moved = std::clamp (object.getValue().toFloat() + unit (random) * scale * (high - low), low, high);

        if (object.getDescriptorType() == ParameterDescriptor::NUMERIC_INT)
            change (object, Value::makeInt (static_cast<std::int32_t> (std::lround (moved))), *changes);
        else
            change (object, Value::makeFloat (static_cast<float> (moved)), *changes);
    }

    // The collected actions have already run one by one; this hands them to the undo manager as a
    // single action. An empty collection is not handed over.
    if (undo != nullptr && ! changes->isEmpty())
        undo->perform (std::move (changes), {});

    return ZubiProtocolMessage::RESULT_OK;
}
} // namespace Corvane::TestInstrument
