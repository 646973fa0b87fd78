/*
 * Holds the playback state that both kinds of velocity zone share and answers two questions from
 * it: whether a velocity plays, and how loud. The constructor registers Level, the velocity range
 * and Detune as children. The write and read functions carry the same three through a message in
 * storage form, so they must stay a matching pair.
 */
#include "SampleBank/MultiSampleSetVelocityZoneBase.h"

#include "Bank/PCM/MultiSampleSet.pb.h"
#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/PerformanceDescriptors.h"
#include "Catalogue/Performance/CentsParameterDescriptorTemplate.h"
#include "Parameter/Descriptors/IntegerParameterDescriptor.h"
#include "Parameter/Descriptors/PercentParameterDescriptor.h"
#include "Parameter/Descriptors/VelocityParameterDescriptor.h"

namespace Corvane
{
MultiSampleSetVelocityZoneBase::MultiSampleSetVelocityZoneBase (const char* name) : ServerObject (name)
{
    addParameter (level, "Level", &GenericDescriptors::percentUnsigned(), Value::makeInt (100), 1);

    auto& velocity = GenericDescriptors::nonModulatableVelocity();
    velocityZone.initialise ("Bottom Velocity", "Top Velocity", &velocity, "Bottom Fade Range", "Top Fade Range",
                             "Bottom Fade Start", "Top Fade Start", "Bottom Curve Type", "Top Curve Type",
                             &PerformanceDescriptors::msVelocityFadeRange(), true, &PerformanceDescriptors::msVelocityFadeStateRange());
    addChild (&velocityZone);

    addParameter (detune, "Detune", &PerformanceDescriptors::velocityZoneDetune(), Value::makeInt (0), 1);
}

MultiSampleSetVelocityZoneBase::~MultiSampleSetVelocityZoneBase()
{
    // Members die before the base detaches its children, so detach them now.
    removeChildrenInternal (0, getNumChildren(), false);
}

bool MultiSampleSetVelocityZoneBase::acceptsVelocity (std::int32_t velocity) const
{
    // The const is cast off only to reach getMin and getMax; nothing is written through the
    // reference.
    auto& range = const_cast<SlopedDiscreteRange&> (velocityZone);
    // Both ends are inclusive: a range of 1..64 takes 64 and refuses 65. Level 0 refuses every
    // velocity.
    return velocity >= range.getMin().getStoredInt() && velocity <= range.getMax().getStoredInt() && level.getStoredInt() != 0;
}

float MultiSampleSetVelocityZoneBase::getGain (std::int32_t velocity) const
{
    // Level is a percentage, hence the 0.01: a fade gain of 0.5 at Level 80 gives 0.4.
    return velocityZone.getFadeGain (velocity) * static_cast<float> (level.getStoredInt()) * 0.01f;
}

void MultiSampleSetVelocityZoneBase::writeBaseToMessage (ZubiProtocolMessage::MultiSampleSet_VelocityZone& message) const
{
    message.set_level_percent (level.getValueForStorage().getFloat());
    message.set_detune_cents (detune.getValueForStorage().getFloat());
    // mutable_velocity_zone creates the submessage when it is absent, so a written message carries
    // one.
    velocityZone.writeToMessage (*message.mutable_velocity_zone());
}

void MultiSampleSetVelocityZoneBase::readBaseFromMessage (const ZubiProtocolMessage::MultiSampleSet_VelocityZone& message)
{
    level.setValueFromStorage (Value::makeFloat (message.level_percent()));
    detune.setValueFromStorage (Value::makeFloat (message.detune_cents()));
    velocityZone.readFromMessage (message.velocity_zone());
}
} // namespace Corvane
