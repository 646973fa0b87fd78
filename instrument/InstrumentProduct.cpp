#include "InstrumentProduct.h"

#include "Object/ServerObject.h"

#include <Poco/Environment.h>

#include <stdexcept>

namespace Corvane
{

void InstrumentProduct::initialiseSingletons() {}
std::string InstrumentProduct::getProductName() { return productName; }
std::string InstrumentProduct::getProductNameCode() { return modelCode; }
std::string InstrumentProduct::getProductVersion() { return productVersion; }
std::string InstrumentProduct::getSystemArchitecture() { return Poco::Environment::osArchitecture(); }

std::unique_ptr<ServerObject> InstrumentProduct::createProductSettings (Context&)
{
    return std::make_unique<ServerObject> ("Instrument Settings");
}

void InstrumentProduct::getCalibrationData (std::string& bytes)
{
    bytes.clear();
}

void InstrumentProduct::setCalibrationData (const std::string&)
{
    throw std::runtime_error ("This instrument keeps no calibration data");
}

} // namespace Corvane
