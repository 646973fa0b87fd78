#pragma once

#include "Modulation/ModulationProcessor/ModulationProcessBase.h"

#include "Parameter/IntParameter.h"
#include "Storage/StorableServerObject.h"
#include "SubRate/Components/Modulator/ModulationProcessor/ModulationProcess/ModulationProcessOffset.pb.h"

namespace Corvane
{
/** Level and offset: out = level × input + offset, unclamped. */
class ModulationProcessOffset : public StorableServerObject<ZubiProtocolMessage::ModulationProcessOffset, ModulationProcessBase, 0>
{
public:
    /** Level 100 %, offset 0. */
    ModulationProcessOffset();
    /** Level × input + offset. */
    void process (Lanes& value, const ModulationSourceData& data, ModulationProcessBaseSubRateParams& state, const Mask& mask) override;
    /** Writes level and offset. */
    void writeToMessage (ZubiProtocolMessage::ModulationProcessOffset& message) override;
    /** Reads level and offset. */
    void readFromMessage (const ZubiProtocolMessage::ModulationProcessOffset& message) override;

    /** "Level". */
    IntParameter& getLevel() noexcept { return level; }
    /** "Offset". */
    IntParameter& getOffset() noexcept { return offset; }

private:
    IntParameter level, offset;
};
} // namespace Corvane
