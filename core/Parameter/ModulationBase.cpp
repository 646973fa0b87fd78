/*
 * Connects a source to a target parameter: a routing owns child parameters for its source,
 * intensity and, where present, intensity mod source and notes, and yields source output times
 * intensity for four lanes. The intensity is cached as a normalised image, which has to be
 * refreshed when its value or the target's descriptor changes. Storage goes through one message:
 * writeRouting and readRouting handle the fields, and the buffer and stream functions wrap them,
 * with reading bracketed by recall notices. The base version outputs zero, so subclasses supply
 * the actual modulation.
 */
#include "Parameter/ModulationBase.h"

#include "Parameter/Descriptors/IntegerParameterDescriptor.h"
#include "Parameter/Descriptors/ModulationIntensityParameterDescriptor.h"
#include "Parameter/Descriptors/StringParameterDescriptor.h"
#include "Parameter/ParameterBaseWithValue.h"
#include "Storage/CodedStreamInput.h"
#include "Storage/CodedStreamOutput.h"
#include "SubRate/Modulation/Modulation.pb.h"

#include <atomic>
#include <limits>

namespace Corvane
{

namespace
{
IntegerParameterDescriptor& sourceIdDescriptor()
{
    static IntegerParameterDescriptor descriptor ("Modulation Source", 0, std::numeric_limits<std::int32_t>::max(), nullptr,
                                                  ParameterDescriptor::NUMERIC_INT, nullptr, false, false);
    return descriptor;
}

StringParameterDescriptor& notesDescriptor()
{
    static StringParameterDescriptor descriptor ("Modulation Notes");
    return descriptor;
}

ParameterBase* makeChild (ModulationBase& routing, ParameterBase* child, const char* name, ParameterDescriptor* descriptor, const Value& initial)
{
    // Initialised before it is attached, so the child has its name and descriptor by the time the
    // routing receives it.
    child->initialise (name, descriptor, initial, 1);
    routing.addChild (child);
    return child;
}

/** The given source parameter, or a plain id parameter where none is given, as a child. */
ParameterBase* makeSourceChild (ModulationBase& routing, ParameterBase* given, const char* name)
{
    auto* child = given != nullptr ? given : new ParameterBaseWithValue<std::int32_t>();
    // A given parameter is initialised again with the descriptor it already has, so the caller has
    // to set that beforehand. The start value 0 means no source.
    return makeChild (routing, child, name, given != nullptr ? given->getParameterDescriptor() : &sourceIdDescriptor(), Value::makeInt (0));
}

// A routing that only scales what a subclass gives as source output.
class PlainModulation final : public ModulationBase
{
public:
    using ModulationBase::ModulationBase;
};

// Atomic, so that installing a factory and creating routings may happen on different threads; null
// selects the plain routing.
std::atomic<ModulationBase::Factory> factory { nullptr };
} // namespace

ModulationBase* ModulationBase::create (const char* name, ParameterBase& target)
{
    if (auto* installed = factory.load())
        return installed (name, target);
    return new PlainModulation (name, target);
}

void ModulationBase::setFactory (Factory newFactory) noexcept { factory.store (newFactory); }

ModulationBase::ModulationBase (const char* routingName, ParameterBase& targetParameter)
    : ModulationBase (routingName, targetParameter, nullptr, nullptr)
{
}

ModulationBase::ModulationBase (const char* routingName, ParameterBase& targetParameter, ParameterBase* sourceParameter,
                                ParameterBase* intensityModSourceParameter)
    : ModulationBase (routingName, targetParameter, sourceParameter)
{
    intensityModSource = makeSourceChild (*this, intensityModSourceParameter, "Intensity Mod Source");
    notes = makeChild (*this, new ParameterBaseWithValue<std::string>(), "Notes", &notesDescriptor(), Value::makeText (""));
}

// Creates source and intensity only; the four-argument constructor delegates here and then adds
// the other two, which fixes the child order. The target must already have a descriptor, since the
// intensity takes its own descriptor and default from it.
ModulationBase::ModulationBase (const char* routingName, ParameterBase& targetParameter, ParameterBase* sourceParameter)
    : ServerObject (routingName), target (targetParameter)
{
    auto* intensityDescriptor = target.getParameterDescriptor()->getModulationIntensityDescriptor();
    const auto* typed = dynamic_cast<const ModulationIntensityParameterDescriptor*> (intensityDescriptor);
    source = makeSourceChild (*this, sourceParameter, "Source");
    intensity = makeChild (*this, new ParameterBaseWithValue<std::int32_t>(), "Intensity", intensityDescriptor,
                           Value::makeInt (typed != nullptr ? typed->getDefaultIntensity() : 0));
    // Until the assignment above, childValueChanged could not recognise this child, so the image
    // of the default intensity is computed explicitly.
    refreshIntensityImage();
}

// Source parameters handed in by the caller are deleted here too, so the caller must not keep
// ownership of them.
ModulationBase::~ModulationBase()
{
    // Children are detached by the base, not deleted: these are the routing's own.
    for (auto* child : { notes, intensityModSource, intensity, source })
        delete child;
}

const char* ModulationBase::getChildTypeName() const { return ""; }

std::int32_t ModulationBase::getSourceId() const { return source->getValue().getInt(); }
std::int32_t ModulationBase::getIntensityModSourceId() const
{
    return intensityModSource != nullptr ? intensityModSource->getValue().getInt() : 0;
}
std::int32_t ModulationBase::getIntensity() const { return intensity->getValue().getInt(); }

void ModulationBase::refreshIntensityImage()
{
    const auto* typed = dynamic_cast<const ModulationIntensityParameterDescriptor*> (intensity->getParameterDescriptor());
    // An intensity of 50 with a scale of 0.01 gives 0.5. A descriptor of another type gives 0,
    // which silences the routing.
    intensityImage = typed != nullptr ? static_cast<float> (getIntensity() * typed->getScale()) : 0.0f;
}

void ModulationBase::childValueChanged (Object* child, std::int32_t changeType)
{
    // Done before the base call, so that whatever it notifies already finds the new image.
    if (child == intensity)
        refreshIntensityImage();
    ServerObject::childValueChanged (child, changeType);
}

void ModulationBase::targetDescriptorChanged()
{
    // The new descriptor may have another scale, so the same intensity can need a different image.
    intensity->setParameterDescriptor (target.getParameterDescriptor()->getModulationIntensityDescriptor());
    refreshIntensityImage();
}

Float4 ModulationBase::getSourceOutput (const SoundingVoiceVector*) const
{
    return {};
}

bool ModulationBase::isSourceActive (const SoundingVoiceVector*) const
{
    // The voices are ignored: a non-zero id counts as active here, even while the output is zero.
    return getSourceId() != 0;
}

Float4 ModulationBase::getModulationValue (const ParameterBase&, const SoundingVoiceVector* voices, const Float4& scales) const
{
    if (getSourceId() == 0)
        return {};
    const auto output = getSourceOutput (voices);
    Float4 result;
    // An output of 0.8, an image of 0.5 and a scale of 1 give 0.4 in the normalised domain.
    for (std::size_t lane = 0; lane < 4; ++lane)
        result[lane] = output[lane] * intensityImage * scales[lane];
    return result;
}

// Contributes nothing for this kind of data, even with a source set; a subclass has to override it
// to take part.
Float4 ModulationBase::getModulationValue (const ParameterBase&, const ModulationSourceData&, const Float4&) const { return {}; }

namespace
{
constexpr Float4 unitScale { 1.0f, 1.0f, 1.0f, 1.0f };

void addLanes (Float4& sum, const Float4& lanes) noexcept
{
    // Adds to the sum instead of replacing it, because the target passes one accumulator through
    // all its routings.
    for (std::size_t lane = 0; lane < 4; ++lane)
        sum[lane] += lanes[lane];
}
} // namespace

void ModulationBase::addModulationValue (const ParameterBase& target, const SoundingVoiceVector* voices, Float4& sum) const
{
    addLanes (sum, getModulationValue (target, voices, unitScale));
}

void ModulationBase::addModulationValue (const ParameterBase& target, const ModulationSourceData& data, Float4& sum) const
{
    addLanes (sum, getModulationValue (target, data, unitScale));
}

//==============================================================================
// The internal source ids are written as the wire type unchanged; the modulation subsystem
// owns any translation between the two numbering plans.
void ModulationBase::writeToMessage (ZubiProtocolMessage::Modulation& message) const
{
    auto& sourceMessage = *message.mutable_source();
    sourceMessage.set_type (getSourceId());
    sourceMessage.set_output_index (sourceOutputIndex);
    // The index is written in two places; readFromMessage takes it from this outer field.
    message.set_source_output_index (sourceOutputIndex);
    intensity->getValueForStorage().toMessage (*message.mutable_intensity());
}

void ModulationBase::readFromMessage (const ZubiProtocolMessage::Modulation& message)
{
    source->setValue (Value::makeInt (message.source().type()), ChangeType::direct);
    sourceOutputIndex = message.source_output_index();
    readIntensity (message);
}

void ModulationBase::readIntensity (const ZubiProtocolMessage::Modulation& message)
{
    // A stored intensity comes back in the kind its descriptor stores, so that one written as
    // an integer where floats are stored keeps its amount.
    const auto storedKind = intensity->getParameterDescriptor()->convertValueToStorage (Value::makeInt (0)).getType();
    // The line above converts a 0 just to learn the stored kind, and fromMessage then reads the
    // field as that kind.
    Value stored;
    stored.fromMessage (message.intensity(), storedKind);
    intensity->setValueFromStorage (stored);
    // Repeated here so that the image is right without relying on a change callback.
    refreshIntensityImage();
}

void ModulationBase::writeIntensityModSource (ZubiProtocolMessage::Modulation& message) const
{
    auto& sourceMessage = *message.mutable_intensity_mod_source();
    sourceMessage.set_type (getIntensityModSourceId());
    // Only the nested index is set here; writeRouting copies it to the outer field, which is the
    // one readIntensityModSource reads.
    sourceMessage.set_output_index (intensityModSourceOutputIndex);
}

void ModulationBase::readIntensityModSource (const ZubiProtocolMessage::Modulation& message)
{
    if (intensityModSource == nullptr)
        return;
    intensityModSource->setValue (Value::makeInt (message.intensity_mod_source().type()), ChangeType::direct);
    intensityModSourceOutputIndex = message.intensity_mod_source_output_index();
}

void ModulationBase::writeRouting (ZubiProtocolMessage::Modulation& message) const
{
    writeToMessage (message);
    // The steps below use the extra children, which a routing with just source and intensity
    // lacks.
    if (! hasIntensityModSourceAndNotes())
        return;
    writeIntensityModSource (message);
    message.set_intensity_mod_source_output_index (message.intensity_mod_source().output_index());
    message.set_notes (std::string (notes->getValue().getTextView()));
}

void ModulationBase::readRouting (const ZubiProtocolMessage::Modulation& message)
{
    readFromMessage (message);
    // The same condition as in writeRouting, so that both directions cover the same fields; keep
    // the two in step.
    if (! hasIntensityModSourceAndNotes())
        return;
    readIntensityModSource (message);
    notes->setValue (Value::makeText (message.notes()), ChangeType::direct);
}

bool ModulationBase::writeToBuffer (std::string& bytes)
{
    ZubiProtocolMessage::Modulation message;
    writeRouting (message);
    return message.SerializeToString (&bytes);
}

// The pointer belongs to the generated message descriptor, which outlives the routing.
const char* ModulationBase::getTypeName() const { return ZubiProtocolMessage::Modulation::descriptor()->name().c_str(); }

bool ModulationBase::isStorable() const { return true; }

bool ModulationBase::readFromBuffer (const std::string& bytes)
{
    ZubiProtocolMessage::Modulation message;

    // Parsed into a local message first, so bytes that fail to parse leave the routing untouched
    // and send no recall notices.
    if (! message.ParseFromString (bytes))
        return false;

    recallFrom (message);
    return true;
}

void ModulationBase::writeToStream (CodedStreamOutput& output)
{
    ZubiProtocolMessage::Modulation message;
    writeRouting (message);
    output.writeMessage (message);
}

bool ModulationBase::readFromStream (CodedStreamInput& input)
{
    ZubiProtocolMessage::Modulation message;

    if (! input.readMessage (message))
        return false;

    recallFrom (message);
    return true;
}

std::string ModulationBase::getDebugString() const
{
    ZubiProtocolMessage::Modulation message;
    writeRouting (message);
    return message.DebugString();
}

void ModulationBase::recallFrom (const ZubiProtocolMessage::Modulation& message)
{
    // The order matters: the start notice comes first, smoothing is flushed before the new values
    // arrive, and completion is announced once they are set. Both read functions come through
    // here, so they behave alike.
    notifyRecallStarted();
    flushParameterSmoothing (this, getProduct(), false);
    readRouting (message);
    notifyRecallCompleted();
}

} // namespace Corvane
