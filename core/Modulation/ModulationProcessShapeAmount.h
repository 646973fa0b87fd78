#pragma once

#include "SubRate/Components/Modulator/ModulationProcessor/ModulationProcess/ModulationProcessShape.pb.h"

namespace Corvane
{
/** The plain copy of a shape amount that the shape process writes beside it: the amount in
    asymmetric mode, its negation in symmetric mode. `modePosition` is the "Mode" list position
    (0 "Symmetric", 1 "Asymmetric"). */
float originalShapeSignedPercent (int modePosition, float shapeSignedPercent);

/** The shape amount a shape process reads: `shape_signed_percent` when present, else the plain
    copy, negated when the stored mode reads as "Symmetric" (an unknown mode number does). */
float shapeSignedPercentOf (const ZubiProtocolMessage::ModulationProcessShape& message);
} // namespace Corvane
