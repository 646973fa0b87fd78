#pragma once

// The product of the tests that build instrument-side roots. Header-only, because only the suites
// that link the model may include it.

#include "Object/ServerObject.h"
#include "Performance/ProductBase.h"

#include <memory>
#include <string>

namespace CorvaneTest
{
/** A product with the base's defaults and plain answers for what the base leaves open. */
class TestProduct : public Corvane::ProductBase
{
public:
    void initialiseSingletons() override {}
    std::string getProductName() override { return "Test Product"; }
    std::string getSystemArchitecture() override { return "test"; }
    std::unique_ptr<Corvane::ServerObject> createProductSettings (Corvane::Context&) override
    {
        return std::make_unique<Corvane::ServerObject> ("Test Settings");
    }
    void getCalibrationData (std::string& bytes) override { bytes = calibration; }
    void setCalibrationData (const std::string& bytes) override { calibration = bytes; }

    std::string calibration;
};
} // namespace CorvaneTest
