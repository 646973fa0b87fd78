#include "TestInstrumentProduct.h"

#include "NewSoundDefaults.h"
#include "TestEffectAlgorithm.h"
#include "TestProductService.h"
#include "TestVoiceModel.h"

#include "Database/DatabaseSelectorParameterDescriptor.h"
#include "Database/SoundDatabase.pb.h"
#include "Parameter/Descriptors/IntegerParameterDescriptor.h"
#include "Server/Server.h"
#include "System/Context.h"

namespace Corvane::TestInstrument
{
TestInstrumentProduct::ProductObject::ProductObject() : ServerObject (productObjectName)
{
    static IntegerParameterDescriptor slotDescriptor { "Set List Slot", -1, 63, nullptr, ParameterDescriptor::NUMERIC_INT, nullptr, false, false };

    addParameter (setListSelect, "Set List Select",
                  DatabaseSelectorParameterDescriptor::getDatabaseSelector (ZubiProtocolMessage::SoundDatabase::DATA_TYPE_SOUND_LIST),
                  Value::makeInt64 (0), 1);
    addParameter (setListSlot, "Set List Slot", &slotDescriptor, Value::makeInt (-1), 1);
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
} // namespace Corvane::TestInstrument
