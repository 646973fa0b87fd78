/*
 * Bends four lanes with a quadratic curve chosen by the mode, with the shape amount setting how
 * far it departs from a straight line. The curve depends on the current input alone, so no state
 * is kept between ticks. Saving stores the amount twice, and loading falls back on a derived value
 * when the parameter field is absent.
 */
#include "Modulation/ModulationProcessor/ModulationProcessShape.h"

#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/Modulation/ModulationChoiceLists.h"
#include "Catalogue/ModulatorDescriptors.h"
#include "Modulation/ModulationProcessShapeAmount.h"
#include "Parameter/Descriptors/PercentHundredthsParameterDescriptor.h"

#include <cmath>

namespace Corvane
{
ModulationProcessShape::ModulationProcessShape() : StorableServerObject ("")
{
    addParameter (shape, "Shape", &GenericDescriptors::percentHundredthsSigned(), Value::makeInt (0), 1);
    addParameter (mode, "Mode", &ModulatorDescriptors::shapeMode(), Value::makeInt (symmetric), 1);
}

void ModulationProcessShape::process (Lanes& value, const ModulationSourceData&, ModulationProcessBaseSubRateParams&, const Mask&)
{
    const auto k = static_cast<float> (shape.getStoredInt()) * 0.0001f;
    if (mode.getStoredInt() == asymmetric)
    {
        // The added term vanishes at -1 and 1, so the ends stay put while the middle moves. At k =
        // 1 an input of 0 gives 0.5 and 0.5 gives 0.875.
        const auto half = k * 0.5f;
        for (std::size_t lane = 0; lane < 4; ++lane)
            value[lane] = value[lane] + half * (1.0f - value[lane] * value[lane]);
        return;
    }
    // Taking the absolute value in one factor keeps the curve odd, and -1, 0 and 1 map to
    // themselves. An input of 0.5 gives 0.75 at k = 1 and 0.25 at k = -1.
    const auto gain = static_cast<float> (1.0 + static_cast<double> (k));
    for (std::size_t lane = 0; lane < 4; ++lane)
        value[lane] = gain * value[lane] - k * value[lane] * std::fabs (value[lane]);
}

void ModulationProcessShape::writeToMessage (ZubiProtocolMessage::ModulationProcessShape& message)
{
    message.set_mode (static_cast<ZubiProtocolMessage::ModulationProcessShape::Mode> (mode.getStoredInt()));
    shape.writeToFloatParameterMessage (*message.mutable_shape_signed_percent());
    message.set_original_shape_signed_percent (originalShapeSignedPercent (mode.getStoredInt(), static_cast<float> (shape.getStoredInt()) / 100.0f));
}

void ModulationProcessShape::readFromMessage (const ZubiProtocolMessage::ModulationProcessShape& message)
{
    // Mode values other than ASYMMETRIC load as symmetric.
    mode.setValue (Value::makeInt (message.mode() == ZubiProtocolMessage::ModulationProcessShape::ASYMMETRIC ? asymmetric : symmetric),
                   ChangeType::direct);
    if (&message != &ZubiProtocolMessage::ModulationProcessShape::default_instance() && message.has_shape_signed_percent())
        shape.readFromFloatParameterMessage (message.shape_signed_percent());
    else
        shape.setValue (Value::makeInt (hundredthsFromPercent (shapeSignedPercentOf (message))), ChangeType::direct);
}
} // namespace Corvane
