#pragma once

#include "Object/ProductContext.h"

#include <string>

/** The product context the benchmarks run under: no calibration data. */
class BenchProduct : public Corvane::ProductContext
{
public:
    /** Nothing. */
    void getCalibrationData (void*, std::string&) override {}
    /** Nothing. */
    void setCalibrationData (void*, const std::string&) override {}
};
