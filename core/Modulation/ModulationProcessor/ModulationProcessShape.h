#pragma once

#include "Modulation/ModulationProcessor/ModulationProcessBase.h"

#include "Parameter/IntParameter.h"
#include "Storage/StorableServerObject.h"
#include "SubRate/Components/Modulator/ModulationProcessor/ModulationProcess/ModulationProcessShape.pb.h"

namespace Corvane
{
/** Bends the input: symmetric (odd, magnitude towards 1 or 0) or asymmetric (middle lifted or lowered). */
class ModulationProcessShape : public StorableServerObject<ZubiProtocolMessage::ModulationProcessShape, ModulationProcessBase, 0>
{
public:
    /** "Mode" choices. */
    enum ShapeMode : std::int32_t
    {
        symmetric = 0,
        asymmetric = 1
    };

    /** A flat (identity) shape. */
    ModulationProcessShape();
    /** The curve of the mode at the amount. */
    void process (Lanes& value, const ModulationSourceData& data, ModulationProcessBaseSubRateParams& state, const Mask& mask) override;
    /** Writes mode, amount and the plain copy of the amount. */
    void writeToMessage (ZubiProtocolMessage::ModulationProcessShape& message) override;
    /** Reads the mode, then the amount (or its plain copy). */
    void readFromMessage (const ZubiProtocolMessage::ModulationProcessShape& message) override;

    /** "Shape". */
    IntParameter& getShape() noexcept { return shape; }
    /** "Mode". */
    IntParameter& getMode() noexcept { return mode; }

private:
    IntParameter shape, mode;
};
} // namespace Corvane
