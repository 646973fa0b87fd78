#pragma once

#include "Parameter/BoolParameter.h"
#include "Parameter/IntParameter.h"
#include "Sequencing/RhythmicStepGeneratorStepBase.h"
#include "Storage/StorableServerObject.h"
#include "SubRate/Components/RhythmicStepGenerator/RhythmicStepGenerator.pb.h"

namespace Corvane
{
/** A step of the Shape lane: one of the 56 curves, with "Offset" (±1.00), "Level" (±2.00),
    "Start Phase" (±180°) and "Scale by Gate". */
class ShapeStep : public StorableServerObject<ZubiProtocolMessage::ShapeStep, RhythmicStepGeneratorStepBase, 0>
{
public:
    /** An "All On" step at level 1.00, scaled by the gate. */
    explicit ShapeStep (const char* name);

    /** A defaults file when there is one, else the built-in values without routings; true. */
    bool loadDefaultSettings() override;
    /** Writes every field. */
    void writeToMessage (ZubiProtocolMessage::ShapeStep& message) override;
    /** Reads the values; probability and "Scale by Gate" only when present in a message that is not the default. */
    void readFromMessage (const ZubiProtocolMessage::ShapeStep& message) override;

    /** "Shape". */
    IntParameter& getShape() noexcept { return shape; }
    /** "Offset". */
    IntParameter& getOffset() noexcept { return offset; }
    /** "Level". */
    IntParameter& getLevel() noexcept { return level; }
    /** "Start Phase". */
    IntParameter& getStartPhase() noexcept { return startPhase; }
    /** "Scale by Gate". */
    BoolParameter& getScaleByGate() noexcept { return scaleByGate; }

private:
    IntParameter shape;
    IntParameter offset;
    IntParameter level;
    IntParameter startPhase;
    BoolParameter scaleByGate;
};
} // namespace Corvane
