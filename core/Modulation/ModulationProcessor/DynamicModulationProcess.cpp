/*
 * Fills one position of a modulation chain with a process picked by a type number, and saves and
 * restores that position. A type change brings in a process from createTypedObject, and
 * typedObjectChanged then has the parent list rebuild the order the engine runs. Writing and
 * reading switch on the type and cast the current process without a check, so both switches and
 * createTypedObject must agree on the class behind each type. Reading sets the type before the
 * settings, because the settings belong to the process the type brings in.
 */
#include "Modulation/ModulationProcessor/DynamicModulationProcess.h"

#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/Modulation/ModulationChoiceLists.h"
#include "Catalogue/ModulatorDescriptors.h"
#include "Modulation/ModulationProcessor/ModulationProcessGate.h"
#include "Modulation/ModulationProcessor/ModulationProcessList.h"
#include "Modulation/ModulationProcessor/ModulationProcessOff.h"
#include "Modulation/ModulationProcessor/ModulationProcessOffset.h"
#include "Modulation/ModulationProcessor/ModulationProcessQuantize.h"
#include "Modulation/ModulationProcessor/ModulationProcessScale.h"
#include "Modulation/ModulationProcessor/ModulationProcessShape.h"
#include "Modulation/ModulationProcessor/ModulationProcessSmooth.h"
#include "Modulation/ModulationProcessor/ModulationProcessSum.h"
#include "Modulation/ModulatorStorageTables.h"
#include "Parameter/Descriptors/BoolParameterDescriptor.h"

namespace Corvane
{
DynamicModulationProcess::DynamicModulationProcess (const char* name, ModulationContext* modulationContext, std::int32_t ticks)
    : StorableServerObject (name), context (modulationContext), tickCount (ticks)
{
    addParameter (bypass, "Bypass", &GenericDescriptors::boolNonModulatable(), Value::makeInt (0), 1);
    registerTypeParameters (&ModulatorDescriptors::modulationProcessType(), off);
}

// The class returned for a type is the one writeToMessage and readFromMessage cast to. A new type
// therefore needs a case in all three switches, or it runs as Off and its settings are not stored.
ModulationProcessBase* DynamicModulationProcess::createTypedObject (std::int32_t type)
{
    switch (type)
    {
        case gate: return new ModulationProcessGate (context);
        case offset: return new ModulationProcessOffset();
        case scale: return new ModulationProcessScale (context);
        case shape: return new ModulationProcessShape();
        case smooth: return new ModulationProcessSmooth (tickCount);
        case sum: return new ModulationProcessSum (context);
        case quantize: return new ModulationProcessQuantize();
        default: return new ModulationProcessOff();
    }
}

void DynamicModulationProcess::typedObjectChanged (ModulationProcessBase* newObject)
{
    // The base class handles the change first, since the list's rebuild asks this position afresh
    // for its process and type. A position whose parent is not a ModulationProcessList has no
    // running order to update.
    StorableServerObject::typedObjectChanged (newObject);
    if (auto* list = dynamic_cast<ModulationProcessList*> (getParentObject()))
        list->positionChanged();
}

void DynamicModulationProcess::writeToMessage (ZubiProtocolMessage::ModulationProcess& message)
{
    bypass.writeToBoolParameterMessage (*message.mutable_bypass());
    auto* process = getTypedObject();
    switch (getType())
    {
        case gate: static_cast<ModulationProcessGate*> (process)->writeToMessage (*message.mutable_gate()); break;
        case offset: static_cast<ModulationProcessOffset*> (process)->writeToMessage (*message.mutable_offset()); break;
        case scale: static_cast<ModulationProcessScale*> (process)->writeToMessage (*message.mutable_scale()); break;
        case shape: static_cast<ModulationProcessShape*> (process)->writeToMessage (*message.mutable_shape()); break;
        case smooth: static_cast<ModulationProcessSmooth*> (process)->writeToMessage (*message.mutable_smooth()); break;
        case sum: static_cast<ModulationProcessSum*> (process)->writeToMessage (*message.mutable_sum()); break;
        case quantize: static_cast<ModulationProcessQuantize*> (process)->writeToMessage (*message.mutable_quantize()); break;
        // Off has no settings, but touching the field still selects its case, so the message says
        // Off rather than nothing.
        default: message.mutable_off(); break;
    }
}

void DynamicModulationProcess::readFromMessage (const ZubiProtocolMessage::ModulationProcess& message)
{
    auto type = modulationProcessTypeOf (message);
    // Numbers outside 0 to 7 become Off before they reach the type parameter; 8, which equals
    // numTypes, is the first one too high.
    if (type < off || type >= numTypes)
        type = off;
    typeParameter.setValue (Value::makeInt (type), ChangeType::direct);
    bypass.readFromBoolParameterMessage (message.bypass());

    // Fetched only after the type was set, as that can replace the process and leave an earlier
    // pointer stale.
    auto* process = getTypedObject();
    if (process == nullptr)
        return;
    // A case of another type than the one now current reads as that process's defaults.
    const auto current = getType();
    // The switch below follows the position's actual type, not the message's, so the casts fit the
    // object even if the two differ. With a scale message and a position that is still a gate,
    // `own` is false and the gate reads an empty gate message. Those defaults come from the
    // message type, not from the values the process's constructor set.
    const bool own = modulationProcessTypeOf (message) == current;
    switch (current)
    {
        case gate:
            static_cast<ModulationProcessGate*> (process)->readFromMessage (own ? message.gate() : ZubiProtocolMessage::ModulationProcessGate::default_instance());
            break;
        case offset:
            static_cast<ModulationProcessOffset*> (process)->readFromMessage (own ? message.offset()
                                                                                  : ZubiProtocolMessage::ModulationProcessOffset::default_instance());
            break;
        case scale:
            static_cast<ModulationProcessScale*> (process)->readFromMessage (own ? message.scale() : ZubiProtocolMessage::ModulationProcessScale::default_instance());
            break;
        case shape:
            static_cast<ModulationProcessShape*> (process)->readFromMessage (own ? message.shape() : ZubiProtocolMessage::ModulationProcessShape::default_instance());
            break;
        case smooth:
            static_cast<ModulationProcessSmooth*> (process)->readFromMessage (own ? message.smooth()
                                                                                  : ZubiProtocolMessage::ModulationProcessSmooth::default_instance());
            break;
        case sum:
            static_cast<ModulationProcessSum*> (process)->readFromMessage (own ? message.sum() : ZubiProtocolMessage::ModulationProcessSum::default_instance());
            break;
        case quantize:
            static_cast<ModulationProcessQuantize*> (process)->readFromMessage (own ? message.quantize()
                                                                                    : ZubiProtocolMessage::ModulationProcessQuantize::default_instance());
            break;
        default: break;
    }
}
} // namespace Corvane
