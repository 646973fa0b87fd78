#pragma once

#include "MIDI/MidiSyncManager.h"
#include "Modulation/CommonFxLfo/EffectLfoRate.h"
#include "Modulation/ModulationSourceSelector.h"
#include "Parameter/IntParameter.h"
#include "Storage/StorableServerObject.h"
#include "SubRate/Components/CommonFxLfo/CommonFxLfo.pb.h"

#include <cstdint>

namespace Corvane
{
class ModulationContext;
class ModulationSourceData;

/** One of a performance's two effect LFOs: the rate that tempo-modulated effects share, free in
    hertz or locked to a tempo, and a reset source with its threshold. It makes no waveform: once
    a tick it turns its settings into the phase increment the effects' own oscillators use. */
class CommonFxLfo : public StorableServerObject<ZubiProtocolMessage::CommonFxLfo, ServerObject, 0>
{
public:
    /** "Tempo Sync" choices. */
    enum Sync : std::int32_t
    {
        off = 0,
        systemTempo = 1,
        ownTempo = 2
    };

    /** The LFO at `index` (0 or 1) of its group, named after it; the reset source resolves in
        `context`. */
    CommonFxLfo (std::int32_t index, ModulationContext* context);
    /** The routings and the selector go with the children. */
    ~CommonFxLfo() override;

    /** The LFO's place in its group. */
    std::int32_t getIndex() const noexcept { return index; }

    /** Enables the rate settings that "Tempo Sync" uses and disables the others. */
    void updateEnablement();
    /** "Tempo Sync" changed: the enablement follows. */
    void childValueChanged (Object* child, std::int32_t changeType) override;

    /** Every setting back to its default (change type 2), routings removed; "Base Note" becomes
        6 ("1/16"), not the 12 a new LFO starts with. */
    void recallDefaults();

    /** One sub-rate tick: fills the rate record from lane 0 of the data. `clock` is the advance
        of the tempo clock the performance follows ("System Tempo"); the residue in `rate` keeps a
        synchronised LFO locked to it. A note length of "Off" stands still. */
    void computeRate (const ModulationSourceData& data, const MidiSyncManager::SyncPosition& clock, EffectLfoRate& rate) const;

    /** Writes every setting with its routings. */
    void writeToMessage (ZubiProtocolMessage::CommonFxLfo& message) override;
    /** Reads every setting; an absent field reads as the message's default. */
    void readFromMessage (const ZubiProtocolMessage::CommonFxLfo& message) override;

    /** "Frequency" in thousandths of a hertz. */
    IntParameter& getFrequency() noexcept { return frequency; }
    /** "Tempo Sync". */
    IntParameter& getTempoSync() noexcept { return tempoSync; }
    /** "BPM" in hundredths. */
    IntParameter& getBpm() noexcept { return bpm; }
    /** "Base Note". */
    IntParameter& getBaseNote() noexcept { return baseNote; }
    /** "Times". */
    IntParameter& getTimes() noexcept { return times; }
    /** "Reset Trigger Source". */
    ModulationSourceSelector& getResetTriggerSource() noexcept { return resetTriggerSource; }
    /** "Reset Trigger Threshold" in percent. */
    IntParameter& getResetTriggerThreshold() noexcept { return resetTriggerThreshold; }

private:
    const std::int32_t index;
    IntParameter frequency, tempoSync, bpm, baseNote, times;
    ModulationSourceSelector resetTriggerSource;
    IntParameter resetTriggerThreshold;
};
} // namespace Corvane
