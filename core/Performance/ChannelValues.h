#pragma once

#include "Modulation/ModulationSourceData.h"
#include "Performance/ChannelValuesBase.h"

namespace Corvane
{
class ProductContext;

/** Channel values that modulation sources read. Owners hold one (or a live and a latched one),
    feed it their MIDI input and step it once per sub-rate period; the period number comes from
    the owner's product context. Subclasses answer the owner. */
class ChannelValues : public ModulationSourceData, public ChannelValuesBase
{
public:
    /** Starts at the prototype's defaults; `secondary` 1 marks a latched copy. */
    ChannelValues (ProductContext* context, std::uint8_t secondary);

    /** Applies one channel message in the context's current sub-rate period. */
    void processMidiMessage (const MidiMessage& message);

    /** Changes the filter flags in the current period, with the prototype as defaults. */
    void setMidiFilterFlags (MidiFilterFlags flags, const ChannelValuesBase& source);

    /** This object. */
    const ChannelValues* getChannelValues() const override { return this; }
    /** The last note number in every lane. */
    IntLanes getNoteNumbers() const override;
    /** The last note-on velocity in every lane. */
    IntLanes getNoteOnVelocities() const override;
    /** The last release velocity in every lane. */
    IntLanes getReleaseVelocities() const override;
    /** The last note number in every lane, as floats. */
    FloatLanes getFloatNoteNumbers() const override;
    /** The smoothed pressure of the current note in every lane. */
    FloatLanes getPolyAftertouch() const override;
    /** Whether this is a latched copy. */
    bool isSecondary() const override { return secondary != 0; }

private:
    std::int32_t currentTick() const noexcept;

    ProductContext* context;
    const std::uint8_t secondary;
};

} // namespace Corvane
