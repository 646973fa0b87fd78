/*
 * Converts between the signed shape amount and its plain copy, which differ in sign only in
 * symmetric mode.
 */
#include "Modulation/ModulationProcessShapeAmount.h"

#include "Modulation/ModulatorStorageTables.h"

namespace Corvane
{
namespace
{
constexpr int symmetricPosition = 0;
}

float originalShapeSignedPercent (int modePosition, float shapeSignedPercent)
{
    return modePosition == symmetricPosition ? -shapeSignedPercent : shapeSignedPercent;
}

float shapeSignedPercentOf (const ZubiProtocolMessage::ModulationProcessShape& message)
{
    if (message.has_shape_signed_percent())
        return message.shape_signed_percent().value();
    const int modePosition = ModulatorStorageTables::shapeMode.positionFor (message.mode());
    // Negating twice restores the amount, so the writing conversion also reads: a symmetric copy
    // of 30 gives -30.
    return originalShapeSignedPercent (modePosition, message.original_shape_signed_percent());
}
} // namespace Corvane
