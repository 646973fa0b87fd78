#pragma once

#include "Parameter/IntParameter.h"
#include "Sequencing/RhythmicStepGeneratorStepBase.h"
#include "Storage/StorableServerObject.h"
#include "SubRate/Components/RhythmicStepGenerator/RhythmicStepGenerator.pb.h"

namespace Corvane
{
/** A step of the Vector EG lane: a point ("X Position", "Y Position", ±127). */
class VectorEGStep : public StorableServerObject<ZubiProtocolMessage::VectorEGStep, RhythmicStepGeneratorStepBase, 0>
{
public:
    /** A step at the centre. */
    explicit VectorEGStep (const char* name);

    /** Writes both positions and "Probability". */
    void writeToMessage (ZubiProtocolMessage::VectorEGStep& message) override;
    /** Reads the positions; "Probability" only when present in a message that is not the default. */
    void readFromMessage (const ZubiProtocolMessage::VectorEGStep& message) override;

    /** "X Position". */
    IntParameter& getX() noexcept { return x; }
    /** "Y Position". */
    IntParameter& getY() noexcept { return y; }

private:
    IntParameter x;
    IntParameter y;
};
} // namespace Corvane
