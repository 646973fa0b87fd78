#pragma once

#include "Modulation/ModulationProcessor/ModulationProcessBase.h"
#include "Object/DynamicTypedObject.h"
#include "Parameter/BoolParameter.h"
#include "Storage/StorableServerObject.h"
#include "SubRate/Components/Modulator/ModulationProcessor/ModulationProcess/ModulationProcess.pb.h"
#include "Undo/TypeChangeAction.h"

namespace Corvane
{
/** The typed slot a chain position is made of. */
using ModulationProcessSlot = DynamicTypedObject<ModulationProcessBase, std::int32_t, TypeChangeAction>;

/** One position of a modulation processor's chain: "Bypass", "Type" and the process as "Object".
    Changing "Type" replaces the process; its running state is rebuilt by the chain. */
class DynamicModulationProcess : public StorableServerObject<ZubiProtocolMessage::ModulationProcess, ModulationProcessSlot, 1>
{
public:
    /** The process types. */
    enum Type : std::int32_t
    {
        off = 0,
        gate,
        offset,
        scale,
        shape,
        smooth,
        sum,
        quantize,
        numTypes
    };

    /** An Off position named `name`; processes with selectors resolve them in `context`, and
        smoothing counts ticks of `tickCount` sub-rate ticks. */
    DynamicModulationProcess (const char* name, ModulationContext* context, std::int32_t tickCount);

    /** The process of a type; Off for any value outside 1..7. */
    ModulationProcessBase* createTypedObject (std::int32_t type) override;

    /** The new process takes its place in the chain's running order before the old one goes. */
    void typedObjectChanged (ModulationProcessBase* newObject) override;

    /** "Bypass", then the current type's case (Off as an empty `off`). */
    void writeToMessage (ZubiProtocolMessage::ModulationProcess& message) override;
    /** The type from the case (Off when none or unknown), "Bypass", then the process's settings. */
    void readFromMessage (const ZubiProtocolMessage::ModulationProcess& message) override;

    /** "Bypass". */
    BoolParameter& getBypass() noexcept { return bypass; }
    /** True while bypassed. */
    bool isBypassed() const noexcept { return bypass.getStoredValue(); }

private:
    ModulationContext* const context;
    const std::int32_t tickCount;
    BoolParameter bypass;
};
} // namespace Corvane
