#pragma once

#include "Parameter/Descriptors/IntParameterDescriptor.h"

namespace Corvane
{

/** A meter reading in hundredths of a decibel, -96.00 to +12.00. */
class PeakLevelMeterParameterDescriptor : public IntParameterDescriptor
{
public:
    /** Makes a meter descriptor. */
    explicit PeakLevelMeterParameterDescriptor (const char* name) : IntParameterDescriptor (name, nullptr, nullptr) {}

    /** -9600. */
    std::int32_t getMinInt() const override { return -9600; }
    /** 1200. */
    std::int32_t getMaxInt() const override { return 1200; }
    /** False: a measurement, never smoothed towards the engine. */
    bool isEngineSynchronised() const override { return false; }
    /** "dB". */
    std::string getUnitText() const override { return "dB"; }
};

} // namespace Corvane
