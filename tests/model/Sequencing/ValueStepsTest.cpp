/*
 * Checks how six step types store their parameter values in protobuf messages and what they fall
 * back to. Each test builds steps directly, without a lane or server, and sets parameters as
 * scaled integers. It then compares serialized bytes, message fields or the integers read back.
 * Several tests first move a parameter off its default, since otherwise a read or reset that did
 * nothing would still pass.
 */
#include "Sequencing/PitchStep.h"
#include "Sequencing/PulseWidthStep.h"
#include "Sequencing/ShapeStep.h"
#include "Sequencing/StepSeqStep.h"
#include "Sequencing/VectorEGStep.h"
#include "Sequencing/VolumeStep.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Corvane;
namespace zpm = ZubiProtocolMessage;

namespace
{
void set (Object& parameter, std::int32_t value) { parameter.setValue (Value::makeInt (value), ChangeType::direct); }

/** Writes, reads into a fresh step and writes again: the bytes must agree. */
template <typename Step>
void expectRoundTrip (Step& step)
{
    // A value lost while reading makes the copy write its own default, so the second string
    // differs. This works only for parameters the caller has moved off their defaults.
    std::string first, second;
    // ASSERT_TRUE returns from this helper only, so after a failure the caller still goes on to
    // the next step type.
    ASSERT_TRUE (step.writeToBuffer (first));
    Step copy ("copy");
    ASSERT_TRUE (copy.readFromBuffer (first));
    ASSERT_TRUE (copy.writeToBuffer (second));
    EXPECT_EQ (first, second) << step.getTypeName();
}
} // namespace

TEST (ValueSteps, EveryStepRoundTripsByteForByte)
{
    PulseWidthStep pulse ("0");
    set (pulse.getStepValue(), 40);
    PitchStep pitch ("0");
    set (pitch.getTranspose(), -7);
    set (pitch.getTune(), 60);
    set (pitch.getTransitionType(), 2);
    StepSeqStep stepSeq ("0");
    set (stepSeq.getValueMode(), 2);
    set (stepSeq.getStepValue(), -30);
    ShapeStep shape ("0");
    set (shape.getShape(), 55);
    set (shape.getLevel(), -150);
    set (shape.getStartPhase(), 90);
    VectorEGStep vector ("0");
    set (vector.getX(), 127);
    set (vector.getY(), -64);
    VolumeStep volume ("0");
    set (volume.getVolume(), 60);
    set (volume.getProbabilityParameter(), 25);

    expectRoundTrip (pulse);
    expectRoundTrip (pitch);
    expectRoundTrip (stepSeq);
    expectRoundTrip (shape);
    expectRoundTrip (vector);
    expectRoundTrip (volume);
}

TEST (ValueSteps, StoredFormsKeepTheirQuirks)
{
    StepSeqStep stepSeq ("0");
    set (stepSeq.getValueMode(), 2);
    zpm::StepSeqStep stepSeqMessage;
    stepSeq.writeToMessage (stepSeqMessage);
    EXPECT_EQ (static_cast<int> (stepSeqMessage.value_mode()), 2) << "the list index itself";
    stepSeqMessage.set_value_mode (zpm::StepSeqStep::VALUE_MODE_RANDOM_UNIPOLAR);
    stepSeq.readFromMessage (stepSeqMessage);
    // Comparing the display text pins which list entry the enumerator selects, whatever its
    // position in the list.
    EXPECT_EQ (stepSeq.getValueMode().getValueAsString (false), "Value + S & H Mod");

    ShapeStep shape ("0");
    set (shape.getShape(), 55);
    zpm::ShapeStep shapeMessage;
    shape.writeToMessage (shapeMessage);
    EXPECT_EQ (shapeMessage.shape().value(), 99) << "\"All Off\"";
    // Level was never set here: a new step holds 100, which is stored as the fraction 1.0.
    EXPECT_FLOAT_EQ (shapeMessage.level().value(), 1.0f);
    shapeMessage.mutable_shape()->set_value (26);
    shape.readFromMessage (shapeMessage);
    EXPECT_EQ (shape.getShape().getValueAsString (false), "Triangle") << "an enum no entry has";

    VolumeStep volume ("0");
    set (volume.getVolume(), 60);
    zpm::VolumeStep volumeMessage;
    volume.writeToMessage (volumeMessage);
    // Volume counts tenths of a decibel, so 60 is written as 6.0 dB, and the gain below is
    // 10^(6/20), about 1.9953.
    EXPECT_FLOAT_EQ (volumeMessage.volume_db().value(), 6.0f);
    EXPECT_NEAR (volume.getVoiceGain (nullptr, 0), 1.9953f, 1e-3f);
    set (volume.getVolume(), -850);
    // The comparison is exact because -850 must give true silence; converting -85 dB by the
    // formula would leave about 0.00006.
    EXPECT_EQ (volume.getVoiceGain (nullptr, 0), 0.0f);
}

TEST (ValueSteps, AbsentFieldsReadAsZeroOrKeepTheirValue)
{
    ShapeStep shape ("0");
    set (shape.getProbabilityParameter(), 30);
    set (shape.getScaleByGate(), 0);
    // Starting from 5 proves that the read really moves the shape back to the first text,
    // "Triangle".
    set (shape.getShape(), 5);

    // The default instance sets the values and stops.
    shape.readFromMessage (zpm::ShapeStep::default_instance());
    EXPECT_EQ (shape.getShape().getValueAsString (false), "Triangle");
    // An absent level reads as 0, not as the 100 a new step starts with.
    EXPECT_EQ (shape.getLevel().getStoredInt(), 0);
    EXPECT_EQ (shape.getProbabilityParameter().getStoredInt(), 30);

    // A message without probability or scale-by-gate keeps them.
    zpm::ShapeStep message;
    message.mutable_level()->set_value (0.5f);
    shape.readFromMessage (message);
    // 0.5 times 100 gives 50, which shows that this message was read while the two absent fields
    // below kept their values.
    EXPECT_EQ (shape.getLevel().getStoredInt(), 50);
    EXPECT_EQ (shape.getProbabilityParameter().getStoredInt(), 30);
    EXPECT_EQ (shape.getScaleByGate().getStoredInt(), 0);

    PitchStep pitch ("0");
    set (pitch.getTransitionType(), 3);
    // Unlike the shape's level, an absent transition type leaves the current choice alone instead
    // of reading as 0.
    pitch.readFromMessage (zpm::PitchStep());
    EXPECT_EQ (pitch.getTransitionType().getStoredInt(), 3);
}

TEST (ValueSteps, BuiltInDefaults)
{
    PitchStep pitch ("0");
    set (pitch.getTranspose(), 5);
    set (pitch.getProbabilityParameter(), 10);
    StepSeqStep stepSeq ("0");
    set (stepSeq.getStepValue(), -20);
    set (stepSeq.getValueMode(), 3);
    ShapeStep shape ("0");
    set (shape.getLevel(), -50);
    set (shape.getScaleByGate(), 0);

    // Loading defaults must also reset probability, which reading a message without that field
    // leaves untouched.
    EXPECT_TRUE (pitch.loadDefaultSettings());
    EXPECT_TRUE (stepSeq.loadDefaultSettings());
    EXPECT_TRUE (shape.loadDefaultSettings());
    EXPECT_EQ (pitch.getTranspose().getStoredInt(), 0);
    EXPECT_EQ (pitch.getProbabilityParameter().getStoredInt(), 100);
    EXPECT_EQ (stepSeq.getStepValue().getStoredInt(), 100);
    EXPECT_EQ (stepSeq.getValueMode().getStoredInt(), 0);
    EXPECT_EQ (shape.getLevel().getStoredInt(), 100);
    EXPECT_EQ (shape.getScaleByGate().getStoredInt(), 1);
}
