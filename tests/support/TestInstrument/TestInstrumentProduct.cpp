#include "TestInstrumentProduct.h"

#include "NewSoundDefaults.h"
#include "TestEffectAlgorithm.h"
#include "TestProductService.h"
#include "TestVoiceModel.h"

#include "Database/DatabaseSelectorParameterDescriptor.h"
#include "Database/SoundDatabase.pb.h"
#include "File/FileSystem.h"
#include "Parameter/Descriptors/IntegerParameterDescriptor.h"
#include "Server/Server.h"
#include "System/Context.h"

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

TestInstrumentProduct::ProductObject::ProductObject() : StorableServerObject (productObjectName)
{
    static IntegerParameterDescriptor slotDescriptor { "Set List Slot", -1, 63, nullptr, ParameterDescriptor::NUMERIC_INT, nullptr, false, false };

    addParameter (setListSelect, "Set List Select",
                  DatabaseSelectorParameterDescriptor::getDatabaseSelector (ZubiProtocolMessage::SoundDatabase::DATA_TYPE_SOUND_LIST),
                  Value::makeInt64 (0), 1);
    addParameter (setListSlot, "Set List Slot", &slotDescriptor, Value::makeInt (-1), 1);
}

void TestInstrumentProduct::ProductObject::writeToMessage (ZubiProtocolMessage::TestProductSettings& message)
{
    setListSelect.writeToUuidParameterMessage (*message.mutable_set_list_select());
    setListSlot.writeToIntParameterMessage (*message.mutable_set_list_slot());
}

void TestInstrumentProduct::ProductObject::readFromMessage (const ZubiProtocolMessage::TestProductSettings& message)
{
    // The UUID finds the set list under its row id in this library (0: none).
    setListSelect.readFromUuidParameterMessage (message.set_list_select());
    if (message.has_set_list_slot())
        setListSlot.readFromIntParameterMessage (message.set_list_slot());
}

void TestInstrumentProduct::initialiseSingletons()
{
    InstrumentProduct::initialiseSingletons();
    TestVoiceModel::registerOnce();
    TestEffectAlgorithm::registerAll();
}

TestInstrumentProduct::~TestInstrumentProduct()
{
    if (const auto index = productObject.indexOfChild (&setList); index >= 0)
        productObject.removeChildrenInternal (index, 1, false);
    if (auto* parent = productObject.getParentObject())
        parent->removeChildren (parent->indexOfChild (&productObject), 1, false);
}

void TestInstrumentProduct::contextCreated (Context& context)
{
    InstrumentProduct::contextCreated (context);
    installNewSoundDefaults (context);
    if (productObject.getParentObject() != nullptr)
        return;
    if (productObject.indexOfChild (&setList) < 0)
        productObject.addChild (&setList);
    context.getServer().addChild (&productObject);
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
