/*
 * Gives each of four lanes the table entry of its note, scaled to a fraction. The block remembers
 * the notes it was last evaluated for: `startLane` fills in one lane, and `process` does no work
 * until some note differs from that record. Entries are plain parameters named after their notes,
 * and storage keeps them as a list in note order.
 */
#include "Modulation/KeyTrack/NoteTable.h"

#include "Catalogue/GenericDescriptors.h"
#include "Parameter/Descriptors/PercentHundredthsParameterDescriptor.h"
#include "Modulation/ModulationSourceData.h"
#include "SubRate/Components/Modulator/Modulator.pb.h"

#include <algorithm>
#include <new>

namespace Corvane
{
namespace
{
// The entries share one descriptor in hundredths of a percent; 10000 is full scale.
constexpr float entryScale = 1.0f / 10000.0f;

// Objects keep their name's pointer, so the names live as long as the process.
const std::array<std::string, 128>& noteNames()
{
    // Built once on first use, before the first table takes pointers into it; the array is const,
    // so the pointers stay valid.
    static const auto names = []
    {
        std::array<std::string, 128> n;
        for (std::size_t note = 0; note < n.size(); ++note)
            n[note] = NoteTable::noteName (static_cast<std::int32_t> (note));
        return n;
    }();
    return names;
}
} // namespace

NoteTable::NoteTable() : StorableServerObject ("Note Table", 1)
{
    auto* descriptor = &GenericDescriptors::percentHundredthsSigned();
    for (std::size_t note = 0; note < entries.size(); ++note)
    {
        addParameter (entries[note], noteNames()[note].c_str(), descriptor, Value::makeInt (0), 1);
    }
}

std::string NoteTable::noteName (std::int32_t note)
{
    static constexpr const char* pitches[12] { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    // Clamped before the division, as a negative remainder would index in front of the array. Note
    // 61 gives 61 % 12 = 1 and 61 / 12 - 1 = 4, so "C#4".
    note = std::clamp (note, 0, 127);
    return std::string (pitches[note % 12]) + std::to_string (note / 12 - 1);
}

ModulatorBaseSubRateParams* NoteTable::createSubRateParams (void* storage) { return ModulatorBaseSubRateParams::createIn<NoteTableSubRateParams> (storage); }
const char* NoteTable::getModulatorTypeName() const { return "Note Table"; }
std::int32_t NoteTable::getKind() const { return 3; }
std::int32_t NoteTable::getFixedCost() const { return 1000; }

float NoteTable::valueOf (std::int32_t note) const noexcept
{
    // A stored 2500 gives 0.25, and -10000 gives -1.
    return static_cast<float> (entries[static_cast<std::size_t> (std::clamp (note, 0, 127))].getStoredInt()) * entryScale;
}

void NoteTable::process (const ModulationSourceData& data, ModulatorBaseSubRateParams& base, const Mask& mask)
{
    auto& block = static_cast<NoteTableSubRateParams&> (base);
    const auto notes = data.getNoteNumbers();
    // Compares all four lanes at once. One changed note recomputes the whole row, which is also
    // when edited entries reach the lanes whose notes stayed the same.
    if (notes == block.lastNotes)
        return;
    auto& output = block.outputs[0];
    for (std::size_t i = 0; i < 4; ++i)
    {
        output.value[i] = mask[i] != 0 ? valueOf (notes[i]) : 0.0f;
        output.companion[i] = 0.0f;
    }
    block.lastNotes = notes;
}

bool NoteTable::startLane (const ModulationSourceData& data, ModulatorBaseSubRateParams& base, std::int32_t lane)
{
    auto& block = static_cast<NoteTableSubRateParams&> (base);
    const auto i = static_cast<std::size_t> (lane & 3);
    // Keeps the low eight bits, so the value is 0..255; the lookup then limits it to 127, while
    // the block records it unlimited.
    const auto lowByte = data.getNoteNumbers()[i] & 0xff;
    block.activeLanes[i] = allOnes;
    block.outputs[0].value[i] = valueOf (std::min (lowByte, 127));
    block.outputs[0].companion[i] = 0.0f;
    // Recorded so that the next `process` does not take this lane for a changed note.
    block.lastNotes[i] = lowByte;
    return true;
}

void NoteTable::writeToMessage (ZubiProtocolMessage::NoteTable& message)
{
    auto& stored = *message.mutable_table_value_signed_percent();
    for (std::size_t note = 0; note < entries.size(); ++note)
    {
        // Overwrites entries the message already has and appends the rest, so writing twice into
        // one message does not lengthen the list.
        auto* entry = static_cast<int> (note) < stored.size() ? stored.Mutable (static_cast<int> (note)) : stored.Add();
        entries[note].writeToFloatParameterMessage (*entry);
    }
}

void NoteTable::readFromMessage (const ZubiProtocolMessage::NoteTable& message)
{
    // Clears first because a shorter stored list would otherwise leave old values in the entries
    // after its end.
    for (auto& entry : entries)
        entry.setValue (Value::makeInt (0), ChangeType::direct);
    // Bounds the loop by both sizes: a list of 200 is read up to entry 127, a list of 10 up to
    // entry 9.
    const auto count = std::min<std::size_t> (static_cast<std::size_t> (message.table_value_signed_percent_size()), entries.size());
    for (std::size_t note = 0; note < count; ++note)
        entries[note].readFromFloatParameterMessage (message.table_value_signed_percent (static_cast<int> (note)));
}

void NoteTable::writeToModulator (ZubiProtocolMessage::Modulator& message) { writeToMessage (*message.mutable_note_table()); }

void NoteTable::readFromModulator (const ZubiProtocolMessage::Modulator& message) { readFromMessage (message.note_table()); }
} // namespace Corvane
