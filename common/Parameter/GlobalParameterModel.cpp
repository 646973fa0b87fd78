/*
 * Builds the section "Global" and binds its settings to instrument parameters by path. The plain
 * settings come from a constant table of names and paths, while the set-list connections and the
 * physics CC assignment are separate members whose entries the constructor adds itself. The
 * section listens to the set-list connection from the end of its construction until its destructor
 * runs.
 */
#include "common/Parameter/GlobalParameterModel.h"

#include <array>

namespace Corvane::Common
{
namespace
{
const std::array<ConnectionRow, 10> rows { {
    { .name = "Octave Shift", .path = "Octave Shift" },
    { .name = "Transpose", .path = "Transpose" },
    { .name = "Master Tune", .path = "Master Tune" },
    { .name = "HVT Hold Time", .path = "HVT Hold Time" },
    { .name = "Global Channel", .path = "Global Channel" },
    { .name = "Midi Clock Source", .path = "Midi Clock Source", .indexMap = &GlobalParameterModel::midiClockSourceValues() },
    { .name = "Velocity Curve", .path = "Velocity Curve" },
    { .name = "Aftertouch Curve", .path = "Aftertouch Curve" },
    { .name = "Aftertouch Source", .path = "Aftertouch Source" },
    { .name = "Transpose Type", .path = "Patch/Prog/Perf Transpose" },
} };
} // namespace

const juce::Array<int>& GlobalParameterModel::midiClockSourceValues()
{
    // A raw value that is not listed, such as 0, reads back as item 0.
    static const juce::Array<int> values { 1, 2, 3 };
    return values;
}

// setList receives the address of setListName, which the class declares earlier and which is
// therefore already constructed.
GlobalParameterModel::GlobalParameterModel (ParameterModelSection* parent, const juce::String& name)
    : ParameterModelSection (parent, "Global"),
      productName (name),
      table (*this, rows),
      setList ("|" + name + "|Set List", &setListName, 16, "Set List")
{
    setHelpSectionName ("GlobalSettings");
    // For the name "X" this gives "..|X|", so the slot is addressed as "..|X|Set List Slot".
    const auto product = "..|" + name + "|";
    addConnections (makeConnectionEntry (this, &setList, "Set List", product + "Set List Select"),
                    makeConnectionEntry (this, &setListSlot, "Set List Slot", product + "Set List Slot"),
                    makeConnectionEntry (this, &setListName, "Set List Name", product + "Set List|Name"),
                    makeConnectionEntry (this, &physicsCcAssignment, "Orrery Physics CC Assignment", "Orrery Physics CC Assignment"));

    scale.setHelpSectionName ("ScaleGlobal");
    addSubsection (&scale, ".");
    setList.addListener (this);
}

GlobalParameterModel::~GlobalParameterModel()
{
    // Members are destroyed after this body, and a connection's destructor still calls its
    // remaining listeners, so the section must be off the list by then.
    setList.removeListener (this);
}
} // namespace Corvane::Common
