#include "TestInstrumentProduct.h"

#include "NewSoundDefaults.h"
#include "ProductObject.h"
#include "TestEffectAlgorithm.h"
#include "TestProductService.h"
#include "TestVoiceModel.h"

#include "File/FileSystem.h"
#include "Server/Server.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace Corvane::TestInstrument
{
namespace
{
std::filesystem::path calibrationFile()
{
    auto* files = FileSystem::getInstance();

    if (files == nullptr || files->getRootPath().empty())
        throw std::runtime_error ("The instrument has no data folder");

    return std::filesystem::path (files->getRootPath()) / TestInstrumentProduct::calibrationFileName;
}
} // namespace

void TestInstrumentProduct::initialiseSingletons()
{
    InstrumentProduct::initialiseSingletons();
    TestVoiceModel::registerOnce();
    TestEffectAlgorithm::registerAll();
}

void TestInstrumentProduct::contextCreated (Context& context)
{
    InstrumentProduct::contextCreated (context);
    installNewSoundDefaults (context);
}

std::unique_ptr<ServerObject> TestInstrumentProduct::createProductSettings (Context&)
{
    return std::make_unique<ProductObject>();
}

std::unique_ptr<rpcz::service> TestInstrumentProduct::createProductService (Server& server)
{
    auto service = std::make_unique<TestProductService> (server);
    productService = service.get();
    return service;
}
void TestInstrumentProduct::getCalibrationData (std::string& bytes)
{
    const auto path = calibrationFile();
    bytes.clear();
    std::error_code error;

    if (! std::filesystem::exists (path, error))
        return;

    std::ifstream in (path, std::ios::binary);

    if (! in.is_open())
        throw std::runtime_error ("The calibration file cannot be read");

    bytes.assign (std::istreambuf_iterator<char> (in), {});
}

void TestInstrumentProduct::setCalibrationData (const std::string& bytes)
{
    const auto path = calibrationFile();
    auto written = path;
    written += ".new";

    {
        std::ofstream out (written, std::ios::binary | std::ios::trunc);
        out.write (bytes.data(), static_cast<std::streamsize> (bytes.size()));
        out.close();

        if (! out)
            throw std::runtime_error ("The calibration file cannot be written");
    }

    std::filesystem::rename (written, path);
}
} // namespace Corvane::TestInstrument
