/*
 * Supplies the names and undo flags of the shared selectors and passes changes in the sound
 * library on to each descriptor's own listeners. An atomic flag records whether a descriptor is in
 * the library's listener list, so joining and leaving can be requested repeatedly. The constructor
 * joins and the destructor leaves, and the three library callbacks all end in one notice.
 */
#include "Database/DatabaseSelectorParameterDescriptorBase.h"

#include "Library/SoundLibrary.h"

#include <array>

namespace Corvane
{
namespace
{
// By data type number; the last two carry no " Selector".
const std::array<DatabaseSelectorParameterDescriptorBase::TableRow, DatabaseSelectorParameterDescriptorBase::numDataTypes> selectorTable { {
    { "Unknown Selector (Invalid)", true },
    { "Sample Selector", true },
    { "Multisample Selector", true },
    { "Multisample Set Selector", true },
    { "Program Selector", true },
    { "Performance Selector", false },
    { "Arpeggio Pattern Selector", true },
    { "Piano Type Selector", true },
    { "Scale Selector", true },
    { "Wave Sequence Selector", true },
    { "Step Sequence Selector", true },
    { "Classic Vector EG Selector", true },
    { "Effect Selector", true },
    { "RSG Master Control Selector", true },
    { "RSG Timing Lane Selector", true },
    { "RSG Value Lane Selector", true },
    { "Sound List Selector", true },
    { "Multi Lane Step Sequence Selector", true },
    { "Orrery Physics", true },
    { "Wave Table", true },
} };
} // namespace

const DatabaseSelectorParameterDescriptorBase::TableRow* DatabaseSelectorParameterDescriptorBase::findTableRow (std::int32_t dataType) noexcept
{
    // Checked before the cast to an unsigned index: 19 gives the last row, while -1 and 20 give
    // null.
    if (dataType < 0 || dataType >= numDataTypes)
        return nullptr;
    return &selectorTable[static_cast<std::size_t> (dataType)];
}

DatabaseSelectorParameterDescriptorBase::DatabaseSelectorParameterDescriptorBase (const char* name, std::int32_t type, bool allowsUndoFlag)
    : ServerParameterDescriptor (name), dataType (type), undoable (allowsUndoFlag)
{
    startListening();
}

DatabaseSelectorParameterDescriptorBase::~DatabaseSelectorParameterDescriptorBase() { stopListening(); }

void DatabaseSelectorParameterDescriptorBase::startListening()
{
    // The exchange returns the old state, so only the call that turns false into true adds the
    // listener. Repeated lookups of a shared descriptor therefore do not register it twice.
    if (! listening.exchange (true))
        SoundLibrary::getInstance()->addListener (this);
}

void DatabaseSelectorParameterDescriptorBase::stopListening()
{
    // Asks only for an existing library, so that leaving does not create one during shutdown. If
    // the descriptor has already left, the flag is false and nothing happens.
    if (listening.exchange (false))
        if (auto* library = SoundLibrary::getInstanceIfCreated())
            library->removeListener (this);
}

void DatabaseSelectorParameterDescriptorBase::soundsAdded (SoundLibraryBase&, const SoundLibraryBase::RowIdSet&) { announceChange(); }
void DatabaseSelectorParameterDescriptorBase::soundsRemoved (SoundLibraryBase&, const SoundLibraryBase::RowIdSet&) { announceChange(); }
void DatabaseSelectorParameterDescriptorBase::soundsChanged (SoundLibraryBase&, const SoundLibraryBase::RowIdSet&) { announceChange(); }

void DatabaseSelectorParameterDescriptorBase::announceChange()
{
    // The row ids are not passed on: a listener learns which descriptor changed, but not which
    // sounds, and has to read the texts it shows again.
    forEachListener ([] (ParameterDescriptor::Listener& listener, ParameterDescriptor& descriptor) { listener.parameterDescriptorChanged (descriptor); });
}
} // namespace Corvane
