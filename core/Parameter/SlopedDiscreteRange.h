#pragma once

#include "Parameter/DiscreteRange.h"

namespace ZubiProtocolMessage
{
class SlopedDiscreteRange;
} // namespace ZubiProtocolMessage

namespace Corvane
{
class ParameterDescriptorCurveType;

/** A key or velocity zone: a range with a fade at each end and a curve per fade. With dependent
    fade starts the fades lie inside the zone (and their starts are derived); with independent
    ones the starts are set freely and nothing is limited. */
class SlopedDiscreteRange : public DiscreteRange
{
public:
    /** Curve of a fade. */
    enum Curve : std::int32_t
    {
        curveLinear = 0,
        curveExponential = 1
    };

    /** Makes a range without children; `initialise` adds them. */
    explicit SlopedDiscreteRange (const char* name);
    /** Detaches the children before they die. */
    ~SlopedDiscreteRange() override;

    /** The shared descriptor of the fade curves, "SlopedDiscreteRange Curve Type" (the catalogue
        lists it among its generic entries). */
    static ParameterDescriptorCurveType& getCurveTypeDescriptor();

    /** Adds the range, then the fade widths, the fade starts (null descriptor: the dummy) and the
        curves (with the shared curve type), all at 0; the fade starts are disabled unless they are independent. */
    void initialise (const char* minName, const char* maxName, ParameterDescriptor* rangeDescriptor,
                     const char* minSlopeName, const char* maxSlopeName,
                     const char* minSlopeStartName, const char* maxSlopeStartName,
                     const char* minCurveName, const char* maxCurveName,
                     ParameterDescriptor* slopeDescriptor, bool independentFadeStarts,
                     ParameterDescriptor* slopeStartDescriptor);

    /** Resets the range and sets the six fade children to 0. */
    void resetRange() override;
    /** Reads the range and sets the six fade children to 0. */
    void readFromRangeMessage (const ZubiProtocolMessage::DiscreteRange& message) override;
    /** Reads range, fades and curves; absent fields read as 0 without routings. */
    void readFromMessage (const ZubiProtocolMessage::SlopedDiscreteRange& message);
    /** Writes range, fades and curves. */
    void writeToMessage (ZubiProtocolMessage::SlopedDiscreteRange& message) const;

    /** The gain (0 … 1) of a key or velocity inside the zone and its fades. Reads stored ints
        only, so the engine may call it while playing. */
    float getFadeGain (std::int32_t x) const;

    /** True when the zone covers its whole descriptor range without fades. */
    bool coversFullRangeWithoutFades() const;
    /** Copies all eight values from another sloped range, links suspended. */
    void copyValuesFrom (const SlopedDiscreteRange& other);

    /** Limits a fade width to the zone width (dependent fades), else as the plain range. */
    void adjustLinkedValue (Object* child, Value& newValue) override;
    /** Fits the fades into the zone and derives their starts (dependent fades only). */
    void linkedValueChanged (Object* child) override;

    /** Width of the bottom fade. */
    LinkedValueObject& getMinSlope() noexcept { return minSlope; }
    /** Width of the top fade. */
    LinkedValueObject& getMaxSlope() noexcept { return maxSlope; }
    /** Position of the bottom fade. */
    LinkedValueObject& getMinSlopeStart() noexcept { return minSlopeStart; }
    /** Position of the top fade. */
    LinkedValueObject& getMaxSlopeStart() noexcept { return maxSlopeStart; }
    /** Curve of the bottom fade. */
    IntParameter& getMinCurveType() noexcept { return minCurveType; }
    /** Curve of the top fade. */
    IntParameter& getMaxCurveType() noexcept { return maxCurveType; }
    /** True when the fade starts are set freely. */
    bool hasIndependentFadeStarts() const noexcept { return independentFadeStarts; }

private:
    void zeroFadeChildren();
    void fitMaxSlope();
    void fitMinSlope();

    LinkedValueObject minSlope, maxSlope, minSlopeStart, maxSlopeStart;
    IntParameter minCurveType, maxCurveType;
    bool independentFadeStarts = false;
};

} // namespace Corvane
