#include "TestInstrumentProduct.h"

#include "NewSoundDefaults.h"
#include "TestEffectAlgorithm.h"
#include "TestProductService.h"
#include "TestVoiceModel.h"

#include "Server/Server.h"
#include "System/Context.h"

namespace Corvane::TestInstrument
{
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
