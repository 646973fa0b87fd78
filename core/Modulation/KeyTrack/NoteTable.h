#pragma once

#include "Modulation/KeyTrack/NoteTableSubRateParams.h"
#include "Modulation/ModulatorBase.h"
#include "Parameter/IntParameter.h"
#include "Storage/StorableServerObject.h"
#include "SubRate/Components/Modulator/KeyTrack/NoteTable.pb.h"

#include <array>
#include <string>

namespace Corvane
{
/** A modulator that looks each lane's note up in a table of 128 signed percentages ("C-1" ..
    "G9"). A table edit reaches a held note at the next note change. */
class NoteTable : public StorableServerObject<ZubiProtocolMessage::NoteTable, ModulatorBase, 0>
{
public:
    /** A table of zeros. */
    NoteTable();

    /** A block with no notes seen. */
    ModulatorBaseSubRateParams* createSubRateParams (void* storage) override;
    /** "Note Table". */
    const char* getModulatorTypeName() const override;
    /** 3 (KeyTrack). */
    std::int32_t getKind() const override;
    /** 1000. */
    std::int32_t getFixedCost() const override;
    /** New values only when some lane's note changed. */
    void process (const ModulationSourceData& data, ModulatorBaseSubRateParams& block, const Mask& mask) override;
    /** Marks the lane active and looks its note up. */
    bool startLane (const ModulationSourceData& data, ModulatorBaseSubRateParams& block, std::int32_t lane) override;

    /** The 128 values in note order. */
    void writeToMessage (ZubiProtocolMessage::NoteTable& message) override;
    /** Zeroes the table, then reads the stored entries (at most 128). */
    void readFromMessage (const ZubiProtocolMessage::NoteTable& message) override;
    /** Writes into the holder's `note_table` case. */
    void writeToModulator (ZubiProtocolMessage::Modulator& message) override;
    /** Reads the holder's `note_table` case. */
    void readFromModulator (const ZubiProtocolMessage::Modulator& message) override;

    /** The name of a note: "C-1" for 0 .. "G9" for 127. */
    static std::string noteName (std::int32_t note);
    /** The value of a note (clamped to 0..127), -1..1. */
    float valueOf (std::int32_t note) const noexcept;

    /** The entry of a note (0..127), in hundredths of a percent. */
    IntParameter& getEntry (std::int32_t note) noexcept { return entries[static_cast<std::size_t> (note & 127)]; }

private:
    std::array<IntParameter, 128> entries;
};
} // namespace Corvane
